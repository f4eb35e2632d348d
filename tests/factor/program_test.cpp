// End-to-end runs of the factor program: what it prints and how it exits.
// The progress fields are rewritten in place with backspaces, so the output is
// compared as a terminal shows it, and once byte for byte.
#include <gtest/gtest.h>

#include "factor_runner.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using factor_test::run_factor;

// The text a terminal shows for the output: a backspace moves the cursor one
// column left (not past the start of the line), later characters overwrite.
std::string screen(const std::string& raw) {
    std::string shown, line;
    std::size_t column = 0;
    for (char ch : raw) {
        if (ch == '\n') {
            shown += line + '\n';
            line.clear();
            column = 0;
        } else if (ch == '\b') {
            if (column > 0) --column;
        } else {
            if (column < line.size())
                line[column] = ch;
            else
                line += ch;
            ++column;
        }
    }
    return shown + line;
}

// Numbers with known factorisations, the first of each kind in the fixture:
// kind -> {n, the factor its method finds, the cofactor}.
std::map<std::string, std::vector<std::string>> fixture_numbers() {
    std::map<std::string, std::vector<std::string>> numbers;
    std::ifstream in(FACTOR_NUMBERS);
    std::string kind, n, p, q;
    while (in >> kind >> n >> p >> q) numbers.emplace(kind, std::vector<std::string>{n, p, q});
    return numbers;
}

const std::string trial = "first trying brute force division by small primes\n";
const std::string brent = "now trying 1000 iterations of brent's method\n";
const std::string further = "now looking for a perfect power\n";
const std::string sieve = "finally - the quadratic sieve\n";
const std::string pplus1 = "now trying william's (p+1) method 3 times\n";
const std::string pminus1 = "now trying pollard's (p-1) method\n";
const std::string phase1_4000 = "phase 1 - trying all primes less than 4000\n";
const std::string phase2_160000 = "phase 2 - trying last prime less than 160000\n";
const std::string pplus1_try = phase1_4000 + phase2_160000;
const std::string usage_text =
    "Incorrect Usage\nfactor <number>\nOR\nfactor -f <formula>\n"
    "e.g. factor 10000000000000000000000000000000009\nor   factor -f 10#34+9\n";

// The library's report of an error in `routine`, called through `callers`.
std::string library_error(const char* routine, std::vector<std::string> callers, const char* message) {
    std::string report = std::string("\nKORVEX error from routine ") + routine + "\n";
    callers.push_back("your program");
    for (const auto& caller : callers) report += "              called from " + caller + "\n";
    return report + message;
}

const std::string bad_number_text = library_error("innum", {"cinnum", "cinstr"}, "Input format error\n");

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

std::string factor_lines(const std::string& first, const std::string& second) {
    return "prime factor     " + first + "\nprime factor     " + second + "\n";
}

struct program_case {
    std::vector<std::string> args;
    std::string shown;
    int status;
};

void expect_runs(const std::vector<program_case>& cases) {
    for (const auto& c : cases) {
        std::string command = "factor";
        for (const auto& a : c.args) command += " '" + a + "'";
        SCOPED_TRACE(command);
        const auto run = run_factor(c.args);
        EXPECT_EQ(screen(run.output), c.shown);
        EXPECT_EQ(run.status, c.status);
    }
}

TEST(FactorProgram, TrialDivision) {
    expect_runs({
        {{"97"}, trial + "this number is prime!\n", 0},
        // 7 and 11 divide; 13 is then below 11 * 12 and so prime.
        {{"1001"}, trial + "prime factor     7\nprime factor     11\nprime factor     13\n", 0},
        {{"1024"}, trial + repeated("prime factor     2\n", 10), 0},
        // A prime cofactor above 15000 squared is proved prime only after the whole table.
        {{"450000022"}, trial + "prime factor     2\nprime factor     225000011\n", 0},
        {{"60984365904548856"},  // 2^3 3^2 7 11^2 1000003^2
         trial +
             "prime factor     2\nprime factor     2\nprime factor     2\nprime factor     3\n"
             "prime factor     3\nprime factor     7\nprime factor     11\nprime factor     11\n" +
             brent + "prime factor     1000003\nprime factor     1000003\n",
         0},
    });
}

TEST(FactorProgram, BrentSplitsWhatTrialDivisionLeaves) {
    const auto numbers = fixture_numbers();
    const auto& small = numbers.at("semiprime");
    // Which of the two primes the rho walk meets first is its own affair.
    const auto run = run_factor({small[0]});
    const std::string shown = screen(run.output);
    EXPECT_TRUE(shown == trial + brent + factor_lines(small[1], small[2]) ||
                shown == trial + brent + factor_lines(small[2], small[1]))
        << shown;
    EXPECT_EQ(run.status, 0);
    expect_runs({
        // 15013 * 15277: the first batch's gcd is the whole target, and
        // stepping again one difference at a time finds 15013.
        {{"229353601"}, trial + brent + "prime factor     15013\nprime factor     15277\n", 0},
    });
}

TEST(FactorProgram, CompositeFactorsFoundOnTheWayAreSplitBeforeTheEnd) {
    // A method that finds a composite factor goes on with the cofactor; the
    // composite is split after it, and each of its primes printed as often
    // as it divides the number.
    const struct {
        std::vector<std::string> args;
        std::string shows, ending;
    } cases[] = {
        // 15013 * 15461: both of Brent's cycles close at the same step, so
        // even backing up gives the whole target, which the small sieve splits.
        {{"232115993"}, brent + further + sieve, "prime factor     15013\nprime factor     15461\n"},
        // Brent's batch meets 15013 * 15277 at once: 229353601 * 1000000007.
        {{"229353602605475207"},
         "prime factor     1000000007\n" + further + sieve,
         "prime factor     15277\nprime factor     15013\n"},
        // p+1 finds 99989901010098990001 = 9999000001 * 99990001 (its
        // composite part) and leaves a prime.
        {{repeated("9", 72)},
         "prime factor     3199044596370769\n" + further + sieve,
         "prime factor     999999000001\nprime factor     99990001\n"},
        // p-1 finds 86397263^2 at once; the small sieve takes the other
        // square apart, then the kept square is a perfect power.
        {{"-f", "86397263#4"},
         sieve + repeated("prime factor     86397263\n", 2),
         further + repeated("prime factor     86397263\n", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const auto run = run_factor(c.args);
        const std::string shown = screen(run.output);
        EXPECT_EQ(shown.find("composite factor"), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.shows), std::string::npos) << shown;
        ASSERT_GE(shown.size(), c.ending.size());
        EXPECT_EQ(shown.substr(shown.size() - c.ending.size()), c.ending);
        EXPECT_EQ(run.status, 0);
    }
}

TEST(FactorProgram, PplusOneAndPminusOneForMoreThan25Digits) {
    const auto numbers = fixture_numbers();
    const auto& p1 = numbers.at("pplus1");
    const auto& m1 = numbers.at("pminus1");
    expect_runs({
        {{p1[0]}, trial + brent + pplus1 + repeated(pplus1_try, 3) + factor_lines(p1[1], p1[2]), 0},
        {{m1[0]},
         trial + brent + pplus1 + repeated(pplus1_try, 3) + pminus1 +
             "phase 1 - trying all primes less than 10000\nphase 2 - trying last prime less than 300000\n" +
             factor_lines(m1[1], m1[2]),
         0},
    });
}

TEST(FactorProgram, DegenerateGcdEndsPminusOne) {
    // Both primes of the fixture number are found at the same check of p-1,
    // so its gcd is the whole target. What follows p-1 depends on the
    // methods built in.
    const auto numbers = fixture_numbers();
    const std::string want = trial + brent + pplus1 + repeated(pplus1_try, 3) + pminus1 +
                             "phase 1 - trying all primes less than 10000\ndegenerate case\n";
    const auto run = run_factor({numbers.at("degenerate")[0]});
    EXPECT_EQ(screen(run.output).substr(0, want.size()), want);
}

TEST(FactorProgram, FormulaExampleByteForByte) {
    std::string want = "factoring 10000000000000000000000000000000009\n" + trial + brent + "iterations=    0";
    char field[16];
    for (int blocks = 10; blocks <= 1000; blocks += 10) {
        std::snprintf(field, sizeof field, "%5d", blocks);
        want += std::string(5, '\b') + field;
    }
    want += std::string(16, '\b') + pplus1 + phase1_4000 + "prime=        0";
    for (int p : {2, 233, 547, 877, 1229, 1597}) {  // every 50th prime, where the gcd is taken
        std::snprintf(field, sizeof field, "%8d", p);
        want += std::string(8, '\b') + field;
    }
    want += std::string(15, '\b') + "prime factor     2532184185301\nprime factor     3949159803638574142309\n";
    const auto run = run_factor({"-f", "10#34+9"});
    EXPECT_EQ(run.output, want);
    EXPECT_EQ(run.status, 0);
}

TEST(FactorProgram, GoesOnWhereTheFixedMethodsGiveUp) {
    // Two 23-digit primes (75248749645328390860903 * 122709539373363193981907):
    // 46 digits is past the small sieve, and neither p-1, p+1 nor the eight
    // curves have smooth orders for them; the self-initialising sieve does.
    const std::string n = "9233739407399773856877919817091227228335682021";
    const auto run = run_factor({n});
    EXPECT_EQ(run.status, 0);
    const std::string shown = screen(run.output);
    EXPECT_NE(shown.find("o.k. you asked for it - lenstra's method using 8 curves\n"), std::string::npos);
    EXPECT_EQ(shown.find("finally - the quadratic sieve"), std::string::npos);
    EXPECT_NE(shown.find(further + "now trying the self-initialising quadratic sieve\n"), std::string::npos) << shown;
    EXPECT_TRUE(shown.ends_with(factor_lines("75248749645328390860903", "122709539373363193981907")) ||
                shown.ends_with(factor_lines("122709539373363193981907", "75248749645328390860903")))
        << shown;
}

TEST(FactorProgram, CommandLineAndInputErrors) {
    expect_runs({
        {{}, usage_text, 1},
        {{"12", "13"}, usage_text, 1},
        {{"-f", "1", "2"}, usage_text, 1},
        {{"-f"}, bad_number_text, 1},
        {{"12x"}, bad_number_text, 1},
        {{"0"}, "this number has no prime factorisation\n", 0},
        {{"1"}, "this number has no prime factorisation\n", 0},
        {{"-12"}, "Error - negative number\n", 1},
        {{"--help"}, usage_text.substr(std::string("Incorrect Usage\n").size()), 0},
        {{"--version"}, "factor (KORVEX) " KORVEX_PROGRAM_VERSION "\n", 0},
    });
}

TEST(FactorProgram, Formulas) {
    expect_runs({
        {{"-f", "2+3)7"}, "factoring 5\n" + trial + "this number is prime!\n", 0},
        {{"-f", "(2+3"}, "factoring 5\n" + trial + "this number is prime!\n", 0},
        {{"-f", "2#3*5"},
         "factoring 40\n" + trial + "prime factor     2\nprime factor     2\nprime factor     2\nprime factor     5\n",
         0},
        {{"-f", "1-5"}, "factoring -4\nError - negative number\n", 1},
        {{"-f", "3-2"}, "factoring 1\nthis number has no prime factorisation\n", 0},
        {{"-f", ""}, "Error - invalid number\n", 20},
        {{"-f", "+2"}, "Error - invalid number\n", 20},
        {{"-f", "--2"}, "Error - invalid number\n", 20},
        {{"-f", "2*"}, "Error - invalid number\n", 20},
        {{"-f", "2 3"}, "Error - invalid operator\n", 20},
        {{"-f", "2^3"}, "Error - invalid operator\n", 20},
        {{"-f", "1/0x"}, "Error - invalid operator\n", 20},
        {{"-f", "1/0"}, library_error("divide", {}, "Division by zero attempted\n"), 1},
        {{"-f", "2#-1"}, library_error("power", {}, "Raising integer to negative power\n"), 1},
    });
    // Brackets nest as deep as any real formula needs; deeper ones, up to
    // what a command line holds, are refused instead of exhausting the stack.
    expect_runs({
        {{"-f", std::string(1000, '(') + "7" + std::string(1000, ')')},
         "factoring 7\n" + trial + "this number is prime!\n",
         0},
        {{"-f", std::string(1001, '(') + "7"}, "Error - brackets nested too deeply\n", 20},
        {{"-f", std::string(100000, '(') + "7"}, "Error - brackets nested too deeply\n", 20},
    });
    // A value past 256 bits ends the program with the library's overflow error.
    const auto big = run_factor({"-f", "2#256"});
    EXPECT_NE(big.output.find("Overflow - Number too big\n"), std::string::npos) << big.output;
    EXPECT_EQ(big.status, 1);
}

}  // namespace
