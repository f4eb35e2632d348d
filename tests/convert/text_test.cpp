// The text format: the reader's and the writer's cases, streams, the buffer
// limits, and the base being put back after every failure.
#include <gtest/gtest.h>

#include <internal.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "child.h"
#include "oracle.h"
#include "owned_test_number.h"

using namespace korvex;
using namespace korvex_test;

namespace {

class Text : public ::testing::Test {
protected:
    void SetUp() override { restart(20, 0); }
    void restart(std::int16_t digits, mpword base) {
        start_library({digits, base, "text"});
        x = new_number();
        lib.soft_errors = 1;
    }
    // x as "n" or "n/d" in decimal, read through GMP.
    std::string value() {
        if (!isflash(x)) return to_mpz(x).get_str();
        ftop(x, internals.scratch1);
        fbottom(x, internals.scratch2);
        return to_mpz(internals.scratch1).get_str() + "/" + to_mpz(internals.scratch2).get_str();
    }
    void set(const char* decimal) {
        lib.text_base = 10;
        ASSERT_GT(cinstr(x, decimal), 0) << decimal;
    }
    // The internal base is the full base in these tests: check it is back.
    void expect_base_restored() {
        EXPECT_EQ(lib.digit_base, 0u);
        EXPECT_EQ(lib.word_base, 0u);
        EXPECT_EQ(lib.word_digits, 1);
        EXPECT_EQ(lib.size_check, 1);
        EXPECT_EQ(lib.trace_depth, 0);
        EXPECT_EQ(lib.read_length, 0);
        EXPECT_EQ(lib.from_string, 0);
        EXPECT_EQ(lib.to_string, 0);
    }
    owned_number x;
    char out[4096];
};

TEST_F(Text, ReadsEachForm) {
    struct read_case {
        int base;
        const char* text;
        const char* value;  // numerator/denominator as stored, or the error
        int count;
        int error;
    };
    const read_case cases[] = {
        {10, "  -+12", "-12", 6, 0},
        {10, "+-12", "", 0, error_input_format},
        {10, "12.34", "1234/100", 5, 0},
        {10, ".5", "5/10", 2, 0},
        {10, "5.", "5", 2, 0},
        {10, "-.5", "-5/10", 3, 0},
        {10, "/5", "0", 2, 0},
        {10, "5/", "5", 2, 0},
        {10, "-6/4", "-6/4", 4, 0},
        {10, "1/2/3", "", 0, error_input_format},
        {10, "1.5/2", "", 0, error_input_format},
        {10, "1/2.5", "", 0, error_input_format},
        {10, "1..5", "", 0, error_input_format},
        {10, "3/-6", "", 0, error_input_format},
        {10, "12 ", "", 0, error_input_format},
        {10, "1 2", "", 0, error_input_format},
        {10, "1A", "", 0, error_input_format},
        {10, "1/0", "", 0, error_flash_overflow},
        {10, "-0", "0", 2, 0},
        {10, "007", "7", 3, 0},
        {10, "", "0", 0, 0},
        {10, "   ", "0", 3, 0},
        {10, "-", "0", 1, 0},
        {10, "12\n34", "12", 2, 0},
        {16, "FF", "255", 2, 0},
        {16, "ff", "", 0, error_input_format},
        {16, "G", "", 0, error_input_format},
        {36, "Z", "35", 1, 0},
        {37, "a", "36", 1, 0},
        {60, "x", "59", 1, 0},
        {60, "y", "", 0, error_input_format},
        {2, "-101/11", "-5/3", 7, 0},
        {256, "AB", "16706", 2, 0},
        {256, "-1", "11569", 2, 0},  // no sign in byte mode: "-" is the byte 45
        {256, "A\nB", "4262466", 3, 0},
        {100, "d", "", 0, error_input_format},  // the byte 100 is not below the base
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "base " << c.base << " text \"" << c.text << "\"");
        lib.text_base = static_cast<std::int16_t>(c.base);
        intset(99, x);
        EXPECT_EQ(cinstr(x, c.text), c.count);
        EXPECT_EQ(lib.err_code, c.error);
        if (c.error == 0) {
            EXPECT_EQ(value(), c.value);
        }
        lib.err_code = 0;
        expect_base_restored();
    }
}

TEST_F(Text, WritesEachForm) {
    struct write_case {
        int base;
        bool point;
        const char* decimal;  // the value, read in base 10
        const char* text;
    };
    const write_case cases[] = {
        {10, false, "0", "0"},          {16, false, "-255", "-FF"},   {10, false, "1/3", "1/3"},
        {10, false, "-22/7", "-22/7"},  {10, true, "3/4", ".75"},     {10, true, "3/2", "1.5"},
        {10, true, "-3/2", "-1.5"},     {10, true, "4/2", "2.0"},     {10, true, "1/8", ".125"},
        {10, true, "201/200", "1.005"}, {10, true, "12.34", "12.34"}, {10, true, "5", "5"},
        {16, true, "1/16", ".1"},       {2, true, "-3/4", "-.11"},    {60, false, "3599/60", "xx/10"},
        {256, false, "16706", "AB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "base " << c.base << " value " << c.decimal);
        set(c.decimal);
        lib.text_base = static_cast<std::int16_t>(c.base);
        lib.show_point = c.point;
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(cotstr(x, out), static_cast<int>(std::strlen(c.text)));
        EXPECT_STREQ(out, c.text);
        EXPECT_EQ(lib.err_code, 0);
        expect_base_restored();
    }
}

TEST_F(Text, PointFormKeepsTheWordsOfPrecision) {
    // Ten words in base 10^4 (16-bit) or 10^9 (32-bit) after the point.
    restart(10, 0);
    set("-1/3");
    lib.show_point = 1;
    const std::string thirds(word_size_bits == 16 ? 40 : 90, '3');
    EXPECT_EQ(cotstr(x, out), static_cast<int>(thirds.size()) + 2);
    EXPECT_EQ(std::string(out), "-." + thirds);
}

TEST_F(Text, PointFormOfALongIntegerPartKeepsEveryDigit) {
    // A numerator that fills all but one word: in the text base it takes more
    // words than the number has, which leaves no room for a full word of
    // fraction digits. The integer part must still come out whole.
    restart(10, 0);
    const int k = word_size_bits == 16 ? 43 : 86;
    mpz_class numerator;
    mpz_ui_pow_ui(numerator.get_mpz_t(), 10, k);
    from_mpz(numerator, internals.scratch1);
    intset(3, internals.scratch2);
    fpack(internals.scratch1, internals.scratch2, x);
    ASSERT_EQ(lib.err_code, 0);
    lib.show_point = 1;
    ASSERT_GT(cotstr(x, out), 0);
    const std::string text(out);
    ASSERT_GT(text.size(), static_cast<std::size_t>(k + 1));
    EXPECT_EQ(text.substr(0, k + 1), std::string(k, '3') + ".");
    EXPECT_EQ(text.find_first_not_of('3', k + 1), std::string::npos) << text;
}

TEST_F(Text, StreamsReadLinesAndWriteThem) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs("  -12/5\n\nFF\n123456", file);
    std::rewind(file);
    EXPECT_EQ(cinnum(x, file), 7);
    EXPECT_EQ(value(), "-12/5");
    EXPECT_EQ(cinnum(x, file), 0);  // the empty line
    EXPECT_EQ(value(), "0");
    lib.text_base = 16;
    EXPECT_EQ(cinnum(x, file), 2);
    EXPECT_EQ(value(), "255");
    lib.text_base = 10;
    lib.read_length = 4;
    EXPECT_EQ(cinnum(x, file), 4);
    EXPECT_EQ(value(), "1234");
    EXPECT_EQ(lib.read_length, 0);
    lib.read_length = 5;  // only two characters are left
    EXPECT_EQ(cinnum(x, file), 2);
    EXPECT_EQ(value(), "56");
    EXPECT_EQ(lib.err_code, 0);

    std::fclose(file);

    file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    set("-12/5");
    EXPECT_EQ(cotnum(x, file), 5);
    lib.text_base = 256;
    set("16706");
    lib.text_base = 256;
    EXPECT_EQ(cotnum(x, file), 2);  // bytes, and no newline
    std::fputc('|', file);
    std::rewind(file);
    char line[64] = {};
    ASSERT_NE(std::fgets(line, sizeof line, file), nullptr);
    EXPECT_STREQ(line, "-12/5\n");
    ASSERT_NE(std::fgets(line, sizeof line, file), nullptr);
    EXPECT_STREQ(line, "AB|");
    std::fclose(file);
    expect_base_restored();
}

TEST_F(Text, FixedReadLengthTakesThatManyCharacters) {
    lib.read_length = 3;
    EXPECT_EQ(cinstr(x, "12345"), 3);
    EXPECT_EQ(value(), "123");
    EXPECT_EQ(lib.read_length, 0);
    lib.read_length = 2;
    EXPECT_EQ(cinstr(x, "7/"), 2);  // a "/" at the end is dropped
    EXPECT_EQ(value(), "7");
    lib.read_length = 2;
    EXPECT_EQ(cinstr(x, "1z"), 0);
    EXPECT_EQ(lib.err_code, error_input_format);
    EXPECT_EQ(lib.read_length, 0);
    lib.err_code = 0;
    expect_base_restored();
}

TEST_F(Text, DigitBaseRoutinesUseTheBaseOfTheLibrary) {
    restart(20, 16);
    EXPECT_EQ(instr(x, "-1F/A"), 5);
    EXPECT_EQ(value(), "-31/10");
    EXPECT_EQ(otstr(x, out), 5);
    EXPECT_STREQ(out, "-1F/A");
    // The full base has no digits to write.
    restart(20, 0);
    EXPECT_EQ(otstr(x, out), 0);
    EXPECT_EQ(lib.err_code, error_base_too_big);
    lib.err_code = 0;
    EXPECT_EQ(instr(x, "1"), 0);
    EXPECT_EQ(lib.err_code, error_base_too_big);
}

TEST_F(Text, ReadingStopsAtTheBufferBoundary) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const std::string fits = std::string(1022, ' ') + "7";  // 1023 characters
    std::fputs((fits + "\n" + " " + fits + "\n8\n").c_str(), file);
    std::rewind(file);
    EXPECT_EQ(cinnum(x, file), 1023);
    EXPECT_EQ(value(), "7");
    EXPECT_EQ(cinnum(x, file), 0);
    EXPECT_EQ(lib.err_code, error_buffer_overflow);
    expect_base_restored();
    std::fclose(file);
    lib.err_code = 0;

    // The text buffer itself as the string: it must hold its NUL.
    std::memcpy(lib.text_buf, fits.c_str(), fits.size() + 1);
    EXPECT_EQ(cinstr(x, lib.text_buf), 1023);
    std::memset(lib.text_buf, ' ', sizeof lib.text_buf);
    EXPECT_EQ(cinstr(x, lib.text_buf), 0);
    EXPECT_EQ(lib.err_code, error_buffer_overflow);
    lib.err_code = 0;
    lib.read_length = 1024;
    EXPECT_EQ(cinstr(x, lib.text_buf), 0);
    EXPECT_EQ(lib.err_code, error_buffer_overflow);
    lib.err_code = 0;
    expect_base_restored();
}

TEST_F(Text, WritingStopsAtTheBufferBoundary) {
    restart(-254, 0);  // room for 2^1021
    lib.text_base = 2;
    struct limit_case {
        int exponent;
        bool negative;
        int count;
        int error;
    };
    const limit_case cases[] = {
        {1020, false, 1021, 0},                      // 1021 digits fit
        {1021, false, 1021, error_buffer_overflow},  // the 1022nd does not
        {1019, true, 1021, 0},
        {1020, true, 1021, error_buffer_overflow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "2^" << c.exponent << (c.negative ? " negative" : ""));
        mpz_class v = 1;
        v <<= c.exponent;
        from_mpz(c.negative ? mpz_class(-v) : v, x);
        EXPECT_EQ(cotstr(x, lib.text_buf), c.count);
        EXPECT_EQ(lib.err_code, c.error);
        EXPECT_EQ(std::strlen(lib.text_buf), static_cast<std::size_t>(c.count));
        lib.err_code = 0;
        expect_base_restored();
        // A caller's string is the caller's to size.
        EXPECT_EQ(cotstr(x, out), static_cast<int>(c.exponent + 1 + c.negative));
    }
}

TEST_F(Text, TextBaseReadingIsBoundedByTheSize) {
    // Ten words of the text base: 40 decimal digits in 16-bit words, 90 in 32-bit.
    restart(10, 0);
    const int most = word_size_bits == 16 ? 40 : 90;
    const std::string nines(most, '9');
    EXPECT_EQ(cinstr(x, nines.c_str()), most);
    EXPECT_EQ(to_mpz(x), mpz_class(nines));
    for (const std::string& text : {nines + "9", "1/" + nines + "9", "-" + nines + "9/7"}) {
        SCOPED_TRACE(text);
        intset(5, x);
        EXPECT_EQ(cinstr(x, text.c_str()), 0);
        EXPECT_EQ(lib.err_code, error_overflow);
        EXPECT_EQ(to_mpz(x), 5);
        lib.err_code = 0;
        expect_base_restored();
    }
    // Parts that fit on their own but not together in one number.
    EXPECT_EQ(cinstr(x, (nines + "/" + nines).c_str()), 0);
    EXPECT_EQ(lib.err_code, error_overflow);
    lib.err_code = 0;
    expect_base_restored();
}

TEST_F(Text, AFractionTooLongAsAWholeIsRefusedInEveryPath) {
    // Each part of these texts fits a number on its own, but not both
    // together. The readers must refuse them before anything is copied: the
    // number under test sits in a buffer with guard words after its last word.
    enum reader { text_base_reader, digit_base_reader };
    struct path_case {
        const char* path;
        std::int16_t digits;
        mpword base;
        int text_base;
        reader read;
        bool point;  // "ddd.d" rather than "ddd/ddd"
    };
    const path_case cases[] = {
        {"text base is the internal base", 20, 10, 10, text_base_reader, false},
        {"text base is the internal base, point form", 0, 10, 10, text_base_reader, true},
        {"hexadecimal text on the full base", 10, 0, 16, text_base_reader, false},
        {"hexadecimal text on the full base, point form", -32, 0, 16, text_base_reader, true},
        {"bases 8 and 32 share a word base", 20, 8, 32, text_base_reader, false},
        {"decimal text converted to the full base", 10, 0, 10, text_base_reader, false},
        {"byte text on the full base", 10, 0, 256, text_base_reader, false},
        {"digit base reader", 0, 10, 10, digit_base_reader, true},
        {"digit base reader", 20, 10, 10, digit_base_reader, false},
    };
    constexpr int guards = 32;
    constexpr mpword guard = 0x5A5A;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << ", korsys(" << c.digits << ", " << c.base << ")");
        restart(c.digits, c.base);
        const int reading_base = c.read == text_base_reader ? c.text_base : static_cast<int>(lib.digit_base);
        lib.text_base = static_cast<std::int16_t>(reading_base);
        const mpword saved = lib.digit_base;
        fixbase(static_cast<mpword>(reading_base));
        const int part_digits = lib.max_words * lib.word_digits;  // a part of max_words words
        fixbase(saved);
        const char top = reading_base > 60   ? 'A'
                         : reading_base > 36 ? 'x'
                         : reading_base > 10 ? static_cast<char>('A' + reading_base - 11)
                                             : static_cast<char>('0' + reading_base - 1);
        const std::string part(static_cast<std::size_t>(part_digits), top);
        // In byte mode there is no "/": the text is one part a byte too long.
        const std::string text = reading_base > 60 ? part + top
                                 : c.point         ? part.substr(1) + "." + top
                                                   : part + "/" + part;

        std::vector<mpword> memory(static_cast<std::size_t>(lib.max_words) + 1 + guards, guard);
        std::fill_n(memory.begin(), lib.max_words + 1, mpword{0});
        bignum number = memory.data();
        intset(5, number);
        const auto count = c.read == text_base_reader ? cinstr(number, text.c_str()) : instr(number, text.c_str());
        EXPECT_EQ(count, 0);
        EXPECT_EQ(lib.err_code, error_overflow);
        // The digit-base reader builds the number in place, as with any input
        // error; the text-base reader leaves it as it was.
        if (c.read == text_base_reader) {
            EXPECT_EQ(to_mpz(number), 5);
        }
        EXPECT_EQ(std::count(memory.end() - guards, memory.end(), guard), guards) << "written past the number";
        lib.err_code = 0;
        EXPECT_EQ(lib.digit_base, saved);
        EXPECT_EQ(lib.size_check, 1);
        EXPECT_EQ(lib.trace_depth, 0);
    }
}

TEST_F(Text, UnusableBasesAndAnInactiveLibraryAreRefused) {
    for (int base : {0, 1, -10, 257}) {
        SCOPED_TRACE(base);
        lib.text_base = static_cast<std::int16_t>(base);
        EXPECT_EQ(cinstr(x, "1"), 0);
        EXPECT_EQ(lib.err_code, error_base_too_big);
        lib.err_code = 0;
        EXPECT_EQ(cotstr(x, out), 0);
        EXPECT_EQ(lib.err_code, error_base_too_big);
        lib.err_code = 0;
        expect_base_restored();
    }
    lib.text_base = 10;
    kordone();
    for (auto read : {cinstr, instr}) {
        EXPECT_EQ(read(x, "1"), 0);
        EXPECT_EQ(lib.err_code, error_not_initialised);
        lib.err_code = 0;
    }
    EXPECT_EQ(otnum(x, stdout), 0);
    EXPECT_EQ(lib.err_code, error_not_initialised);
}

TEST_F(Text, FailuresAreReportedFromTheReader) {
    lib.soft_errors = 0;
    const auto result = run_in_child([&] { cinstr(x, "12z"); });
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output,
              "\nKORVEX error from routine innum\n"
              "              called from cinnum\n"
              "              called from cinstr\n"
              "              called from your program\n"
              "Input format error\n");
}

}  // namespace

namespace {

TEST_F(Text, AFailedReadLeavesTheDigitsReadSoFar) {
    // Digits are taken from the end of the text: a failure leaves x holding
    // those after the failing place, across word boundaries, and after a "/"
    // only those of the numerator.
    // 36 digits fill whole words in both builds (four or nine digits a word).
    restart(36, 10);
    const std::string most = "123456789012345678901234567890123456";
    struct failed_read {
        std::string text;
        int error;
        std::string left;
    };
    const failed_read cases[] = {
        {"12x345", error_input_format, "345"},   {"x1234567890123", error_input_format, "1234567890123"},
        {"9x1/45", error_input_format, "1"},     {"1/2/3", error_input_format, "2"},
        {"9" + most, error_overflow, most},      {"5." + most, error_overflow, most},
        {"x." + most, error_input_format, most},
    };
    for (const failed_read& c : cases) {
        SCOPED_TRACE(c.text);
        intset(77, x);
        EXPECT_EQ(instr(x, c.text.c_str()), 0);
        EXPECT_EQ(lib.err_code, c.error);
        lib.err_code = 0;
        EXPECT_EQ(to_mpz(x), mpz_class(c.left));
        EXPECT_EQ(lib.read_length, 0);
        EXPECT_EQ(lib.trace_depth, 0);
    }
}

}  // namespace
