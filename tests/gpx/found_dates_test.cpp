#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "gpx/found_dates.h"
#include "gpx/waypoint.h"
#include "support/small_stack.h"

namespace tramkel {
namespace {

std::vector<std::string> datesOf(const std::string& xml) {
    XmlDocumentService document;
    document.loadXml(xml);
    FoundDateTexts dates;
    dates.collect(document.selectNodes(XmlPath("/gpx/wpt")).item(0));
    return {dates.texts().begin(), dates.texts().end()};
}

using Dates = std::vector<std::string>;

TEST(FoundDateTexts, OneTextPerDateElementInDocumentOrder) {
    EXPECT_EQ(datesOf("<gpx><wpt><groundspeak:cache><groundspeak:logs>"
                      "<groundspeak:log><groundspeak:date>2010-01-02T00:00:00Z</groundspeak:date>"
                      "</groundspeak:log>"
                      "<groundspeak:log><groundspeak:date>2010-01-02T08:00:00Z</groundspeak:date>"
                      "</groundspeak:log>"
                      "<groundspeak:log><groundspeak:date>2011-12-31</groundspeak:date>"
                      "<gs:date>2012-01-01</gs:date><Groundspeak:date>2013-01-01</Groundspeak:date>"
                      "</groundspeak:log></groundspeak:logs></groundspeak:cache></wpt></gpx>"),
              (Dates{"2010-01-02T00:00:00Z", "2010-01-02T08:00:00Z", "2011-12-31"}));
}

TEST(FoundDateTexts, NothingForAWaypointWithoutLogsOrForTheNodeItself) {
    EXPECT_EQ(datesOf("<gpx><wpt><name>x</name></wpt></gpx>"), Dates{});
    EXPECT_EQ(datesOf("<gpx><wpt/></gpx>"), Dates{});
}

TEST(FoundDateTexts, TakesNestedDateElementsInnerFirst) {
    EXPECT_EQ(datesOf("<gpx><wpt><groundspeak:date>2001-02-03<groundspeak:date>2004-05-06"
                      "</groundspeak:date></groundspeak:date></wpt></gpx>"),
              (Dates{"2004-05-06", "2001-02-032004-05-06"}));
}

// A date element's text is all the text below it, whatever elements, comments or CDATA sections
// split it, cut after kFoundDateTextBytes (the cut may split a character).
TEST(FoundDateTexts, GivesNestedDateElementsTheStartOfTheirWholeText) {
    const std::string euro = "\xE2\x82\xAC";     // three bytes
    const std::string map = "\xF0\x9F\x97\xBA";  // four bytes
    const std::string inner = map + "-12-31 inner";
    std::string nine;
    for (int i = 0; i < 9; ++i) {
        nine += euro;
    }
    const std::string xml = "<gpx><wpt><groundspeak:date>" + euro + euro + euro + "<x>" + euro +
                            euro + euro + "</x><!--c-->" + euro + euro + euro +
                            "<groundspeak:date>" + inner + "</groundspeak:date><![CDATA[tail]]>" +
                            nine + "</groundspeak:date><groundspeak:date/></wpt></gpx>";
    const std::string outer = (nine + inner + "tail" + nine).substr(0, kFoundDateTextBytes);
    EXPECT_EQ(datesOf(xml), (Dates{inner, outer, ""}));
    EXPECT_EQ(outer.size(), kFoundDateTextBytes);
}

TEST(FoundDateTexts, CutsALongTextOfAPlainDateElement) {
    const std::string text(1000, '7');
    EXPECT_EQ(datesOf("<gpx><wpt><groundspeak:date>" + text + "</groundspeak:date></wpt></gpx>"),
              Dates{text.substr(0, kFoundDateTextBytes)});
}

// Each of many nested date elements holds the text of all inside it; the walk must not read that
// text once for every enclosing date element. Read once, 100,000 levels take a tenth of a second
// (a few seconds under the sanitizers on a busy machine); read once per enclosing element, they
// take minutes. The bound lies between, far from both.
TEST(FoundDateTexts, ReadsDeeplyNestedDateElementsOnce) {
    const int depth = 100000;
    std::string xml = "<gpx><wpt>";
    for (int i = 0; i < depth; ++i) {
        xml += "<groundspeak:date>";
    }
    xml += "2011-05-06";
    for (int i = 0; i < depth; ++i) {
        xml += "</groundspeak:date>";
    }
    xml += "</wpt></gpx>";
    XmlDocumentService document;
    document.loadXml(xml);
    const XmlNode waypoint = document.selectNodes(XmlPath("/gpx/wpt")).item(0);
    FoundDateTexts dates;
    auto collected = std::async(std::launch::async, [&] { dates.collect(waypoint); });
    const auto bound = std::chrono::seconds(20);
    EXPECT_EQ(collected.wait_for(bound), std::future_status::ready)
        << "the nested date elements' text is read again for every enclosing one";
    collected.get();
    EXPECT_EQ(Dates(dates.texts().begin(), dates.texts().end()), Dates(depth, "2011-05-06"));
}

// The date element that holds an element sends the collection down its own walk through the
// subtree, 200,000 levels deep: a walk that recursed would exhaust the stack there.
TEST(FoundDateTexts, WalksDeepNestingWithoutRecursion) {
    const int depth = 200000;
    std::string xml = "<gpx><wpt>";
    for (int i = 0; i < depth; ++i) {
        xml += "<x>";
    }
    xml += "<groundspeak:date>2020-10-11<b/></groundspeak:date>";
    for (int i = 0; i < depth; ++i) {
        xml += "</x>";
    }
    xml += "</wpt></gpx>";
    XmlDocumentService document;
    document.loadXml(xml);
    const XmlNode waypoint = document.selectNodes(XmlPath("/gpx/wpt")).item(0);
    FoundDateTexts dates;
    test::onSmallStack([&] { dates.collect(waypoint); });
    EXPECT_EQ(Dates(dates.texts().begin(), dates.texts().end()), Dates{"2020-10-11"});
}

TEST(FoundDateTexts, KeepsNothingOfTheWaypointBefore) {
    XmlDocumentService document;
    document.loadXml("<gpx><wpt><groundspeak:date>2001</groundspeak:date></wpt><wpt/></gpx>");
    const XmlNodeList waypoints = document.selectNodes(XmlPath("/gpx/wpt"));
    FoundDateTexts dates;
    dates.collect(waypoints.item(0));
    ASSERT_EQ(dates.texts().size(), 1u);
    dates.collect(waypoints.item(1));
    EXPECT_TRUE(dates.texts().empty());
}

}  // namespace
}  // namespace tramkel
