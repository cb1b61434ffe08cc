#include <gtest/gtest.h>

#include <limits>
#include <locale>
#include <ostream>
#include <string>

#include "page/number_text.h"

namespace tramkel {
namespace {

struct NumberCase {
    double value;
    const char* text;
};

void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << c.text;
}

class NumberTextTest : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextTest, WritesFifteenSignificantDigits) {
    EXPECT_EQ(numberText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberTextTest,
    testing::Values(
        NumberCase{7, "7"}, NumberCase{-0.5, "-0.5"}, NumberCase{0, "0"}, NumberCase{-0.0, "0"},
        NumberCase{50.5, "50.5"}, NumberCase{100, "100"}, NumberCase{-73.25, "-73.25"},
        NumberCase{1e-4, "0.0001"}, NumberCase{0.00123, "0.00123"}, NumberCase{5e-5, "5E-5"},
        NumberCase{1.0 / 3, "0.333333333333333"}, NumberCase{2.0 / 3, "0.666666666666667"},
        NumberCase{0.1 + 0.2, "0.3"}, NumberCase{46.13333333333333, "46.1333333333333"},
        // The sixteenth digit of the exact value decides: 5 rounds up, even exactly halfway.
        NumberCase{50.00006103515625, "50.0000610351563"},
        NumberCase{999999999999999, "999999999999999"}, NumberCase{1e15, "1E15"},
        NumberCase{999999999999999.5, "1E15"},
        NumberCase{123456789012345678.0, "1.23456789012346E17"}, NumberCase{-1.5e-7, "-1.5E-7"},
        NumberCase{1e100, "1E100"},
        NumberCase{std::numeric_limits<double>::max(), "1.79769313486232E308"},
        NumberCase{std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"}));

TEST(NumberText, WritesNonFiniteValuesAsScriptNames) {
    EXPECT_EQ(numberText(std::numeric_limits<double>::infinity()), "Infinity");
    EXPECT_EQ(numberText(-std::numeric_limits<double>::infinity()), "-Infinity");
    EXPECT_EQ(numberText(std::numeric_limits<double>::quiet_NaN()), "NaN");
}

TEST(NumberText, AppendsToWhatIsThere) {
    std::string text = " var lat=";
    appendNumberText(text, 50.5);
    EXPECT_EQ(text, " var lat=50.5");
}

struct CommaDecimalPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(NumberText, KeepsThePointUnderACommaLocale) {
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimalPoint));
    const std::string text = numberText(50.5);
    std::locale::global(previous);
    EXPECT_EQ(text, "50.5");
}

}  // namespace
}  // namespace tramkel
