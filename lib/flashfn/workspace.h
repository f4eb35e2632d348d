// Shared pieces of the elementary functions: the workspace discipline, the
// precision ladder of the Newton iterations and small helpers.
#ifndef KORVEX_FLASHFN_WORKSPACE_H
#define KORVEX_FLASHFN_WORKSPACE_H

#include "../flash/flash.h"
#include "../flash/flop_ratio.h"

#include <cstdint>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

// Workspace discipline.
//
// The flash arithmetic (flop, round, build, the generators, fadd .. ftrunc)
// and every routine below it use only scratch0-scratch7, so an elementary
// function may keep values in scratch8-scratch13 and pi_cache across calls of
// that arithmetic. Among the elementary functions themselves a value survives
// a call only if the callee does not use the number it lives in:
//
// | routine  | uses                         | holds across calls of               |
// |----------|------------------------------|-------------------------------------|
// | fpi      | scratch11-13, pi_cache       | 11 (a), 12 (t), 13 (old a): froot   |
// | fexp     | scratch8-10                  | 9 (fraction): build, fpower         |
// | flog     | scratch11-12                 | 11 (t): fexp                        |
// | fpower   | scratch8                     | -                                   |
// | froot    | scratch7-10, pi_cache        | 10 ((pi/3)^n, then r): fpower       |
// |          | (and fpi's while pi_cache    | scratch7 only across plain integer  |
// |          |  is still zero)              | arithmetic, never across flop       |
// | fpowf    | scratch13                    | 13 (1/y): flog                      |
// | freduce  | scratch8-9, pi_cache         | -                                   |
// | ftan     | scratch8-10 (and freduce's)  | -                                   |
// | fatan    | scratch8, 11-12              | 11 (t): ftan; 11 (sqrt 3): froot    |
// | fasin    | scratch11                    | 11 (sqrt(1 - x^2)): froot           |
// | fasinh,  | scratch11, 13                | 11 (x^2 +- 1): froot                |
// | facosh   |                              | 13 (ln x of a huge x): flog         |
//
// froot fills pi_cache on demand, and computing pi uses scratch11-13: a caller
// holding its operand there (fasin, fasinh, facosh) fills pi_cache first.
//
// A debug build checks the table: each routine names the numbers it uses on
// entry and the numbers it holds while it calls others, and entering a routine
// that uses a held number fails an assertion.
enum workspace_number : unsigned {
    ws7 = 1u << 7,
    ws8 = 1u << 8,
    ws9 = 1u << 9,
    ws10 = 1u << 10,
    ws11 = 1u << 11,
    ws12 = 1u << 12,
    ws13 = 1u << 13,
    ws_pi = 1u << 14,
};

#ifndef NDEBUG
extern thread_local unsigned workspace_held;
#endif

// Declares the workspace numbers a routine is about to use.
inline void workspace_uses([[maybe_unused]] unsigned numbers) {
    assert((workspace_held & numbers) == 0 &&
           "an elementary function was entered while its caller holds its workspace");
}

// Marks workspace numbers as holding a value for the guard's lifetime.
class workspace_hold {
public:
#ifndef NDEBUG
    explicit workspace_hold(unsigned numbers) : saved_(workspace_held) { workspace_held |= numbers; }
    ~workspace_hold() { workspace_held = saved_; }
#else
    explicit workspace_hold(unsigned) {}
#endif
    workspace_hold(const workspace_hold&) = delete;
    workspace_hold& operator=(const workspace_hold&) = delete;

private:
#ifndef NDEBUG
    unsigned saved_;
#endif
};

// The precision ladder of a Newton iteration. Construction lowers work_words
// to start_words (for the starting value from a float); each next_step() sets
// the precision of the next step and answers false once the last step was made
// at max_words. work_words is max_words again when the ladder is destroyed, on
// every exit path.
//
// A start from a float is good to float_start_bits. When start_words words
// hold more than that (every size of the 32-bit build), the rungs after it
// would each double a start that is short of its rung, and the last step would
// end short of max_words; such a ladder takes one step at start_words first to
// make the start good.
class precision_ladder {
public:
    precision_ladder();
    ~precision_ladder() { lib.work_words = lib.max_words; }
    precision_ladder(const precision_ladder&) = delete;
    precision_ladder& operator=(const precision_ladder&) = delete;
    bool next_step();

private:
    bool refine_start_;
};

// Levels of the continued fractions of fexp and ftan: about the square root
// of the working precision in bits.
std::int16_t fraction_levels();

// Divides the fraction f (0 < |f| < 1) by 2^h so that 1/f has about `levels`
// bits, where the continued fraction of that many levels converges well;
// returns h (0 when 1/f is already that long). spare is overwritten.
std::int16_t halve_fraction(bignum f, std::int16_t levels, bignum spare);

// True when x takes at most half the words of a number (and at least two).
// Rounded values cannot come close to such a short fraction: its nearest
// neighbours among numbers of max_words words are further away than the
// working precision. A Newton iteration whose target is short would stall
// there, so flog and fatan move a short argument by an irrational constant
// first.
bool is_short(bignum x);

// True when x is exactly the integer 1.
bool is_one(bignum x);

// Fills pi_cache ahead of froot when froot would otherwise compute pi while
// its operand lies in scratch11-scratch13 (see the table above): that is when
// the operand is a non-zero number of at most two words. Computing pi
// overwrites scratch11-13, so on true the caller forms its operand again.
bool pi_for_root(bignum operand);

// True while fpi is computing pi: froot then does without its pi scaling,
// which would call fpi again.
inline bool computing_pi() { return internals.pi_in_progress; }

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

#endif
