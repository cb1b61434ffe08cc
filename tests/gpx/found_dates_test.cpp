#include <gtest/gtest.h>

#include <string>

#include "gpx/found_dates.h"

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
                             "009"}));

std::string datesOf(const char* xml, InterfaceLanguage language) {
    XmlDocumentService document;
    document.loadXml(xml);
    std::string dates;
    AppendFoundDates(document.selectNodes(XmlPath("/gpx/wpt")).item(0), dates, language);
    return dates;
}

TEST(AppendFoundDates, OneFragmentPerDateElementInDocumentOrder) {
    const char* xml =
        "<gpx><wpt><groundspeak:cache><groundspeak:logs>"
        "<groundspeak:log><groundspeak:date>2010-01-02T00:00:00Z</groundspeak:date></"
        "groundspeak:log>"
        "<groundspeak:log><groundspeak:date>2010-01-02T08:00:00Z</groundspeak:date></"
        "groundspeak:log>"
        "<groundspeak:log><groundspeak:date>2011-12-31</groundspeak:date>"
        "<gs:date>2012-01-01</gs:date><Groundspeak:date>2013-01-01</Groundspeak:date>"
        "</groundspeak:log></groundspeak:logs></groundspeak:cache></wpt></gpx>";
    EXPECT_EQ(datesOf(xml, InterfaceLanguage::German),
              "<br/><b>Gefunden: 02.01.2010</b><br/><b>Gefunden: 02.01.2010</b>"
              "<br/><b>Gefunden: 31.12.2011</b>");
    EXPECT_EQ(datesOf(xml, InterfaceLanguage::English),
              "<br/><b>Found: 01/02/2010</b><br/><b>Found: 01/02/2010</b>"
              "<br/><b>Found: 12/31/2011</b>");
}

TEST(AppendFoundDates, NothingForAWaypointWithoutLogsOrForTheNodeItself) {
    EXPECT_EQ(datesOf("<gpx><wpt><name>x</name></wpt></gpx>", InterfaceLanguage::German), "");
    EXPECT_EQ(datesOf("<gpx><wpt/></gpx>", InterfaceLanguage::German), "");
}

TEST(AppendFoundDates, CountsNestedDateElementsInnerFirst) {
    EXPECT_EQ(datesOf("<gpx><wpt><groundspeak:date>2001-02-03<groundspeak:date>2004-05-06"
                      "</groundspeak:date></groundspeak:date></wpt></gpx>",
                      InterfaceLanguage::German),
              "<br/><b>Gefunden: 06.05.2004</b><br/><b>Gefunden: 03.02.2001</b>");
}

// A date element's text is all the text below it, whatever elements, comments or CDATA sections
// split it; only its start counts, up to a character that spans the tenth UTF-16 unit.
TEST(AppendFoundDates, GivesNestedDateElementsTheStartOfTheirWholeText) {
    const std::string euro = "\xE2\x82\xAC";     // one unit, three bytes
    const std::string map = "\xF0\x9F\x97\xBA";  // two units, four bytes
    const std::string inner = map + "-12-31 inner";
    const std::string xml = "<gpx><wpt><groundspeak:date>" + euro + euro + euro + "<x>" + euro +
                            euro + euro + "</x><!--c-->" + euro + euro + euro +
                            "<groundspeak:date>" + inner +
                            "</groundspeak:date><![CDATA[tail]]></groundspeak:date>"
                            "<groundspeak:date/></wpt></gpx>";
    std::string outer;
    for (int i = 0; i < 9; ++i) {
        outer += euro;
    }
    outer += inner + "tail";
    std::string expected;
    for (const std::string& text : {inner, outer, std::string()}) {
        appendFoundDate(expected, text, InterfaceLanguage::German);
    }
    EXPECT_EQ(datesOf(xml.c_str(), InterfaceLanguage::German), expected);
}

// Each of many nested date elements holds the text of all inside it; the walk must not read that
// text once for every enclosing date element (50,000 levels took minutes that way).
TEST(AppendFoundDates, ReadsDeeplyNestedDateElementsOnce) {
    const int depth = 50000;
    std::string xml = "<gpx><wpt>";
    for (int i = 0; i < depth; ++i) {
        xml += "<groundspeak:date>";
    }
    xml += "2011-05-06";
    for (int i = 0; i < depth; ++i) {
        xml += "</groundspeak:date>";
    }
    xml += "</wpt></gpx>";
    std::string expected;
    for (int i = 0; i < depth; ++i) {
        expected += "<br/><b>Gefunden: 06.05.2011</b>";
    }
    EXPECT_EQ(datesOf(xml.c_str(), InterfaceLanguage::German), expected);
}

TEST(AppendFoundDates, WalksDeepNestingWithoutRecursion) {
    const int depth = 200000;
    std::string xml = "<gpx><wpt>";
    for (int i = 0; i < depth; ++i) {
        xml += "<x>";
    }
    xml += "<groundspeak:date>2020-10-11</groundspeak:date>";
    for (int i = 0; i < depth; ++i) {
        xml += "</x>";
    }
    xml += "</wpt></gpx>";
    EXPECT_EQ(datesOf(xml.c_str(), InterfaceLanguage::English), "<br/><b>Found: 10/11/2020</b>");
}

}  // namespace
}  // namespace tramkel
