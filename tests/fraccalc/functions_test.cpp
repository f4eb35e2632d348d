// The function keys: exact results where the value is rational, mpmath
// references (references.txt, made by make_references.py) otherwise, and the
// errors the library reports through them.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "harness.h"

using fraccalc_test::session;

namespace {

const char* const fraction_form = "f";
const std::string b2 = "ghhuo", b10 = "ghhuuo", hyperbolic = "ghhhuo";

struct exact_case {
    std::string keys;
    const char* display;
};

// The value the display shows, read in full precision.
mpf_class shown_value(const session& s) {
    mpf_class v(0, 256);
    std::string text = s.display();
    if (text.empty() || v.set_str(text, 10) != 0) ADD_FAILURE() << "display \"" << text << "\" is no number";
    return v;
}

}  // namespace

TEST(FraccalcFunctions, RationalResultsAreExact) {
    const exact_case cases[] = {
        {"f4/9v", "2/3"},
        {"f2/3q", "4/9"},
        {"f3/4i", "4/3"},
        {"f8x3=", "2"},
        {"f27/8;x3=", "-3/2"},
        {"f2y10=", "1024"},
        {"f2/3y3=", "8/27"},
        {"f2y3;=", "1/8"},
        {"f4y1/2=", "2"},
        {"0s", "0"},
        {"0k", "1"},
        {"0t", "0"},
        {"0e", "1"},
        {"1l", "0"},
        {"1K", "0"},
        {hyperbolic + "0k", "1"},
        {hyperbolic + "0s", "0"},
        {b10 + "3e", "1000"},
        {b10 + "2;e", ".01"},
        {"f" + b10 + "2;e", "1/100"},
        {b10 + "2.0e", "100"},  // a typed 2.0 is the integer 2
        {b2 + "10e", "1024"},
    };
    for (const exact_case& c : cases) {
        const session s(c.keys);
        EXPECT_EQ(s.display(), c.display) << "keys " << c.keys;
    }
    for (const char* keys : {"f4/9v", "f8x3=", "0k"}) EXPECT_TRUE(session(keys).has("EXACT")) << keys;
    EXPECT_TRUE(session(b10 + "3e").has("EXACT"));
}

TEST(FraccalcFunctions, PiClearsExactAndNeedsThePointForm) {
    const session point("p");
    EXPECT_FALSE(point.has("EXACT"));
    EXPECT_EQ(point.display().substr(0, 20), "3.141592653589793238");
    EXPECT_EQ(point.screen.beeps(), 0);

    // Its fraction is too long for the field: a beep, and the point form.
    const session fraction(std::string(fraction_form) + "p");
    EXPECT_EQ(fraction.display().substr(0, 20), "3.141592653589793238");
    EXPECT_EQ(fraction.screen.beeps(), 1);
    EXPECT_TRUE(fraction.has("POINT"));
}

TEST(FraccalcFunctions, AgreeWithMpmath) {
    std::ifstream references(FRACCALC_REFERENCES);
    ASSERT_TRUE(references) << FRACCALC_REFERENCES;
    std::string line;
    int checked = 0;
    while (std::getline(references, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto tab = line.find('\t');
        const std::string keys = line.substr(0, tab);
        const mpf_class reference(line.substr(tab + 1), 256);
        const session s(keys);
        ASSERT_FALSE(s.has("ERROR")) << "keys " << keys;
        EXPECT_FALSE(s.has("EXACT")) << "keys " << keys;  // every reference is irrational
        // Every digit shown is right: the display, cut off after its last
        // digit, is within one unit of that digit of the true value.
        const std::string shown = s.display();
        const auto point = shown.find('.');
        mpf_class unit(1, 256);
        for (auto d = point == std::string::npos ? 0 : shown.size() - point - 1; d > 0; --d) unit /= 10;
        EXPECT_LT(abs(shown_value(s) - reference), unit)
            << "keys " << keys << " shows " << shown << ", reference " << line.substr(tab + 1);
        ++checked;
    }
    EXPECT_GT(checked, 50);
}

TEST(FraccalcFunctions, LibraryErrorsShowError) {
    const std::string cases[] = {
        "2;v",               // even root of a negative number
        "0l",                // log of zero
        "2;l",               // log of a negative number
        "2S",                // arcsine beyond 1
        "2K",                // arccosine beyond 1
        hyperbolic + "1T",   // artanh 1
        hyperbolic + ".5K",  // arcosh below 1
        "0i",                // reciprocal of zero
        "20000e",            // an exponential that does not fit
        "4;y1/2=",           // square root of a negative number by a power
    };
    for (const std::string& keys : cases) {
        const session s(keys);
        EXPECT_TRUE(s.has("ERROR")) << "keys " << keys;
        EXPECT_EQ(s.status_attr(), fraccalc::attr_status_error) << "keys " << keys;
        EXPECT_FALSE(session(keys + "c").has("ERROR")) << "keys " << keys;
    }
}
