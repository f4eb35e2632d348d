// Reading the plain decimal argument. The library's text reader stops short
// of the numbers' full capacity, so a run of decimal digits is converted here
// word by word, up to the last value that fits; any other text, and a value
// past the capacity, goes to the library reader, which reports it.
#include "factor.h"

#include <vector>

using namespace korvex;

void read_plain_number(bignum x, const char* text) {
    const int capacity = lib.max_words;
    std::vector<mpword> words(capacity, 0);
    bool digits = *text != '\0';
    for (const char* c = text; digits && *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') {
            digits = false;
            break;
        }
        mpword carry = static_cast<mpword>(*c - '0');
        for (mpword& w : words) carry = wordmuladd(w, 10, carry, w);
        digits = carry == 0;
    }
    if (!digits) {
        cinstr(x, text);
        return;
    }
    int length = capacity;
    while (length > 0 && words[length - 1] == 0) --length;
    x[0] = static_cast<mpword>(length);
    for (int i = 0; i < length; ++i) x[i + 1] = words[i];
}
