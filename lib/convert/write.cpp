// Writing numbers as text in digit_base, to a stream or into the caller's
// string: integers, fractions with "/", or fractions with a point.
#include "../core/limbs.h"
#include "digits.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

// Text written into text_buf stops here, leaving room for a separator and the NUL.
constexpr int longest_buffer_text = 1021;

// Bases up to this one are written in characters, larger ones in bytes.
constexpr mpword largest_character_base = 60;

bool byte_mode() { return lib.digit_base > largest_character_base; }

// The text of each digit value: characters for the bases up to 60, the byte
// itself above.
constexpr char digit_characters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx";
constexpr auto digit_bytes = [] {
    std::array<char, 256> bytes{};
    for (int d = 0; d < 256; ++d) bytes[static_cast<std::size_t>(d)] = static_cast<char>(d);
    return bytes;
}();

// Spells words of a digit base as text, a digit per character: two digits a
// division in character mode, from a table of pairs; one a division in byte
// mode, whose bases are too large for such a table.
class word_speller {
public:
    explicit word_speller(mpword base)
        : base_(base),
          pairs_(base <= largest_character_base),
          by_digit_(base),
          by_pair_(pairs_ ? static_cast<mpword>(base * base) : base),
          glyphs_(pairs_ ? digit_characters : digit_bytes.data()) {
        if (!pairs_) return;
        for (mpword p = 0; p < base * base; ++p) {
            pair_text_[p][0] = digit_characters[p / base];
            pair_text_[p][1] = digit_characters[p % base];
        }
    }
    mpword base() const { return base_; }
    // text[0..count) = the low `count` digits of w, the most significant first.
    void spell(mpword w, int count, char* text) const {
        int k = count;
        if (pairs_)
            for (; k >= 2; k -= 2) std::memcpy(text + k - 2, pair_text_[by_pair_.divide(w)], 2);
        for (; k >= 1; --k) text[k - 1] = glyphs_[by_digit_.divide(w)];
    }

private:
    mpword base_;
    bool pairs_;
    word_divisor by_digit_, by_pair_;
    const char* glyphs_;
    char pair_text_[largest_character_base * largest_character_base][2];
};

// The speller of digit base b, kept from the last call: its reciprocals take
// divisions and its pairs b^2 steps, more than a short number takes to write.
const word_speller& speller_of(mpword b) {
    thread_local constinit std::optional<word_speller> kept;
    if (!kept || kept->base() != b) kept.emplace(b);
    return *kept;
}

// Where the text goes: the stream, or the caller's string at write_ptr.
class text_writer {
public:
    explicit text_writer(std::FILE* stream)
        : stream_(stream),
          string_(lib.to_string ? lib.write_ptr : nullptr),
          bounded_(string_ != nullptr && string_ == lib.text_buf) {
        assert(string_ != nullptr || stream != nullptr);
    }
    void put(char c) {
        if (string_ != nullptr)
            string_[count_] = c;
        else
            std::fputc(static_cast<unsigned char>(c), stream_);
        ++count_;
    }
    // Writes text[0..n) at once.
    void put_text(const char* text, int n) {
        if (string_ != nullptr)
            std::copy_n(text, n, string_ + count_);
        else
            std::fwrite(text, 1, static_cast<std::size_t>(n), stream_);
        count_ += n;
    }
    bool full() const { return bounded_ && count_ >= longest_buffer_text; }
    // How many more characters can be written before the text is full.
    int room() const { return bounded_ ? longest_buffer_text - count_ : std::numeric_limits<int>::max(); }
    // A string always ends with a NUL; a stream gets a newline after character text.
    void finish(bool newline) {
        if (string_ != nullptr)
            string_[count_] = '\0';
        else if (newline)
            std::fputc('\n', stream_);
    }
    std::int16_t count() const { return static_cast<std::int16_t>(count_); }

private:
    std::FILE* stream_;
    char* string_;
    bool bounded_;
    int count_ = 0;
};

// Lowest position holding a non-zero digit; past the top for zero.
int lowest_nonzero_digit(const mpword* v) {
    const int top = count_digits(v);
    int j = 1;
    while (j <= top && digit_of(v, j) == 0) ++j;
    return j;
}

// Word w of the integer v; 0 beyond its length.
mpword word_of(const mpword* v, int w) { return w <= intlen(v) ? v[w] : 0; }

// Longest text gathered before it goes out in one piece.
constexpr int batch_length = 256;

// Writes the digits of v from position j down, whole words at a time, while
// they lie before a point at f (none for f = 0) and fit; returns the position
// reached. The text is gathered and goes out in batches, not a word at a time.
int write_whole_words(const mpword* v, int j, int f, const word_speller& speller, text_writer& out) {
    const int per_word = lib.word_digits;
    // The words written end at or above this position.
    const int end = std::max(f, j - out.room());
    char batch[batch_length];
    int gathered = 0;
    for (int w = (j + per_word - 1) / per_word; (w - 1) * per_word >= end; --w) {
        const int low = (w - 1) * per_word;
        const int count = j - low;
        if (gathered + count > batch_length) {
            out.put_text(batch, gathered);
            gathered = 0;
        }
        assert(w <= intlen(v));
        speller.spell(v[w], count, batch + gathered);
        gathered += count;
        j = low;
    }
    out.put_text(batch, gathered);
    return j;
}

// Writes the digits of v from position j down one at a time, as the point
// form and the end of text_buf need: a point before the f-th digit from the
// end, the zeros at the end after the first digit past it left out, and the
// text cut where text_buf is full (false then).
bool write_single_digits(const mpword* v, int j, int f, const word_speller& speller, text_writer& out) {
    const bool characters = !byte_mode();
    const int lowest = f > 0 ? lowest_nonzero_digit(v) : 0;
    const int per_word = lib.word_digits;
    for (int w = (j + per_word - 1) / per_word; w >= 1; --w) {
        char text[word_size_bits];
        speller.spell(word_of(v, w), per_word, text);
        const int low = (w - 1) * per_word;
        for (; j > low; --j) {
            if (out.full()) {
                liberror(error_buffer_overflow);
                return false;
            }
            if (j == f && characters) out.put('.');
            if (characters && j < f && j < lowest) return true;
            out.put(text[per_word - (j - low)]);
        }
    }
    return true;
}

// Writes the digits of the non-negative integer v. With f > 0 (character
// mode) a point goes before the f-th digit from the end, as many zeros as
// needed are put in front, and zeros at the end after the first digit past the
// point are left out. Returns false when text_buf is full.
bool write_digits(const mpword* v, int f, text_writer& out) {
    const word_speller& speller = speller_of(lib.digit_base);
    const int j = write_whole_words(v, std::max(count_digits(v), f), f, speller, out);
    return j == 0 || write_single_digits(v, j, f, speller, out);
}

// Compares x * B^(L - len x) with y * B^(L - len y), L the longer length: the
// two integers with their top words lined up.
int compare_aligned(const mpword* x, const mpword* y) {
    const int a = intlen(x), b = intlen(y);
    for (int k = 0; k < std::max(a, b); ++k) {
        const mpword xw = k < a ? x[a - k] : 0, yw = k < b ? y[b - k] : 0;
        if (xw != yw) return xw > yw ? 1 : -1;
    }
    return 0;
}

// scratch6 = |x| scaled by a power of the internal base and truncated, so that
// it holds about max_words words of the value; returns the number of digits
// after the point. At least one word of fraction digits is always kept, so a
// value with a long integer part loses none of its integer digits.
int point_digits(bignum x) {
    size_check_off wide;
    bignum numerator = internals.scratch0, denominator = internals.scratch5, quotient = internals.scratch6;
    ftop(x, numerator);
    setsign(1, numerator);
    fbottom(x, denominator);
    const int a = intlen(numerator), b = intlen(denominator);
    int g = lib.max_words - (compare_aligned(numerator, denominator) >= 0 ? 1 : 0);
    g = std::min(g, 2 * lib.max_words - std::max(a, b));
    const int scale = std::max(g + b - a, 1);
    shift(numerator, static_cast<std::int16_t>(scale), numerator);
    divide(numerator, denominator, quotient);
    return scale * lib.word_digits;
}

// Makes the caller's string the destination of one write.
class writing_string {
public:
    explicit writing_string(char* text) {
        assert(text != nullptr);
        lib.write_ptr = text;
        lib.to_string = 1;
    }
    ~writing_string() { lib.to_string = 0; }
    writing_string(const writing_string&) = delete;
    writing_string& operator=(const writing_string&) = delete;
};

}  // namespace

std::int16_t otnum(bignum x, std::FILE* stream) {
    traced routine(TRACE_OTNUM);
    if (!routine) return 0;
    if (!lib.lib_active) {
        liberror(error_not_initialised);
        return 0;
    }
    if (lib.digit_base == 0 || lib.digit_base > 256) {
        liberror(error_base_too_big);
        return 0;
    }
    bignum digits = internals.scratch6;
    assert(x != digits && x != internals.scratch0);
    const bool characters = !byte_mode();
    text_writer out(stream);
    if (x[0] == 0 && characters) {
        out.put('0');
        out.finish(true);
        return out.count();
    }
    if (is_negative(x) && characters) out.put('-');

    bool complete;
    if (lib.show_point && isflash(x)) {
        const int f = point_digits(x);
        complete = lib.err_code == 0 && write_digits(digits, f, out);
    } else {
        // The numerator is written from x's own words (the sign does not
        // count), unless it is the 1 that a flash number leaves out.
        bignum numerator = x;
        if (intlen(x) == 0) {
            ftop(x, digits);
            numerator = digits;
        }
        complete = write_digits(numerator, 0, out);
        if (complete && isflash(x)) {
            if (characters) out.put('/');
            fbottom(x, digits);
            complete = write_digits(digits, 0, out);
        }
    }
    if (lib.err_code != 0 && !complete) {
        // Whatever was written stays readable as a string.
        if (lib.to_string) lib.write_ptr[out.count()] = '\0';
        return lib.err_code == error_buffer_overflow ? out.count() : 0;
    }
    out.finish(characters);
    return out.count();
}

std::int16_t otstr(bignum x, char* text) {
    traced routine(TRACE_OTSTR);
    if (!routine) return 0;
    writing_string destination(text);
    return otnum(x, nullptr);
}

std::int16_t cotstr(bignum x, char* text) {
    traced routine(TRACE_COTSTR);
    if (!routine) return 0;
    writing_string destination(text);
    return cotnum(x, nullptr);
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE
