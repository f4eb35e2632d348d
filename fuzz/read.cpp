// Fuzz target for the number readers: cinstr in many text bases and instr in
// the library's own base, in character and byte mode, with and without a
// fixed read_length, under several library set-ups.
//
// Input: byte 0 picks the set-up, byte 1 the reader, the text base and
// whether the length is fixed; the rest is the text. A number read without
// error must fit its number, and in character mode it must be written and
// read back unchanged.
#include <korvex.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

using namespace korvex;

namespace {

struct set_up {
    std::int16_t digits;
    mpword base;
};
// The programs' set-ups and a few more: full and partial bases, tiny and large numbers.
constexpr set_up set_ups[] = {{10, 0}, {-32, 0}, {200, 256}, {0, 10},   {20, 10}, {50, 10},
                              {8, 16}, {30, 60}, {12, 7},    {40, 100}, {2, 0},   {-4, 0}};
constexpr std::int16_t text_bases[] = {10, 16, 2, 8, 60, 256, 3, 7, 32, 36, 61, 100, 255, 10, 16, 10};

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "fault: %s\n", what);
    std::abort();
}

// The state that every read must leave as it found it.
void check_reader_state() {
    if (lib.read_length != 0) fault("read_length left set");
    if (lib.from_string != 0) fault("from_string left set");
    if (lib.trace_depth != 0) fault("routine trace left unbalanced");
}

std::int16_t read_number(bool own_base, bignum x, const char* text) {
    return own_base ? instr(x, text) : cinstr(x, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const set_up& s = set_ups[data[0] % std::size(set_ups)];
    const bool own_base = (data[1] & 0x10) != 0;
    const bool fixed_length = (data[1] & 0x20) != 0;
    korsys(s.digits, s.base);
    lib.soft_errors = 1;
    lib.text_base = text_bases[data[1] & 0x0F];

    std::vector<char> text(data + 2, data + size);
    text.push_back('\0');
    const std::size_t length = text.size() - 1;
    bignum x = korvar(0);
    if (fixed_length && length > 0) lib.read_length = static_cast<std::int16_t>(length);
    const std::int16_t count = read_number(own_base, x, text.data());
    check_reader_state();
    if (lib.err_code == 0) {
        if (numwords(x) > lib.max_words) fault("number read is longer than its number");
        if (count < 0 || static_cast<std::size_t>(count) > length) fault("count beyond the text");

        const mpword base = own_base ? lib.digit_base : static_cast<mpword>(lib.text_base);
        const bool character_mode = base >= 2 && base <= 60;
        if (character_mode) {
            // Every digit written stands for at least one bit of the number.
            std::vector<char> written(static_cast<std::size_t>(lib.max_words + 2) * word_size_bits + 8);
            bignum back = korvar(0);
            if (own_base)
                otstr(x, written.data());
            else
                cotstr(x, written.data());
            read_number(own_base, back, written.data());
            check_reader_state();
            if (lib.err_code != 0) fault("a number written cannot be read back");
            if (std::memcmp(x, back, (static_cast<std::size_t>(numwords(x)) + 1) * sizeof(mpword)) != 0)
                fault("a number written reads back as another");
            std::free(back);
        }
    }
    std::free(x);
    kordone();
    return 0;
}
