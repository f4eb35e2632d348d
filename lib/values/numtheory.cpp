// Number theory on integers of the value layer.
#include <korvex.hpp>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

integer gcd(const integer& x, const integer& y) {
    integer z;
    egcd(x.data(), y.data(), z.data());
    detail::check();
    return z;
}

gcd_result xgcd(const integer& a, const integer& b) {
    gcd_result r;
    xgcd(a.data(), b.data(), r.x.data(), r.y.data(), r.gcd.data());
    detail::check();
    return r;
}

// Reduces a into 0..m-1 first, because the remainder can come out negative (adding m fixes that);
// the routine's result must be 1 for an inverse to exist, so a=4, m=6 gives empty.
std::optional<integer> inverse(const integer& a, const integer& m) {
    if (m < 2) detail::raise(error_illegal_parameter);
    integer t = a % m;
    if (t < 0) t += m;
    const int found = xgcd(t.data(), m.data(), t.data(), t.data(), t.data());
    detail::check();
    if (found != 1) return std::nullopt;
    if (t < 0) t += m;
    return t;
}

integer pow(const integer& x, long n) {
    if (n < 0) detail::raise(error_negative_power);
    // Exponents above 32767 do not fit small_argument, so only x of -1, 0 or 1 is allowed there: 0
    // and 1 give themselves, and -1 gives 1 for even n and -1 for odd.
    if (n > 32767 && abs(x) > 1) detail::raise(error_overflow);
    if (n > 32767) return n % 2 == 0 ? abs(x) : x;
    integer w;
    power(x.data(), detail::small_argument(n), w.data(), w.data());
    detail::check();
    return w;
}

integer powmod(const integer& x, const integer& y, const integer& m) {
    // A zero modulus reports division by zero and a negative one an illegal parameter; the base is
    // then brought into 0..m-1.
    if (m.sign() <= 0) detail::raise(m.sign() == 0 ? error_divide_by_zero : error_illegal_parameter);
    integer base = x % m;
    if (base < 0) base += m;
    integer w;
    powmod(base.data(), y.data(), m.data(), w.data());
    detail::check();
    return w;
}

integer root(const integer& x, long n, bool* exact) {
    integer w;
    const int whole = nroot(x.data(), detail::small_argument(n), w.data());
    detail::check();
    // The exact flag is written only when a pointer is given.
    if (exact != nullptr) *exact = whole != 0;
    return w;
}

integer sqrt(const integer& x) { return root(x, 2); }

bool is_prime(const integer& x) {
    const int prime = isprime(x.data());
    detail::check();
    return prime != 0;
}

integer next_prime(const integer& x) {
    integer y;
    nxprime(x.data(), y.data());
    detail::check();
    return y;
}

integer random_below(const integer& bound) {
    if (bound < 1) detail::raise(error_illegal_parameter);
    // bigrand draws from 2..w-1.
    integer w = bound + 2;
    integer x;
    bigrand(w.data(), x.data());
    detail::check();
    // Shifting the draw down by 2 gives 0..bound-1; bound 1 draws 2 and returns 0.
    return x -= 2;
}

namespace {

// Releases the Chinese remainder tables on every exit.
struct chinese_tables {
    ~chinese_tables() { chinese_done(); }
};

}  // namespace

integer chinese_remainder(const std::vector<integer>& residues, const std::vector<integer>& moduli) {
    if (residues.size() != moduli.size() || moduli.empty()) detail::raise(error_illegal_parameter);
    std::vector<bignum> m, u;
    for (std::size_t i = 0; i < moduli.size(); ++i) {
        // Each residue must already lie in 0..modulus-1, with every modulus at least 2.
        if (moduli[i] < 2 || residues[i] < 0 || residues[i] >= moduli[i]) detail::raise(error_illegal_parameter);
        m.push_back(moduli[i].data());
        u.push_back(residues[i].data());
    }
    // With a single modulus the residue is the answer, so the tables are never set up.
    if (m.size() == 1) return residues[0];
    integer z;
    const std::int16_t count = detail::small_argument(static_cast<long long>(m.size()));
    // Declared before crt_init, so chinese_done runs on every later exit, including a throw from
    // check or raise.
    chinese_tables tables;
    const int ready = crt_init(count, m.data());
    detail::check();
    if (!ready) detail::raise(error_illegal_parameter);
    crt(u.data(), z.data());
    detail::check();
    return z;
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE
