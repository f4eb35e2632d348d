// State and methods shared by the parts of the factoring program. Every method
// works on `target`: it prints each factor it finds, divides it out, and
// returns whether what is left still has to be split.
#ifndef FACTOR_FACTOR_H
#define FACTOR_FACTOR_H

#include <korvex.h>

#include <cstdint>

#include "owned_number.h"

// The number being factored; each method leaves the cofactor of what it found.
extern korvex_apps::owned_number target;
// `target` times the normalising factor of `normalise`, the modulus of the
// p+1 and elliptic curve methods (gcds are still taken with `target`).
extern korvex_apps::owned_number target_scaled;

// What a method leaves of `target`.
enum class method_result {
    unfinished,  // a composite that the methods after it are to split
    factored,    // nothing: every factor printed, or kept by print_factor for the driver
};

// Phase-2 table of the two-phase methods, indexed by odd i from 1 to 1155.
inline constexpr int p2_table_size = 1156;
extern korvex::bignum* p2_values;
extern std::int16_t* p2_flags;

// Reads the plain decimal argument into x, up to the numbers' full capacity;
// text of any other form goes to the library reader and its error report.
void read_plain_number(korvex::bignum x, const char* text);
// Number of decimal digits of `target`.
std::int16_t decdigits();
// Trial division by the primes below about 15000.
[[nodiscard]] method_result trialdiv();
// Brent's variant of Pollard's rho method.
[[nodiscard]] method_result brent();
// Williams' p+1 and Pollard's p-1 methods.
[[nodiscard]] method_result pplus1(std::int16_t limit1, std::int32_t limit2, std::int16_t tries);
[[nodiscard]] method_result pminus1(std::int16_t limit1, std::int32_t limit2);
// Lenstra's elliptic curve method: up to `curves` curves, taking the curve
// parameters u = first_u, first_u + 1, ... below last_u.
[[nodiscard]] method_result ecm(std::int16_t limit1, std::int32_t limit2, std::int16_t curves, int first_u, int last_u);
// The quadratic sieve: runs until it has split `target` completely.
void qsieve(std::int16_t digits);
// The stages that go on where the others give up, on a composite `target`:
// perfect powers, more elliptic curves, the self-initialising sieve. They
// split it completely, and every factor they print is prime.
void go_further();
// The self-initialising quadratic sieve on a composite `target` that is not a
// perfect power: prints its prime factors.
void siqs_split();
// Replaces x by its root while it is a perfect power; returns the exponent
// taken out (1 when x is not a power). root is scratch.
int strip_powers(korvex::bignum x, korvex::bignum root);

// v = V_k(P) and vprev = V_(k-1)(P) modulo n for the Lucas sequence V_0 = 2,
// V_1 = P, V_(i+1) = P*V_i - V_(i-1); k >= 1. The results are correct modulo n
// but may be negative or not fully reduced. P, vprev, v and scratch must be
// four different numbers; P is changed during the call and put back.
void lucasv(korvex::bignum P, std::int16_t k, korvex::bignum n, korvex::bignum vprev, korvex::bignum v,
            korvex::bignum scratch);

// --- Factor lines ------------------------------------------------------------

// How many times each factor of `target` counts: above 1 while `target` is
// the root of a perfect power that was split off.
extern int target_times;

// Prints a prime g as "prime factor     " followed by its digits and a
// newline, target_times times; a composite g is kept to be split before the
// program ends.
void print_factor(korvex::bignum g);
// Divides the proper factor g out of `target`; if the cofactor is prime,
// finishes with finish_with_prime_target().
[[nodiscard]] method_result divide_out(korvex::bignum g);
// Prints `target`, which is prime, as the last prime factor: factored.
method_result finish_with_prime_target();
// Makes the next composite factor that print_factor kept the target, with
// the times its factors count; false when none is left. The driver splits
// each in turn (by go_further) before the program ends.
bool take_kept_composite();

// --- Progress display --------------------------------------------------------
// The fields are written in place: each update backs up over the old value,
// and a field is wiped with backspaces before the next line overwrites it.

// Writes n backspaces.
void backspaces(int n);
// Width of the two-phase methods' "prime=" field, the backspaces that wipe it.
inline constexpr int prime_field_width = 15;
// The phase-1 header with the phase-1 bound, then the prime field showing 0.
void progress_phase1(std::int16_t limit1);
// Wipes the prime field, then the phase-2 header and the prime field with p.
void progress_phase2(std::int32_t limit2, std::int32_t p);
// Shows p in the prime field.
void progress_prime(std::int32_t p);

// --- The two-phase scheme (p-1, p+1 and the elliptic curve method) ----------
//
// Phase 1 takes table prime i = 0, 1, ... as p, stops at the last one (which
// it leaves for phase 2), and powers its value by prime_power(p, limit1),
// calling batch_check after each prime. Phase 2 starts at that last prime with
// phase2_start and walks the 2310-wheel with phase2_next: each counted step
// multiplies the product by the method's term for (m, j) and calls batch_check.

// Wheel of phase 2 and the largest residue kept in the table.
inline constexpr std::int32_t wheel = 2310;
inline constexpr int wheel_half = 1155;

// Where a two-phase method stands.
struct two_phase {
    std::int32_t limit2;      // phase-2 bound
    std::int32_t p = 0;       // current prime (in phase 2, m*2310 + j)
    std::int32_t i = 0;       // steps taken; in phase 1 also the table index
    std::int16_t batch = 50;  // steps between gcds
    std::int16_t m = 0;       // current multiple of the wheel in phase 2
};

// The smallest power of p that is not below limit1 div p (p itself for
// p above the square root of limit1).
std::int32_t prime_power(std::int32_t p, std::int16_t limit1);

// The numbers of the phase-2 table for one run of a two-phase method: while
// it lives, p2_flags[j] is set for the odd j up to 1155 coprime to 2310, and
// p2_values[j] holds a number for exactly those j.
class phase2_table {
public:
    phase2_table();
    ~phase2_table();
    phase2_table(const phase2_table&) = delete;
    phase2_table& operator=(const phase2_table&) = delete;
};

// Enters phase 2 at walk.p, the last table prime: sets m, reflects p about
// m*2310 when that brings it nearer, counts the step and enlarges the batch.
// Returns the residue j = p mod 2310 of the first term, which is not checked.
int phase2_start(two_phase& walk);

// One step of the phase-2 walk.
struct phase2_step {
    int j;               // residue of the term, 0 when the wheel skips the step
    bool next_multiple;  // m moved on: advance the value for m before the term
};
phase2_step phase2_next(two_phase& walk);

// Outcome of a batch check.
enum class batch_result {
    go_on,     // keep stepping
    give_up,   // past the phase-2 bound, or a degenerate gcd: this try ends
    split,     // a factor was divided out and the cofactor is composite: the method ends
    factored,  // a factor was divided out and the cofactor was prime: the method ends
};

// What a method whose last batch check ended it leaves of `target`.
inline method_result after_batches(batch_result last) {
    return last == batch_result::factored ? method_result::factored : method_result::unfinished;
}

// Counts the step and, once per batch, shows p and takes g = gcd(product,
// target). A proper factor is printed and divided out. g is the caller's
// scratch number, product is left alone.
batch_result batch_check(two_phase& walk, korvex::bignum product, korvex::bignum g);

// Adds n to x when x is negative, so that a residue in (-n, n) lands in [0, n)
// and the difference of two of them cannot outgrow the numbers' capacity.
void make_nonnegative(korvex::bignum x, korvex::bignum n);

#endif
