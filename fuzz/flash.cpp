// Fuzz target for the flash arithmetic: fadd, fsub, fmul and fdiv on random
// fractions in lowest terms, checked against GMP's rationals.
//
// The exact result is the quotient a/b of the cross products; the expected
// result is a/b rounded by walking its convergents (see expect_quotient), and
// last_exact must stay set exactly when no rounding was needed.
//
// Input: byte 0 picks the set-up, byte 1 the operation (bits 0-1), the signs
// of x and y (bits 2-3), y the same number as x (bit 4) and the result written
// over x (bit 5); bytes 2-5 the byte lengths of the numerator and denominator
// of x and of y; the rest their bytes.
#include <korvex.h>

#include <gmpxx.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

using namespace korvex;

namespace {

struct set_up {
    std::int16_t digits;
    mpword base;
};
constexpr set_up set_ups[] = {{10, 0}, {4, 0}, {2, 0}, {20, 10}, {30, 16}, {12, 100}, {-32, 0}, {7, 3}};
constexpr const char* operation_names[] = {"fadd", "fsub", "fmul", "fdiv"};

// The case at hand, for the report of a fault.
struct case_report {
    int set_up, operation;
    mpq_srcptr x, y, expected, got;
};

[[noreturn]] void fault(const char* what, const case_report& c) {
    const set_up& s = set_ups[c.set_up];
    gmp_fprintf(stderr,
                "fault: %s\nkorsys(%d, %u), %s of\n  x = %Qd\n  y = %Qd\n expected %Qd\n      got %Qd, last_exact %d\n",
                what, s.digits, static_cast<unsigned>(s.base), operation_names[c.operation], c.x, c.y, c.expected,
                c.got, lib.last_exact);
    std::abort();
}

// Words of |v| in the library's internal base: the length it takes in a number.
long words(const mpz_t v) {
    if (mpz_sgn(v) == 0) return 0;
    if (lib.word_base == 0) return static_cast<long>((mpz_sizeinbase(v, 2) + word_size_bits - 1) / word_size_bits);
    mpz_t t;
    mpz_init_set(t, v);
    mpz_abs(t, t);
    long n = 0;
    for (; mpz_sgn(t) != 0; ++n) mpz_tdiv_q_ui(t, t, lib.word_base);
    mpz_clear(t);
    return n;
}

long packed_words(const mpz_t v) { return mpz_cmpabs_ui(v, 1) == 0 ? 0 : words(v); }

// Reads a rational into a flash number through the hexadecimal reader; false
// if it does not fit.
bool to_flash(const mpq_t q, bignum x) {
    char* text = mpq_get_str(nullptr, 16, q);
    for (char* c = text; *c != '\0'; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    lib.text_base = 16;
    cinstr(x, text);
    void (*release)(void*, std::size_t);
    mp_get_memory_functions(nullptr, nullptr, &release);
    release(text, std::strlen(text) + 1);
    const bool read = lib.err_code == 0;
    lib.err_code = 0;
    return read;
}

void from_flash(bignum x, mpq_t q) {
    std::vector<char> text(static_cast<std::size_t>(lib.max_words + 1) * word_size_bits / 2 + 8);
    lib.text_base = 16;
    cotstr(x, text.data());
    if (mpq_set_str(q, text.data(), 16) != 0) std::abort();
}

// The integer made from a run of input bytes, most significant first.
void take_integer(mpz_t v, const std::uint8_t*& at, const std::uint8_t* end, unsigned length) {
    const std::size_t n = std::min<std::size_t>(length, static_cast<std::size_t>(end - at));
    mpz_import(v, n, 1, 1, 0, 0, at);
    at += n;
}

// The result that the exact quotient a/b rounds to.
struct expectation {
    bool overflow;      // flash overflow due
    bool exact;         // the result is a/b and last_exact stays set
    mpq_class rounded;  // the result
};

// Integers (b = 1) and 0 are never rounded. Otherwise the convergents of a/b
// are walked until the expansion ends (the result is exact) or until one takes
// more than max_words words, numerator and denominator together: the result is
// that convergent if it fits when a part of 1 takes no word, else the one
// before it, and a flash overflow when there is none before it.
void expect_quotient(const mpz_t a, const mpz_t b, expectation& e) {
    e.overflow = false;
    e.exact = true;
    e.rounded = 0;
    if (mpz_sgn(a) == 0) return;
    if (mpz_sgn(b) == 0) {
        e.overflow = true;
        return;
    }
    mpq_class exact;
    mpz_set(exact.get_num_mpz_t(), a);
    mpz_set(exact.get_den_mpz_t(), b);
    exact.canonicalize();
    e.rounded = exact;
    if (mpz_cmpabs_ui(b, 1) == 0) {
        e.overflow = words(a) > lib.max_words;
        return;
    }
    mpz_class u = abs(exact.get_num()), v = exact.get_den(), h = 1, hprev = 0, k = 0, kprev = 1, q;
    while (v != 0) {
        mpz_fdiv_qr(q.get_mpz_t(), u.get_mpz_t(), u.get_mpz_t(), v.get_mpz_t());
        swap(u, v);
        hprev += q * h;
        swap(h, hprev);
        kprev += q * k;
        swap(k, kprev);
        if (words(h.get_mpz_t()) + words(k.get_mpz_t()) > lib.max_words) {
            e.exact = false;
            if (packed_words(h.get_mpz_t()) + packed_words(k.get_mpz_t()) > lib.max_words) {
                swap(h, hprev);
                swap(k, kprev);
            }
            if (k == 0) {
                e.overflow = true;
                return;
            }
            e.rounded = exact < 0 ? mpq_class(-h, k) : mpq_class(h, k);
            return;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return 0;
    const set_up& s = set_ups[data[0] % std::size(set_ups)];
    const int operation = data[1] & 3;
    const bool same_operands = (data[1] & 0x10) != 0;
    const bool over_x = (data[1] & 0x20) != 0;
    korsys(s.digits, s.base);
    lib.soft_errors = 1;

    mpq_t x, y, got, canonical;
    mpz_t a, b, t;
    mpq_inits(x, y, got, canonical, nullptr);
    mpz_inits(a, b, t, nullptr);
    const std::uint8_t* at = data + 6;
    take_integer(mpq_numref(x), at, data + size, data[2] % 40);
    take_integer(mpq_denref(x), at, data + size, data[3] % 40);
    take_integer(mpq_numref(y), at, data + size, data[4] % 40);
    take_integer(mpq_denref(y), at, data + size, data[5] % 40);
    for (mpq_ptr q : {x, y}) {
        if (mpz_sgn(mpq_denref(q)) == 0) mpz_set_ui(mpq_denref(q), 1);
        mpq_canonicalize(q);
    }
    if (data[1] & 4) mpq_neg(x, x);
    if (data[1] & 8) mpq_neg(y, y);
    if (same_operands) mpq_set(y, x);

    bignum fx = korvar(0), fy = korvar(0), fz = korvar(0);
    if (to_flash(x, fx) && to_flash(y, fy)) {
        // The cross products that the operation divides.
        mpz_srcptr xn = mpq_numref(x), xd = mpq_denref(x), yn = mpq_numref(y), yd = mpq_denref(y);
        if (operation == 2) {
            mpz_mul(a, xn, yn);
            mpz_mul(b, xd, yd);
        } else if (operation == 3) {
            mpz_mul(a, xn, yd);
            mpz_mul(b, xd, yn);
        } else {
            mpz_mul(a, xn, yd);
            mpz_mul(t, xd, yn);
            if (operation == 0)
                mpz_add(a, a, t);
            else
                mpz_sub(a, a, t);
            mpz_mul(b, xd, yd);
        }
        expectation e;
        expect_quotient(a, b, e);

        bignum second = same_operands ? fx : fy;
        bignum result = over_x ? fx : fz;
        void (*const operations[])(bignum, bignum, bignum) = {fadd, fsub, fmul, fdiv};
        lib.last_exact = 1;
        operations[operation](fx, second, result);
        const case_report report{
            static_cast<int>(data[0] % std::size(set_ups)), operation, x, y, e.rounded.get_mpq_t(), got};
        if (e.overflow) {
            if (lib.err_code != 13) fault("no flash overflow where one is due", report);
        } else {
            if (lib.err_code != 0) fault("an error where a result is due", report);
            if (numwords(result) > lib.max_words) fault("a result longer than its number", report);
            from_flash(result, got);
            mpq_set(canonical, got);
            mpq_canonicalize(canonical);
            if (!mpq_equal(canonical, got)) fault("a result not in lowest terms", report);
            if (!mpq_equal(got, e.rounded.get_mpq_t())) fault("a result other than the rounded exact value", report);
            if ((lib.last_exact != 0) != e.exact)
                fault("last_exact does not tell whether the result was rounded", report);
        }
    }
    lib.err_code = 0;
    std::free(fx);
    std::free(fy);
    std::free(fz);
    mpq_clears(x, y, got, canonical, nullptr);
    mpz_clears(a, b, t, nullptr);
    kordone();
    return 0;
}
