#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <locale>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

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

/// Sets a C locale whose decimal separator is a comma, as a program or a library it loads may
/// set one, together with a C++ global locale that writes a comma too, and puts both back.
/// Which comma locale exists depends on the machine; found() tells whether one did.
class CommaLocales {
  public:
    CommaLocales() : previousC_(std::setlocale(LC_ALL, nullptr)) {
        // The first names are glibc's, the others those of the Windows C runtime.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de-DE",
                                 "German_Germany.1252"}) {
            if (std::setlocale(LC_ALL, name) != nullptr &&
                std::string_view(std::localeconv()->decimal_point) == ",") {
                name_ = name;
                break;
            }
        }
        previousCpp_ =
            std::locale::global(std::locale(std::locale::classic(), new CommaDecimalPoint));
    }
    ~CommaLocales() {
        std::locale::global(previousCpp_);
        std::setlocale(LC_ALL, previousC_.c_str());
    }
    CommaLocales(const CommaLocales&) = delete;
    CommaLocales& operator=(const CommaLocales&) = delete;

    bool found() const { return !name_.empty(); }
    const std::string& name() const { return name_; }

  private:
    std::string previousC_;
    std::locale previousCpp_;
    std::string name_;
};

// The page is JavaScript: its numbers take a point whatever locale the user runs tramkel in.
TEST(NumberText, KeepsThePointUnderACommaLocale) {
    const CommaLocales comma;
    if (!comma.found()) {
        GTEST_SKIP() << "no C locale with a decimal comma is installed (tools/install-deps.sh "
                        "test makes de_DE.UTF-8)";
    }
    // The locale is in force: the C library's own formatting now writes a comma.
    char printed[16];
    std::snprintf(printed, sizeof printed, "%g", 50.5);
    ASSERT_STREQ(printed, "50,5") << comma.name();

    for (const auto& [value, text] :
         {std::pair{50.5, "50.5"}, std::pair{-0.00123, "-0.00123"}, std::pair{1.5e-7, "1.5E-7"},
          std::pair{1.0 / 3, "0.333333333333333"}}) {
        EXPECT_EQ(numberText(value), text) << comma.name();
        std::string appended = "x=";
        appendNumberText(appended, value);
        EXPECT_EQ(appended, std::string("x=") + text) << comma.name();
    }
}

// The page reads a coordinate of the POI file as JavaScript reads a number: "1,5" would be 1.
TEST(CoordinateText, KeepsAPlainDecimalAndWritesTheNumberReadForAnyOtherText) {
    struct Case {
        std::string_view text;
        double value;
        std::string_view written;
    };
    const Case cases[] = {
        {"50.10", 50.1, "50.10"},
        {"-7.000", -7, "-7.000"},
        {"8", 8, "8"},
        {".5", 0.5, ".5"},
        {"1,5", 1.5, "1.5"},
        {"-7,25", -7.25, "-7.25"},
        {"5e1", 50, "50"},
        {"+7.5", 7.5, "7.5"},
        {" 7.5 ", 7.5, "7.5"},
        {"1.2.3", 0, "0"},
        {"-", 0, "0"},
        {"", 0, "0"},
        {"7-5", 7, "7"},
    };
    for (const Case& c : cases) {
        std::string out = "x";
        appendCoordinateText(out, c.text, c.value);
        EXPECT_EQ(out, "x" + std::string(c.written)) << c.text;
    }
}

}  // namespace
}  // namespace tramkel
