// A number a program allocated with korvar and owns: it is released when its
// owner goes, on every way out, so that no program keeps a list of numbers to
// free. It converts to the plain handle that the library's routines take.
#ifndef KORVEX_OWNED_NUMBER_H
#define KORVEX_OWNED_NUMBER_H

#include <korvex.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace korvex_apps {

class owned_number {
public:
    owned_number() = default;  // holds no number yet
    explicit owned_number(korvex::bignum words) : words_(words) {}

    operator korvex::bignum() const noexcept { return words_.get(); }

private:
    // The words in use are wiped before they go back to the heap: enrol's
    // numbers are secret primes and keys. The stores are volatile so that
    // the compiler keeps them although nothing reads them again.
    struct release {
        void operator()(korvex::mpword* words) const noexcept {
            volatile korvex::mpword* w = words;
            for (int i = korvex::numwords(words); i >= 0; --i) w[i] = 0;
            std::free(words);
        }
    };
    std::unique_ptr<korvex::mpword, release> words_;
};

// A new number of the library's current size, set to `initial`.
inline owned_number new_number(std::int16_t initial = 0) { return owned_number(korvex::korvar(initial)); }

}  // namespace korvex_apps

#endif
