// Runs the built factor program, on fixture numbers with known factorisations
// among others, and reads back the prime factors it printed.
#ifndef FACTOR_TEST_RUNNER_H
#define FACTOR_TEST_RUNNER_H

#include <unistd.h>

#include "child.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace factor_test {

struct fixture_number {
    std::string kind, n;
    std::vector<std::string> factors;  // with multiplicity, sorted
};

// The fixture lines of `file` beside this header: a kind, the number, then
// its prime factors.
inline std::vector<fixture_number> load_numbers(const std::string& kind,
                                                const std::string& file = "qsieve_numbers.txt") {
    const std::string source = __FILE__;
    std::ifstream in(source.substr(0, source.find_last_of('/') + 1) + file);
    std::vector<fixture_number> numbers;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        fixture_number f;
        words >> f.kind >> f.n;
        for (std::string p; words >> p;) f.factors.push_back(p);
        std::sort(f.factors.begin(), f.factors.end());
        if (f.kind == kind) numbers.push_back(f);
    }
    return numbers;
}

inline void PrintTo(const fixture_number& f, std::ostream* os) { *os << f.kind << " " << f.n; }

// n as a formula of 9-digit pieces, ((a*10#9+b)*10#9+c): literals of the
// formula fit 32 bits, and so the program reads numbers of any length it holds.
inline std::string as_formula(const std::string& n) {
    std::size_t first = n.size() % 9 == 0 ? 9 : n.size() % 9;
    std::string formula = n.substr(0, first);
    for (std::size_t at = first; at < n.size(); at += 9) {
        const std::string piece = n.substr(at, 9);
        const std::size_t nonzero = piece.find_first_not_of('0');
        formula = "(" + formula + "*10#9+" + (nonzero == std::string::npos ? "0" : piece.substr(nonzero)) + ")";
    }
    return formula;
}

// Runs factor with the given arguments; a run that outlives `seconds` is
// killed (status -1), so a method that never ends fails the test instead of
// hanging it.
inline korvex_test::child_result run_factor(const std::vector<std::string>& args, unsigned seconds = 600) {
    return korvex_test::run_in_child([&] {
        alarm(seconds);
        korvex_test::exec_program(FACTOR_PROGRAM, args);
    });
}

// The numbers printed after "prime factor     ", sorted.
inline std::vector<std::string> prime_factors(const std::string& output) {
    static const std::string label = "prime factor     ";
    std::vector<std::string> found;
    for (std::size_t at = output.find(label); at != std::string::npos; at = output.find(label, at)) {
        at += label.size();
        found.push_back(output.substr(at, output.find('\n', at) - at));
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace factor_test

#endif
