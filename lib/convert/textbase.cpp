// Reading and writing in text_base: the text is read or written in that base
// and the number converted to or from the internal base.
#include "../core/internal.h"

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

// Switches the library's digit base to text_base for one conversion and back
// when it ends, errors included.
class in_text_base {
public:
    in_text_base() : digit_base_(lib.digit_base), word_base_(lib.word_base) {
        fixbase(static_cast<mpword>(lib.text_base));
    }
    ~in_text_base() { fixbase(digit_base_); }
    in_text_base(const in_text_base&) = delete;
    in_text_base& operator=(const in_text_base&) = delete;
    mpword internal_word_base() const { return word_base_; }

private:
    mpword digit_base_, word_base_;
};

// The library is set up and text_base is one that text can be in.
bool text_base_usable() {
    if (!lib.lib_active) {
        liberror(error_not_initialised);
        return false;
    }
    if (lib.text_base < 2 || lib.text_base > 256) {
        liberror(error_base_too_big);
        return false;
    }
    return true;
}

// True when a part of x is longer than max_words words.
bool part_too_long(bignum x) {
    const int numerator = intlen(x);
    return numerator > lib.max_words || numwords(x) - numerator > lib.max_words;
}

}  // namespace

std::int16_t cinnum(bignum x, std::FILE* stream) {
    traced routine(TRACE_CINNUM);
    if (!routine || !text_base_usable()) return 0;
    bignum text = internals.scratch5;
    std::int16_t count;
    mpword text_word_base;
    {
        in_text_base switched;
        text_word_base = lib.word_base;
        {
            size_check_off wide;
            count = innum(text, stream);
        }
        if (lib.err_code != 0) return 0;
        if (part_too_long(text)) {
            liberror(error_overflow);
            return 0;
        }
    }
    cbase(text, text_word_base, x);
    return lib.err_code == 0 ? count : 0;
}

std::int16_t cotnum(bignum x, std::FILE* stream) {
    traced routine(TRACE_COTNUM);
    if (!routine || !text_base_usable()) return 0;
    bignum text = internals.scratch5;
    in_text_base switched;
    {
        size_check_off wide;
        cbase(x, switched.internal_word_base(), text);
    }
    const std::int16_t count = otnum(text, stream);
    numzero(text);
    return count;
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE
