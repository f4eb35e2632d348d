// Key timing of the calculator: drives it headless on the in-memory screen
// through every function key, in radians and degrees, with the hyperbolic
// setting and the three log bases, on typed fractions and on long results,
// and prints the slowest keys. A key's time runs from its arrival to the next
// key read, so the redraw is included. Each key's time is the median of a few
// runs of its sequence.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "calc.h"
#include "grid.h"

namespace {

struct setting_keys {
    const char* name;
    const char* keys;  // SET, moves and steps, then "o" to leave
};

// Settings start as radians, base e, no HYP, decimal; CLR keeps them.
constexpr setting_keys settings[] = {
    {"RAD", ""},     {"DEG", "ghuo"},   {"HYP RAD", "ghhhuo"}, {"HYP DEG", "ghhhujjuo"},
    {"B2", "ghhuo"}, {"B10", "ghhuuo"}, {"FRACT", "f"},
};

// Values to apply each key to: typed fractions and long (rounded) results.
constexpr const char* operands[] = {"3/7",
                                    ".5",
                                    "22/7",
                                    "2v",
                                    "1d7=",
                                    "p",
                                    "2vi",
                                    "3vd7=",
                                    "123456789/1000",
                                    "1234567890123456789012345678901234567",
                                    "1/1234567890123456789012345678901234"};

// One-operand keys, and two-operand keys with their right operand.
constexpr const char* unary_keys[] = {"s", "k", "t", "S", "K", "T", "e", "l", "q", "v", "i", ";", "f"};
constexpr const char* binary_keys[] = {"y3=", "y2v=", "x3=", "x2v=", "%2v=", "d3/7=", "*2v=", "+2v=", "-1d3="};

struct key_run {
    std::string setting, before;
    char key;
    std::vector<double> micros;
};

constexpr int repeats = 5;

void measure(const char* setting_name, const std::string& prefix, const std::string& body, std::vector<key_run>& runs) {
    const std::string keys = prefix + body;
    const std::size_t first = runs.size();
    for (char k : body) runs.push_back(key_run{setting_name, "", k, {}});
    for (std::size_t i = 0; i < body.size(); ++i) runs[first + i].before = body.substr(0, i);
    for (int r = 0; r < repeats; ++r) {
        fraccalc::grid_device device(80);
        device.feed(keys);
        fraccalc::run_calculator(device);
        const auto& times = device.key_times();
        for (std::size_t i = 0; i < body.size(); ++i) {
            const auto taken = times[prefix.size() + i];
            runs[first + i].micros.push_back(std::chrono::duration<double, std::micro>(taken).count());
        }
    }
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    std::vector<key_run> runs;
    for (const setting_keys& s : settings)
        for (const char* operand : operands) {
            for (const char* key : unary_keys) measure(s.name, s.keys, std::string(operand) + key + "c", runs);
            for (const char* key : binary_keys) measure(s.name, s.keys, std::string(operand) + key + "c", runs);
        }

    std::vector<std::pair<double, const key_run*>> ranked;
    ranked.reserve(runs.size());
    for (const key_run& r : runs) ranked.emplace_back(median(r.micros), &r);
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    std::printf("%zu keys timed (median of %d runs each, redraw included)\n\n", runs.size(), repeats);
    std::printf("%10s  %-8s  %-40s  %s\n", "us", "settings", "keys before", "key");
    for (std::size_t i = 0; i < ranked.size() && i < 20; ++i) {
        const key_run& r = *ranked[i].second;
        std::printf("%10.1f  %-8s  %-40s  %c\n", ranked[i].first, r.setting.c_str(), r.before.c_str(), r.key);
    }
    std::printf("\nslowest key: %.1f us\n", ranked.front().first);
}
