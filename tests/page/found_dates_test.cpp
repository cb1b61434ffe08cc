/*
 * Checks that a found date is cut by fixed positions, not parsed, and appended as a bold line with
 * the label and day-month order of the language. Each case runs once per language.
 */
#include <gtest/gtest.h>

#include <string>

#include "page/found_dates.h"

namespace tramkel {
namespace {

struct DateCase {
    const char* text;
    const char* german;
    const char* english;
};

class FoundDate : public testing::TestWithParam<DateCase> {};

TEST_P(FoundDate, SlicesYearMonthAndDay) {
    std::string german, english;
    appendFoundDate(german, GetParam().text, InterfaceLanguage::German);
    appendFoundDate(english, GetParam().text, InterfaceLanguage::English);
    EXPECT_EQ(german, std::string("<br/><b>Gefunden: ") + GetParam().german + "</b>");
    EXPECT_EQ(english, std::string("<br/><b>Found: ") + GetParam().english + "</b>");
}

// The year is characters 0 to 3, the month 5 and 6, the day 8 and 9. In "2009-8-7" that makes the
// month "8-" and the day empty, as the 7 sits at position 7. Cutting comes before escaping:
// "<b>-<i>-<u>" yields the day "<u", written as "&lt;u".
INSTANTIATE_TEST_SUITE_P(
    Slices, FoundDate,
    testing::Values(DateCase{"2009-08-07T19:00:00Z", "07.08.2009", "08/07/2009"},
                    DateCase{"2003-06-29T00:00:00", "29.06.2003", "06/29/2003"},
                    DateCase{"2009-8-7", ".8-.2009", "8-//2009"}, DateCase{"", "..", "//"},
                    DateCase{"20", "..20", "//20"},
                    DateCase{"<b>-<i>-<u>", "&lt;u.i&gt;.&lt;b&gt;-", "i&gt;/&lt;u/&lt;b&gt;-"},
                    // Positions count UTF-16 units: the umlaut is one, the emoji two.
                    DateCase{"\xC3\xA4"
                             "009-\xF0\x9F\x97\xBA-07",
                             "07.\xF0\x9F\x97\xBA.\xC3\xA4"
                             "009",
                             "\xF0\x9F\x97\xBA/07/\xC3\xA4"
                             "009"},
                    // A broken sequence counts as the one U+FFFD it becomes.
                    DateCase{"\xF0"
                             "009-08-07",
                             "07.08.\xF0"
                             "009",
                             "08/07/\xF0"
                             "009"}));

}  // namespace
}  // namespace tramkel
