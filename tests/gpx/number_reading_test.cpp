#include <gtest/gtest.h>

#include <string>

#include "gpx/number_reading.h"
#include "platform/error.h"

namespace tramkel {
namespace {

struct NumberCase {
    const char* text;
    char separator;
    double expected;
};

class ReadNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(ReadNumber, ReadsTheValue) {
    EXPECT_DOUBLE_EQ(readNumber(GetParam().text, GetParam().separator), GetParam().expected)
        << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Numbers, ReadNumber,
                         testing::Values(NumberCase{"50.087451", '.', 50.087451},
                                         NumberCase{"50.087451", ',', 50.087451},
                                         NumberCase{"50,5", ',', 50.5},
                                         NumberCase{"-7.250000", '.', -7.25},
                                         NumberCase{"+8", '.', 8}, NumberCase{"  13.5 ", '.', 13.5},
                                         NumberCase{".5", '.', 0.5}, NumberCase{"5.", ',', 5},
                                         NumberCase{"1.5e3", '.', 1500},
                                         NumberCase{"1,5E-2", ',', 0.015}, NumberCase{"0", '.', 0},
                                         NumberCase{"1e-400", '.', 0}));

TEST(ReadNumber, RefusesWhatIsNoNumberShowingTheTextAfterReplacement) {
    struct Case {
        const char* text;
        char separator;
        const char* message;
    };
    const Case cases[] = {
        {"", '.', "'' ist kein gültiger Gleitkommawert"},
        {"abc", '.', "'abc' ist kein gültiger Gleitkommawert"},
        {"50.08.1", ',', "'50,08,1' ist kein gültiger Gleitkommawert"},
        {"50,5", '.', "'50,5' ist kein gültiger Gleitkommawert"},
        {"1e", '.', "'1e' ist kein gültiger Gleitkommawert"},
        {"1e400", '.', "'1e400' ist kein gültiger Gleitkommawert"},
        {"NaN", '.', "'NaN' ist kein gültiger Gleitkommawert"},
        {"INF", '.', "'INF' ist kein gültiger Gleitkommawert"},
        {"0x1p3", '.', "'0x1p3' ist kein gültiger Gleitkommawert"},
        {"\t1", '.', "'\\t1' ist kein gültiger Gleitkommawert"},
        {"1\x1B[2J", '.', "'1U+001B[2J' ist kein gültiger Gleitkommawert"},
        {"--1", '.', "'--1' ist kein gültiger Gleitkommawert"},
        {".", ',', "',' ist kein gültiger Gleitkommawert"},
    };
    for (const Case& c : cases) {
        try {
            readNumber(c.text, c.separator);
            ADD_FAILURE() << "read " << c.text;
        } catch (const Error& failure) {
            EXPECT_EQ(std::string(failure.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace tramkel
