// The library instance: set-up, allocation of numbers and teardown, plus the
// untraced helpers on the length word that every routine rests on.
#include "internal.h"
#include "limbs.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

thread_local constinit library_state lib{};
thread_local constinit private_state internals{};

namespace {

// Workspace numbers in allocation order; the double-length ones hold full
// products and dividends while size_check is off.
struct workspace_entry {
    bignum private_state::*number;
    bool double_length;
};
constexpr workspace_entry workspace[] = {
    {&private_state::scratch0, true},   {&private_state::scratch1, false},  {&private_state::scratch2, false},
    {&private_state::scratch3, false},  {&private_state::scratch4, false},  {&private_state::scratch5, true},
    {&private_state::scratch6, true},   {&private_state::scratch7, true},   {&private_state::scratch8, false},
    {&private_state::scratch9, false},  {&private_state::scratch10, false}, {&private_state::scratch11, false},
    {&private_state::scratch12, false}, {&private_state::scratch13, false},
};

void set_length_masks() {
    lib.size_limit = 0x4000;
    if constexpr (word_size_bits == 16) {
        lib.den_shift = 8;
        lib.part_mask = 0xFF;
        lib.sign_bit = 0x8000;
        lib.length_mask = 0x7FFF;
    } else {
        lib.den_shift = 16;
        lib.part_mask = 0xFFFF;
        lib.sign_bit = static_cast<mpword>(0x80000000u);
        lib.length_mask = static_cast<mpword>(0x7FFFFFFFu);
    }
}

void compute_sizes(std::int16_t digits) {
    int bits = 0;
    if (lib.word_base == 0) {
        bits = word_size_bits;
        lib.word_pow2 = 0;
    } else {
        for (mpword b = lib.word_base; b > 1; b /= 2) ++bits;
        lib.word_pow2 = static_cast<mpword>(mpdword{1} << bits);
    }
    lib.word_bits = static_cast<std::int16_t>(bits);

    // Signed 16-bit arithmetic, as the digit count is a 16-bit argument.
    int words = digits > 0 ? (digits - 1) / lib.word_digits + 1 : (bits - 8 * digits - 1) / bits;
    if (words < 2) words = 2;
    lib.max_words = static_cast<std::int16_t>(words);
    lib.work_words = lib.max_words;

    int start = lib.max_words;
    while (start > float_start_bits / bits) start = (start + 1) / 2;
    lib.start_words = static_cast<std::int16_t>(start < 2 ? 2 : start);
}

void reset_settings() {
    lib.size_check = 1;
    lib.text_base = 10;
    lib.soft_errors = lib.continue_errors;
    lib.err_code = 0;
    lib.show_point = 0;
    lib.prime_rounds = 6;
    lib.last_exact = 1;
    lib.text_buf[0] = 0;
    lib.trace_print = 0;
    lib.read_length = 0;
    lib.small_primes = nullptr;
}

// Every set-up in the process gets a new id, so that a number can be told
// apart from one made by another instance or by an earlier set-up.
std::uint64_t next_instance_id() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

// Wipes and frees a workspace number (the workspace may have held secrets).
void release_number(bignum& x) {
    if (x == nullptr) return;
    numzero(x);
    std::free(x);
    x = nullptr;
}

}  // namespace

void fixbase(mpword b) {
    lib.digit_base = b;
    // A power of two that divides the word evenly is stored in the full base.
    for (int h = word_size_bits / 2; h >= 1; h /= 2) {
        const mpdword p = mpdword{1} << h;
        if (b == p) {
            lib.word_base = 0;
            lib.word_digits = static_cast<std::int16_t>(word_size_bits / h);
            return;
        }
        if (p < b) break;
    }
    lib.word_digits = 1;
    lib.word_base = b;
    if (b == 0) return;
    // Largest power of b not above half the word range, so digit sums fit a
    // word; found by multiplying, as the text routines switch bases on every
    // call and a divide per digit costs more than the rest of this.
    const mpdword half = mpdword{1} << (word_size_bits - 1);
    while (mpdword{lib.word_base} * b <= half) {
        lib.word_base = static_cast<mpword>(lib.word_base * b);
        ++lib.word_digits;
    }
}

void korsys(std::int16_t digits, mpword base) {
    if (lib.continue_errors) lib.soft_errors = 1;
    lib.trace_depth = 0;
    lib.trace_stack[0] = 0;
    traced routine(TRACE_KORSYS, traced::unconditional{});
    set_length_masks();

    const mpword highest = static_cast<mpword>(mpdword{1} << (word_size_bits - 1));
    if (base == 1 || base > highest) {
        liberror(error_illegal_base);
        return;
    }
    fixbase(base);
    compute_sizes(digits);
    reset_settings();
    rng_seed(0);

    const int doubled = 2 * lib.max_words + 1;
    if ((doubled & static_cast<int>(lib.part_mask)) != doubled || doubled > lib.size_limit) {
        liberror(error_numbers_too_big);
        return;
    }
    lib.from_string = 0;
    lib.to_string = 0;
    lib.lib_active = 1;
    lib.instance_id = next_instance_id();

    if constexpr (limbs_available) {
        internals.limb_scratch = static_cast<std::uint64_t*>(
            std::calloc(static_cast<std::size_t>(limb_workspace_size(lib.max_words)), sizeof(std::uint64_t)));
        if (internals.limb_scratch == nullptr) {
            liberror(error_out_of_space);
            return;
        }
        internals.limb_stride = limb_workspace_size(lib.max_words) / limb_arrays;
    }
    const std::int16_t single = lib.max_words;
    for (const workspace_entry& entry : workspace) {
        if (entry.double_length) lib.max_words = static_cast<std::int16_t>(doubled);
        internals.*entry.number = korvar(0);
        lib.max_words = single;
    }
    lib.pi_cache = korvar(0);
}

bignum korvar(std::int16_t initial) {
    traced routine(TRACE_KORVAR);
    if (!routine) return nullptr;
    if (!lib.lib_active) {
        liberror(error_not_initialised);
        return nullptr;
    }
    auto* x = static_cast<bignum>(std::calloc(static_cast<std::size_t>(lib.max_words) + 1, sizeof(mpword)));
    if (x == nullptr) {
        liberror(error_out_of_space);
        return nullptr;
    }
    intset(initial, x);
    return x;
}

void kordone() {
    lib.lib_active = 0;
    lib.instance_id = 0;
    for (const workspace_entry& entry : workspace) release_number(internals.*entry.number);
    release_number(lib.pi_cache);
    std::free(internals.limb_scratch);
    internals.limb_scratch = nullptr;
    std::memset(lib.text_buf, 0, sizeof lib.text_buf);
    std::free(lib.small_primes);
    lib.small_primes = nullptr;
}

int numwords(bignum x) {
    const mpword w = x[0] & lib.length_mask;
    return static_cast<int>(((w >> lib.den_shift) & lib.part_mask) + (w & lib.part_mask));
}

void numzero(bignum x) {
    if (lib.err_code != 0) return;
    std::memset(x, 0, (static_cast<std::size_t>(numwords(x)) + 1) * sizeof(mpword));
}

namespace {

// x = magnitude with the given sign, magnitude split into internal-base words.
void set_from_magnitude(std::uint32_t m, bool negative, bignum x) {
    std::memset(x, 0, (static_cast<std::size_t>(numwords(x)) + 1) * sizeof(mpword));
    int k = 0;
    if (lib.word_base == 0) {
        for (; m != 0; m = static_cast<std::uint32_t>(mpdword{m} >> word_size_bits)) x[++k] = static_cast<mpword>(m);
    } else {
        for (; m != 0; m /= lib.word_base) x[++k] = static_cast<mpword>(m % lib.word_base);
    }
    set_length(x, k, negative);
}

}  // namespace

void intset(std::int16_t n, bignum x) {
    const std::uint16_t magnitude =
        n < 0 ? static_cast<std::uint16_t>(-static_cast<int>(n)) : static_cast<std::uint16_t>(n);
    set_from_magnitude(magnitude, n < 0, x);
}

void longset(std::int32_t n, bignum x) {
    const std::uint32_t magnitude = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    set_from_magnitude(magnitude, n < 0, x);
}

int numsign(bignum x) { return is_negative(x) ? -1 : 1; }

void setsign(std::int16_t s, bignum x) {
    if (x[0] == 0) return;
    if (s < 0)
        x[0] |= lib.sign_bit;
    else
        x[0] &= lib.length_mask;
}

int isflash(bignum x) { return ((x[0] & lib.length_mask) >> lib.den_shift) != 0; }

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE
