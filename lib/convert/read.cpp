// Reading numbers from text in digit_base: a line of a stream, or the caller's
// string. Bases up to 60 use characters with a sign and "/" or "." forms;
// bases 61 to 256 take every byte as one digit.
#include "../core/internal.h"

#include <array>
#include <cstring>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

constexpr int buffer_size = static_cast<int>(sizeof lib.text_buf);
// Counts and digit positions are 16-bit: no text may be longer.
constexpr int longest_text = 32767;

bool byte_mode() { return lib.digit_base > 60; }

// Value of each character as a digit, or -1: 0-9, A-Z for 10 to 35, a-z for 36 to 61.
constexpr auto character_values = [] {
    std::array<std::int8_t, 256> values{};
    for (int c = 0; c < 256; ++c) {
        values[c] = c >= '0' && c <= '9'   ? static_cast<std::int8_t>(c - '0')
                    : c >= 'A' && c <= 'Z' ? static_cast<std::int8_t>(c - 'A' + 10)
                    : c >= 'a' && c <= 'z' ? static_cast<std::int8_t>(c - 'a' + 36)
                                           : std::int8_t{-1};
    }
    return values;
}();

// read_length is a per-call setting: whatever happens, the next read starts
// measuring afresh.
struct read_length_reset {
    ~read_length_reset() { lib.read_length = 0; }
};

// Reads one line of the stream into text_buf and ends it with a NUL. The line
// ends at a NUL, at end of stream or, in character mode, before a newline; in
// byte mode a newline is a digit and ends the line after it.
bool read_line(std::FILE* stream) {
    int n = 0;
    for (;;) {
        const int c = std::fgetc(stream);
        if (c == EOF || c == '\0' || (c == '\n' && !byte_mode())) break;
        if (n == buffer_size - 1) {  // no room left for the NUL
            liberror(error_buffer_overflow);
            return false;
        }
        lib.text_buf[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    lib.text_buf[n] = '\0';
    return true;
}

// Reads read_length characters of the stream into text_buf, fewer at end of stream.
void read_fixed(std::FILE* stream) {
    int n = 0;
    for (int c; n < lib.read_length && (c = std::fgetc(stream)) != EOF; ++n) lib.text_buf[n] = static_cast<char>(c);
    lib.read_length = static_cast<std::int16_t>(n);
}

// Length of the text at read_ptr: up to a NUL, or in character mode a newline.
// Text in text_buf must fit the buffer.
bool measure() {
    const int limit = lib.read_ptr == lib.text_buf ? buffer_size : longest_text + 1;
    int n = 0;
    for (; n < limit; ++n) {
        const char c = lib.read_ptr[n];
        if (c == '\0' || (c == '\n' && !byte_mode())) break;
    }
    if (n == limit) {
        liberror(error_buffer_overflow);
        return false;
    }
    lib.read_length = static_cast<std::int16_t>(n);
    return true;
}

// Puts the text to be read at read_ptr and its length in read_length.
bool take_text(std::FILE* stream) {
    if (!lib.from_string) {
        assert(stream != nullptr);
        lib.read_ptr = lib.text_buf;
    }
    if (lib.read_length > 0) {
        if (lib.read_ptr == lib.text_buf && lib.read_length >= buffer_size) {
            liberror(error_buffer_overflow);
            return false;
        }
        if (!lib.from_string) read_fixed(stream);
        return true;
    }
    if (!lib.from_string && !read_line(stream)) return false;
    return measure();
}

// Digits gathered into words of the internal base as they are read from the
// least significant end, with the same effect on x as setting them one by one
// with putdig: after any digit, x holds the digits read so far.
class digit_packer {
public:
    explicit digit_packer(bignum x)
        : x_(x), per_word_(lib.word_digits), most_words_(lib.size_check ? lib.max_words : 2 * lib.max_words) {
        mpword scale = 1;
        for (int k = 0; k < per_word_; ++k, scale = static_cast<mpword>(scale * lib.digit_base)) place_[k] = scale;
    }

    // Adds the digit at the next position; false (with the error putdig
    // reports) when that position is beyond the allowed length.
    bool add(mpword value) {
        if (slot_ == 0 && word_ == most_words_) {
            flush();
            putdig(static_cast<std::int16_t>(value), x_, static_cast<std::int16_t>(position()));
            return false;
        }
        partial_ = static_cast<mpword>(partial_ + value * place_[slot_]);
        if (++slot_ == per_word_) {
            x_[++word_] = partial_;
            partial_ = 0;
            slot_ = 0;
        }
        return true;
    }

    // A whole word of digits fits at the next position.
    bool takes_word() const { return slot_ == 0 && word_ < most_words_; }
    int digits_per_word() const { return per_word_; }
    // Adds a whole word of digits; takes_word() must hold.
    void add_word(mpword w) { x_[++word_] = w; }

    // Digits read since the start or the last restart.
    int position() const { return word_ * per_word_ + slot_ + 1; }

    // Makes x the number read so far.
    void flush() {
        int length = word_;
        if (slot_ != 0) x_[length = word_ + 1] = partial_;
        if (length > intlen(x_)) set_length(x_, length, is_negative(x_));
        trimlen(x_);
    }

    // Starts a new number at position 1 (x has been cleared).
    void restart() {
        word_ = slot_ = 0;
        partial_ = 0;
    }

private:
    bignum x_;
    int per_word_;
    // Words a digit may reach: putdig's limit.
    int most_words_;
    mpword place_[word_size_bits] = {};
    mpword partial_ = 0;
    int word_ = 0, slot_ = 0;
};

// x = the digits of text[begin, end), least significant last, with at most one
// "/" or "." among them in character mode. Returns false on an error.
bool read_digits(const char* text, int begin, int end, bignum x) {
    const bool characters = !byte_mode();
    bignum denominator = internals.scratch0;
    const mpword base = lib.digit_base;
    bool separated = false, point_failed = false;
    digit_packer digits(x);
    const int per_word = digits.digits_per_word();
    const auto digit_value = [&](char c) {
        return characters ? character_values[static_cast<unsigned char>(c)] : static_cast<unsigned char>(c);
    };
    for (int k = end - 1; k >= begin; --k) {
        // Most of the text goes a word of digits at a time; a separator, a
        // bad character or the end of the room falls to the one-by-one path.
        if (!point_failed && k + 1 - begin >= per_word && digits.takes_word()) {
            mpword word = 0;
            int i = k + 1 - per_word;
            for (int value; i <= k && (value = digit_value(text[i])) >= 0 && static_cast<mpword>(value) < base; ++i)
                word = static_cast<mpword>(word * base + static_cast<mpword>(value));
            if (i > k) {
                digits.add_word(word);
                k -= per_word - 1;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(text[k]);
        if (characters && !separated && (c == '/' || c == '.')) {
            digits.flush();
            if (c == '/') {
                numcopy(x, denominator);
                numzero(x);
                digits.restart();
            } else {
                numzero(denominator);
                putdig(1, denominator, static_cast<std::int16_t>(digits.position()));
                point_failed = lib.err_code != 0;
            }
            separated = true;
            continue;
        }
        const int value = digit_value(static_cast<char>(c));
        if (value < 0 || static_cast<mpword>(value) >= base) {
            digits.flush();
            liberror(error_input_format);
            return false;
        }
        // A point past the allowed length has failed already: the next
        // character is still checked, as a digit is.
        if (point_failed || !digits.add(static_cast<mpword>(value))) return false;
    }
    digits.flush();
    if (lib.err_code != 0) return false;
    if (separated) {
        trimlen(denominator);
        // Each part was bounded digit by digit; a fraction too long as a whole
        // is a number too big like any other.
        if (!ffits(x, denominator, static_cast<std::int16_t>(flash_limit()))) {
            liberror(error_overflow);
            return false;
        }
        fpack(x, denominator, x);
    }
    return lib.err_code == 0;
}

// Makes the caller's string the text for one read.
class reading_string {
public:
    explicit reading_string(const char* text) {
        assert(text != nullptr);
        lib.read_ptr = text;
        lib.from_string = 1;
    }
    ~reading_string() { lib.from_string = 0; }
    reading_string(const reading_string&) = delete;
    reading_string& operator=(const reading_string&) = delete;
};

}  // namespace

std::int16_t innum(bignum x, std::FILE* stream) {
    traced routine(TRACE_INNUM);
    if (!routine) return 0;
    read_length_reset reset;
    if (!lib.lib_active) {
        liberror(error_not_initialised);
        return 0;
    }
    if (lib.digit_base == 0 || lib.digit_base > 256) {
        liberror(error_base_too_big);
        return 0;
    }
    numzero(x);
    if (!take_text(stream)) return 0;

    const char* text = lib.read_ptr;
    const int count = lib.read_length;
    int begin = 0, end = count;
    bool negative = false;
    if (!byte_mode() && count > 0) {
        if (text[end - 1] == '/') --end;
        while (begin < end && text[begin] == ' ') ++begin;
        if (begin < end && text[begin] == '-') {
            negative = true;
            ++begin;
        }
        if (begin < end && text[begin] == '+') ++begin;
    }
    if (!read_digits(text, begin, end, x)) return 0;
    if (negative) setsign(-1, x);  // a fraction's sign lives in the length word as well
    return static_cast<std::int16_t>(count);
}

std::int16_t instr(bignum x, const char* text) {
    traced routine(TRACE_INSTR);
    if (!routine) return 0;
    reading_string source(text);
    return innum(x, nullptr);
}

std::int16_t cinstr(bignum x, const char* text) {
    traced routine(TRACE_CINSTR);
    if (!routine) return 0;
    reading_string source(text);
    return cinnum(x, nullptr);
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE
