// Flash values to full precision: pi, e, the square root of 2 and sin 1/3,
// each printed to the decimals that are right.
#include <korvex.hpp>

#include <iostream>

int main() {
    korvex::session s(1024);
    const struct {
        const char* name;
        korvex::flash value;
    } constants[] = {{"pi", korvex::pi()},
                     {"e", korvex::exp(korvex::flash(1))},
                     {"sqrt 2", korvex::sqrt(korvex::flash(2))},
                     {"sin 1/3", korvex::sin(korvex::flash(1, 3))}};
    for (const auto& c : constants) {
        const int decimals = c.value.decimals_right();
        std::cout << c.name << " = " << c.value.to_decimal(decimals) << " (" << decimals << " decimals right)\n";
    }
}
