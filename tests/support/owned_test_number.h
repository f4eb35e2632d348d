// A number from korvar that the test owns: it is freed when it goes out of
// scope, on every exit from the test, and converts to the bignum that the
// library's routines take.
#ifndef KORVEX_TEST_OWNED_NUMBER_H
#define KORVEX_TEST_OWNED_NUMBER_H

#include <korvex.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace korvex_test {

class owned_number {
public:
    owned_number() = default;  // holds no number
    explicit owned_number(korvex::bignum n) : n_(n) {}
    operator korvex::bignum() const { return n_.get(); }

private:
    struct release {
        void operator()(korvex::mpword* n) const { std::free(n); }
    };
    std::unique_ptr<korvex::mpword, release> n_;
};

// A new number of the current capacity, set to `initial`.
inline owned_number new_number(std::int16_t initial = 0) { return owned_number(korvex::korvar(initial)); }

}  // namespace korvex_test

#endif
