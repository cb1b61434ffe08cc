// Files of extreme size or shape through the whole run: each gives the right files or a clear
// error, in time and memory that grow with the file and no faster.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/export_run.h"
#include "servers.h"
#include "support/export_request.h"
#include "support/small_stack.h"
#include "support/temp_dir.h"

namespace tramkel {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;

constexpr std::string_view kHeader =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<gpx xmlns=\"http://www.topografix.com/GPX/1/0\" "
    "xmlns:groundspeak=\"http://www.groundspeak.com/cache/1/0\">\n";
constexpr std::string_view kFooter = "</gpx>\n";
const std::string kDefaultIcon = std::string(TRAMKEL_MARKER_IMAGES_URL) + "marker.png";

std::string repeated(std::string_view text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

/// The lines of `text`, each without its CR LF.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = text.find("\r\n", pos);
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

/// Compares texts too long to print: a failure shows where they part.
void expectSameText(std::string_view actual, std::string_view expected) {
    const auto [a, e] =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (a == actual.end() && e == expected.end()) {
        return;
    }
    const auto at = static_cast<std::size_t>(a - actual.begin());
    const std::size_t from = at < 40 ? 0 : at - 40;
    ADD_FAILURE() << "texts of " << actual.size() << " and " << expected.size()
                  << " bytes part at byte " << at << ":\n  actual   ..." << actual.substr(from, 100)
                  << "\n  expected ..." << expected.substr(from, 100);
}

class Extremes : public testing::Test {
  protected:
    /// Runs the export over `gpx` and returns the POI file's content.
    std::string exportPoi(const std::string& gpx) {
        writeBytes(gpxPath, gpx);
        summary = runExport(request()).summary;
        return readBytes(dir.file("gpx.txt"));
    }

    std::string failure(const std::string& gpx) {
        writeBytes(gpxPath, gpx);
        return test::failureOf(request());
    }

    ExportRequest request() const { return test::defaultRequest(gpxPath, dir.path().string()); }

    TempDir dir;
    std::string gpxPath = dir.file("in.gpx");
    ExportSummary summary;
};

TEST_F(Extremes, TenMegabyteDescription) {
    // Every kind of character that the row or the page treats specially, over and over.
    const std::size_t times = 10 * 1024 * 1024 / 12;
    const std::string gpx =
        std::string(kHeader) + "<wpt lat=\"50.5\" lon=\"7.25\"><name>big</name><desc>" +
        repeated("a&lt;&amp;&gt;\"\tb", times) + "</desc></wpt>\n" + std::string(kFooter);
    const std::string poi = exportPoi(gpx);
    const std::vector<std::string_view> lines = linesOf(poi);
    ASSERT_EQ(lines.size(), 2u);
    expectSameText(lines[1], "50.5\t7.25\tbig\t" + repeated("a&lt;&amp;&gt;&quot; b", times) +
                                 "\t" + kDefaultIcon + "\t21,25\t-10,-25");
}

TEST_F(Extremes, HundredThousandWaypointsWithoutNames) {
    const std::size_t count = 100000;
    std::string gpx(kHeader);
    for (std::size_t i = 0; i < count; ++i) {
        gpx += "<wpt lat=\"" + std::to_string(i % 90) + ".5\" lon=\"-" + std::to_string(i % 180) +
               "\"/>\n";
    }
    gpx += kFooter;
    const std::string poi = exportPoi(gpx);
    const std::vector<std::string_view> lines = linesOf(poi);
    ASSERT_EQ(lines.size(), count + 1);
    EXPECT_EQ(summary.waypointCount, count);
    for (std::size_t i = 1; i <= count; i += 9999) {
        const std::size_t n = i - 1;
        EXPECT_EQ(lines[i], std::to_string(n % 90) + ".5\t-" + std::to_string(n % 180) +
                                "\tunbekannt / unknown\t\t" + kDefaultIcon + "\t21,25\t-10,-25");
    }
    EXPECT_EQ(summary.minLatitude, 0.5);
    EXPECT_EQ(summary.maxLatitude, 89.5);
    EXPECT_EQ(summary.minLongitude, -179);
    EXPECT_EQ(summary.maxLongitude, 0);
}

TEST_F(Extremes, HundredThousandLogDatesUnderOneWaypoint) {
    const std::size_t count = 100000;
    const std::string gpx =
        std::string(kHeader) + "<wpt lat=\"1\" lon=\"2\"><name>GC1</name><groundspeak:cache>" +
        "<groundspeak:logs>" +
        repeated(
            "<groundspeak:log><groundspeak:date>2010-03-04T05:06:07Z</groundspeak:date>"
            "<groundspeak:type>Found it</groundspeak:type></groundspeak:log>",
            count) +
        "</groundspeak:logs></groundspeak:cache></wpt>\n" + std::string(kFooter);
    const std::string poi = exportPoi(gpx);
    const std::vector<std::string_view> lines = linesOf(poi);
    ASSERT_EQ(lines.size(), 2u);
    expectSameText(lines[1], "1\t2\tGC1\t" + repeated("<br/><b>Gefunden: 04.03.2010</b>", count) +
                                 "\t" + kDefaultIcon + "\t21,25\t-10,-25");
}

// Deep nesting inside a waypoint's name and description, around log dates and outside any
// waypoint; none of it may cost a stack frame per level. The main thread's stack would hold a
// frame per level of 50,000, so the run gets a small one.
TEST_F(Extremes, NestingFiftyThousandElementsDeep) {
    const std::size_t depth = 50000;
    const auto nested = [&](std::string_view tag, std::string_view inner) {
        return repeated("<" + std::string(tag) + ">", depth) + std::string(inner) +
               repeated("</" + std::string(tag) + ">", depth);
    };
    const std::string gpx =
        std::string(kHeader) + "<wpt lat=\"1\" lon=\"2\"><name>" + nested("b", "tief") +
        "</name><desc>" + repeated("<i>x", depth) + repeated("</i>", depth) + "</desc>" +
        nested("groundspeak:log", "<groundspeak:date>2020-10-11</groundspeak:date>") + "</wpt>\n" +
        nested("extensions", "<wpt lat=\"9\" lon=\"9\"/>") + "\n" + std::string(kFooter);
    std::string poi;
    test::onSmallStack([&] { poi = exportPoi(gpx); });
    const std::vector<std::string_view> lines = linesOf(poi);
    ASSERT_EQ(lines.size(), 2u);
    expectSameText(lines[1], "1\t2\ttief\t" + std::string(depth, 'x') +
                                 "<br/><b>Gefunden: 11.10.2020</b>\t" + kDefaultIcon +
                                 "\t21,25\t-10,-25");
}

// Tab, CR and LF are no markup: they become blanks in a row, and in a coordinate they make it
// no number.
TEST_F(Extremes, AttributeAndTextWithEveryLineBreakAndTab) {
    // Tab, CR and LF are the only control characters XML allows, as they stand or as references;
    // every other one ends the run (see the table in export_run_test.cpp).
    const std::string breaks = "a\tb\rc\nd\r\ne";
    const std::string references = "a&#9;b&#13;c&#10;d&#xD;&#xA;e";
    const std::string poi = exportPoi(std::string(kHeader) + "<wpt lat=\"1\" lon=\"2\" sym=\"" +
                                      breaks + "\">" + "<name>" + references + "</name><desc>" +
                                      breaks + "</desc>" + "<groundspeak:date>2009" + references +
                                      "</groundspeak:date></wpt>\n" + std::string(kFooter));
    const std::vector<std::string_view> lines = linesOf(poi);
    ASSERT_EQ(lines.size(), 2u);
    // The parser reads a CR LF in text as one line break, and a CR LF by reference as two.
    EXPECT_EQ(lines[1], "1\t2\ta b c d  e\ta b c d e<br/><b>Gefunden: c . b.2009</b>\t" +
                            kDefaultIcon + "\t21,25\t-10,-25");

    // In an attribute the parser turns tab, CR and LF into blanks.
    EXPECT_EQ(failure(std::string(kHeader) + "<wpt lat=\"1" + breaks + "\" lon=\"2\"/>" +
                      std::string(kFooter)),
              "Der 1. Wegpunkt, Attribut \"lat\": '1a b c d e' ist kein gültiger Gleitkommawert");
}

}  // namespace
}  // namespace tramkel
