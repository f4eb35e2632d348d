// Conversion between the full base and a smaller word base on 64-bit limbs.
// Reading gathers as many old words as fit a limb into one chunk, so that each
// pass over the limbs takes several words at once. Writing splits the number
// by powers of the new base, divide and conquer, down to a few limbs, then
// peels off a limb of new words per division by the largest power that fits.
#include "radix.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <optional>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

// The largest power of the word base w that fits one limb, and how many words
// of base w it spans.
struct limb_chunk {
    explicit limb_chunk(mpword w) {
        for (; value <= std::numeric_limits<limb>::max() / w; value *= w) ++words;
    }
    limb value = 1;
    int words = 0;
};

// r[0..n) = r[0..n) * m + k; returns the carry limb.
limb muladd_limb_row(limb* r, int n, limb m, limb k) {
    limb carry = k;
    for (int i = 0; i < n; ++i) {
        const dlimb t = static_cast<dlimb>(r[i]) * m + carry;
        r[i] = static_cast<limb>(t);
        carry = static_cast<limb>(t >> limb_bits);
    }
    return carry;
}

// Numbers of at most this many limbs are written by repeated division by one
// limb; longer ones are first split by powers of the base. Below about 16
// limbs a long division and the squarings of the powers cost more than the
// extra passes they save (measured from 8 to 20 limbs: 16 and above at par,
// 8 and below slower).
constexpr int split_threshold = 16;

// Enough powers for any capacity: each doubles the one before it.
constexpr int most_powers = 24;

// The chunk of a word base and the divisors that split a number into chunks
// and a chunk into words.
struct base_divisors {
    explicit base_divisors(mpword w) : base(w), chunk(w), by_chunk(chunk.value), by_word(w) {}
    mpword base;
    limb_chunk chunk;
    limb_divisor by_chunk, by_word;
};

// The divisors of word base w, kept from the last call: their reciprocals
// each take a 128-bit division, as long as writing a short number takes.
const base_divisors& divisors_of(mpword w) {
    thread_local constinit std::optional<base_divisors> kept;
    if (!kept || kept->base != w) kept.emplace(w);
    return *kept;
}

// Writes a limb array as words of the current word base into a cleared number.
class radix_writer {
public:
    radix_writer(bignum to, int limit)
        : to_(to), limit_(limit), divisors_(divisors_of(lib.word_base)), chunk_(divisors_.chunk) {}

    // Writes a[0..n), which it consumes; false when words above the limit
    // would be non-zero.
    bool write(limb* a, int n) {
        n = trimmed(a, n);
        if (n > split_threshold) make_powers(n);
        split(a, n, power_count_ - 1, 0, limb_space(4));
        set_length(to_, trimmed_words(std::min(top_, limit_)), false);
        return !overflow_;
    }

private:
    // power_[j] = chunk^(2^j), each followed by a spare limb that the long
    // division uses; only powers that can split an n-limb number are made.
    void make_powers(int n) {
        limb* p = limb_space(1);
        p[0] = chunk_.value;
        power_[0] = p;
        power_size_[0] = 1;
        power_count_ = 1;
        while (power_count_ < most_powers && 2 * power_size_[power_count_ - 1] - 1 <= (n + 1) / 2) {
            const int j = power_count_++;
            limb* next = power_[j - 1] + power_size_[j - 1] + 1;
            square_rows(next, power_[j - 1], power_size_[j - 1]);
            power_[j] = next;
            power_size_[j] = trimmed(next, 2 * power_size_[j - 1]);
        }
        assert(power_[power_count_ - 1] + 2 * power_size_[power_count_ - 1] <= limb_space(4));
    }

    // Writes a[0..n) from word position `at` up, splitting by the largest of
    // power_[0..j] that leaves two halves of about the same size. The
    // quotients go on the stack; a's limb above n is room for the division.
    void split(limb* a, int n, int j, int at, limb* stack) {
        n = trimmed(a, n);
        if (n <= split_threshold) {
            divide_out(a, n, at);
            return;
        }
        while (2 * power_size_[j] > n + 1) --j;
        const int size = power_size_[j];
        assert(j >= 1 && size >= 2);
        limb* quotient = stack;
        divide_limbs(a, n, power_[j], size, quotient);
        limb* rest = stack + (n - size + 2);
        split(a, size, j - 1, at, rest);
        split(quotient, n - size + 1, j, at + (chunk_.words << j), rest);
    }

    // Writes a[0..n) a chunk at a time, the lowest first.
    void divide_out(limb* a, int n, int at) {
        for (; n > 0; n = trimmed(a, n), at += chunk_.words) put_chunk(divrem_limb(a, n, divisors_.by_chunk), at);
    }

    // Writes the words of c from position `at` up to its top non-zero word.
    // The top word takes no division.
    void put_chunk(limb c, int at) {
        for (; c >= divisors_.base; ++at) put(at, static_cast<mpword>(divide_limb(c, divisors_.by_word)));
        if (c != 0) put(at++, static_cast<mpword>(c));
        top_ = std::max(top_, at);
    }

    void put(int at, mpword w) {
        if (at < limit_)
            to_[at + 1] = w;
        else if (w != 0)
            overflow_ = true;
    }

    // The length of the result among its low n words.
    int trimmed_words(int n) const {
        while (n > 0 && to_[n] == 0) --n;
        return n;
    }

    bignum to_;
    int limit_;
    const base_divisors& divisors_;
    const limb_chunk& chunk_;
    // Only the first power_count_ entries are set.
    limb* power_[most_powers];
    int power_size_[most_powers];
    int power_count_ = 0;
    int top_ = 0;
    bool overflow_ = false;
};

}  // namespace

bool radix_to_full(const mpword* from, int count, mpword oldbase, bignum to, int limit) {
    assert(oldbase != 0);
    const limb_chunk chunk(oldbase);
    limb* r = limb_space(0);
    int n = 0;
    // Horner's rule a chunk at a time from the top; the top chunk takes the
    // odd words.
    const int odd = count % chunk.words;
    for (int high = count; high > 0;) {
        const int size = high == count && odd != 0 ? odd : chunk.words;
        limb value = 0;
        for (int i = high; i > high - size; --i) value = value * oldbase + from[i - 1];
        const limb carry = muladd_limb_row(r, n, chunk.value, value);
        if (carry != 0) r[n++] = carry;
        high -= size;
    }
    const int words = limb_words(r, n);
    if (words > limit) return false;
    store_magnitude(to, r, n, words);
    return true;
}

bool full_to_radix(const mpword* from, int count, bignum to, int limit) {
    assert(lib.word_base != 0);
    limb* a = limb_space(0);
    const int n = limbs_for_words(count);
    a[n] = 0;
    if (n > 0) a[n - 1] = 0;
    std::memcpy(a, from, static_cast<std::size_t>(count) * sizeof(mpword));
    numzero(to);
    return radix_writer(to, limit).write(a, n);
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE
