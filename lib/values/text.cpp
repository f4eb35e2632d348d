// Values as text: reading and writing in any base, decimals correctly
// rounded, and the stream operators.
#include <korvex.hpp>

#include <algorithm>
#include <cctype>
#include <istream>
#include <ostream>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

// The text base (and fraction form) for one conversion, put back after it.
class text_setting {
public:
    explicit text_setting(int base) : base_(lib.text_base), point_(lib.show_point) {
        if (base < 2 || base > 256) detail::raise(error_illegal_base);
        lib.text_base = static_cast<std::int16_t>(base);
        lib.show_point = 0;
    }
    ~text_setting() {
        lib.text_base = base_;
        lib.show_point = point_;
    }
    text_setting(const text_setting&) = delete;
    text_setting& operator=(const text_setting&) = delete;

private:
    std::int16_t base_;
    int point_;
};

// Reads the digits of a whole number in base into x (a fresh number): the
// library reads chunks of digits below 2^14, and x = x * base^k + chunk puts
// them together, so that a number near the capacity reads back in every
// base. Every character counts: a newline or NUL is not taken for the end.
void read_digits(std::string_view digits, int base, integer& x) {
    const text_setting setting(base);
    if (digits.empty()) detail::raise(error_input_format);
    int per_chunk = 0;
    for (long scale = base; scale < 16384; scale *= base) ++per_chunk;
    integer chunk;
    for (std::size_t at = 0; at < digits.size(); at += static_cast<std::size_t>(per_chunk)) {
        const std::string part(digits.substr(at, static_cast<std::size_t>(per_chunk)));
        if (base <= 60 && !std::all_of(part.begin(), part.end(),
                                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
            detail::raise(error_input_format);
        lib.read_length = static_cast<std::int16_t>(part.size());
        cinstr(chunk.data(), part.c_str());
        lib.read_length = 0;
        int part_scale = 1;
        for (std::size_t i = 0; i < part.size(); ++i) part_scale *= base;
        // Both below 2^14: small operands, and numint gives the chunk whole.
        premult(x.data(), static_cast<std::int16_t>(part_scale), x.data());
        incr(x.data(), numint(chunk.data()), x.data());
        detail::check();
    }
}

// A sign (after any spaces) and the digits of a whole number.
integer read_integer(std::string_view text, int base) {
    if (base < 2 || base > 256) detail::raise(error_illegal_base);
    bool negative = false;
    if (base <= 60) {
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            negative = true;
            text.remove_prefix(1);
        }
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    }
    integer x;
    read_digits(text, base, x);
    return negative ? -x : x;
}

// Chunks of digits that both fit the routines' small operands and numint.
int digits_per_chunk(int base) {
    int count = 0;
    for (long scale = base; scale < 16384; scale *= base) ++count;
    return count;
}

// The digits of a small non-negative number in the text base, padded with
// zero digits to `width`.
std::string chunk_text(std::int16_t value, int width, bool byte_mode) {
    integer chunk(value);
    char text[24];
    const int length = cotstr(chunk.data(), text);
    detail::check();
    std::string digits(text, static_cast<std::size_t>(length));
    if (value == 0 && byte_mode) digits = std::string(1, '\0');
    return std::string(static_cast<std::size_t>(width) - digits.size(), byte_mode ? '\0' : '0') + digits;
}

// Text of an integer: the library writes chunks of digits, peeled off from the
// bottom by small divisions, so that a number near the capacity writes in
// every base.
std::string write_integer(const integer& x, int base) {
    const text_setting setting(base);
    const bool byte_mode = base > 60;
    if (byte_mode && x.sign() < 0) detail::raise(error_illegal_base);
    if (x.sign() == 0) return byte_mode ? std::string(1, '\0') : "0";
    const int width = digits_per_chunk(base);
    int scale = 1;
    for (int i = 0; i < width; ++i) scale *= base;
    integer rest = abs(x);
    std::string text;
    while (rest.sign() != 0) {
        const std::int16_t chunk = subdiv(rest.data(), static_cast<std::int16_t>(scale), rest.data());
        detail::check();
        text.insert(0, chunk_text(chunk, width, byte_mode));
    }
    const std::size_t first = text.find_first_not_of(byte_mode ? '\0' : '0');
    text.erase(0, first);
    return x.sign() < 0 ? "-" + text : text;
}

}  // namespace

integer::integer(std::string_view text, int base) { *this = read_integer(text, base); }

std::string integer::to_string(int base) const { return write_integer(*this, base); }

flash::flash(std::string_view text, int base) {
    if (base > 60) detail::raise(error_illegal_base);
    const std::size_t slash = text.find('/'), point = text.find('.');
    if (slash != std::string_view::npos && point != std::string_view::npos) detail::raise(error_input_format);
    if (slash != std::string_view::npos) {
        *this = flash(read_integer(text.substr(0, slash), base), read_integer(text.substr(slash + 1), base));
    } else if (point != std::string_view::npos) {
        // "-1.25" is -125 / base^2; "-.5" and "3." read too.
        std::string digits(text.substr(0, point));
        const std::string_view decimals = text.substr(point + 1);
        digits += decimals;
        *this = flash(read_integer(digits, base), pow(integer(base), static_cast<long>(decimals.size())));
    } else {
        *this = flash(read_integer(text, base));
    }
}

std::string flash::to_string(int base) const {
    if (base > 60) detail::raise(error_illegal_base);
    const integer d = denominator();
    const std::string top = numerator().to_string(base);
    return d == 1 ? top : top + "/" + d.to_string(base);
}

std::string flash::to_decimal(int decimals) const {
    if (decimals < 0) detail::raise(error_illegal_parameter);
    const integer d = denominator();
    const integer n = abs(numerator());
    integer r = n % d;
    std::string digits = (n / d).to_string();
    // Long division one decimal at a time. 10r is formed as r added ten times
    // modulo d, comparing with d - r instead of adding, so that no step goes
    // past d, which may fill the whole capacity.
    for (int i = 0; i < decimals; ++i) {
        integer acc = r;
        char digit = '0';
        for (int k = 1; k < 10; ++k) {
            if (r >= d - acc) {
                acc -= d - r;
                ++digit;
            } else {
                acc += r;
            }
        }
        digits += digit;
        r = std::move(acc);
    }
    // Round to nearest, ties away from zero: up when 2r >= d.
    if (r >= d - r) {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }
    const std::size_t whole = digits.size() - static_cast<std::size_t>(decimals);
    if (decimals > 0) digits.insert(whole, 1, '.');
    const bool zero = std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0' || c == '.'; });
    return sign() < 0 && !zero ? "-" + digits : digits;
}

std::ostream& operator<<(std::ostream& out, const integer& x) {
    const auto field = out.flags() & std::ios_base::basefield;
    const int base = field == std::ios_base::hex ? 16 : field == std::ios_base::oct ? 8 : 10;
    return out << x.to_string(base);
}

std::ostream& operator<<(std::ostream& out, const flash& x) { return out << x.to_string(); }

namespace {

// One word of number text (sign, digits, "/", "."), or failbit.
std::string read_word(std::istream& in) {
    std::string word;
    const std::istream::sentry ready(in);
    if (!ready) return word;
    for (int c = in.peek(); c != std::char_traits<char>::eof(); c = in.peek()) {
        if (!std::isalnum(c) && c != '-' && c != '+' && c != '/' && c != '.') break;
        word += static_cast<char>(in.get());
    }
    if (in.peek() == std::char_traits<char>::eof()) in.setstate(std::ios_base::eofbit);
    if (word.empty()) in.setstate(std::ios_base::failbit);
    return word;
}

// Reads a value of type T from the next word; text that is no number, or
// one that does not fit, sets failbit and leaves x as it was.
template <class T>
std::istream& read_value(std::istream& in, T& x, int base) {
    const std::string word = read_word(in);
    if (word.empty()) return in;
    try {
        x = T(word, base);
    } catch (const error& e) {
        if (e.number() == error_wrong_instance || e.number() == error_not_initialised) throw;
        in.setstate(std::ios_base::failbit);
    }
    return in;
}

}  // namespace

std::istream& operator>>(std::istream& in, integer& x) {
    const auto field = in.flags() & std::ios_base::basefield;
    return read_value(in, x, field == std::ios_base::hex ? 16 : field == std::ios_base::oct ? 8 : 10);
}

std::istream& operator>>(std::istream& in, flash& x) { return read_value(in, x, 10); }

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE
