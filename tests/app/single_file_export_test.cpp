/*
 * Runs real exports with singleFile set, where the POI rows go into the page and no POI file is
 * written. The fixture writes a GPX file into a temporary directory and exports into that same
 * directory, so that a listing shows everything a run created or left behind. The cases look at
 * the page's content, failures that must leave the earlier files alone, and PagePreview, which
 * opens such a page without a server.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/export_run.h"
#include "app/page_preview.h"
#include "platform/error.h"
#include "platform/system.h"
#include "support/export_request.h"
#include "support/temp_dir.h"

namespace tramkel {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// Two waypoints whose middle is easy to work out. The latitude 1.50 keeps its trailing zero so
// that a number rewritten on the way would show.
constexpr const char* kTwoWaypoints =
    "<?xml version=\"1.0\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/0\">\n"
    "<wpt lat=\"1.50\" lon=\"2\"><name>GC1</name></wpt>\n<wpt lat=\"2.5\" lon=\"3\"/>\n</gpx>\n";

class SingleFileExport : public testing::Test {
  protected:
    // Writes the GPX file anew on each call, so a test can pass other content and replace the
    // earlier input.
    ExportRequest request(const std::string& gpx = kTwoWaypoints) {
        writeBytes(gpxPath, gpx);
        ExportRequest r = test::defaultRequest(gpxPath, dir.path().string());
        r.singleFile = true;
        return r;
    }

    std::vector<std::string> filesInDir() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            names.push_back(entry.path().filename().string());
        }
        // The order of a directory_iterator is unspecified; sorted, the names can be compared with
        // a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
    // Initialised from dir, which therefore has to be declared first.
    std::string gpxPath = dir.file("in.gpx");
};

TEST_F(SingleFileExport, WritesOnlyThePageWithTheRowsInIt) {
    const ExportOutcome outcome = runExport(request());
    EXPECT_EQ(outcome.summary.waypointCount, 2u);
    EXPECT_EQ(outcome.pagePath, dir.file("gpx.html"));
    EXPECT_EQ(outcome.poiPath, "");
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"gpx.html", "in.gpx"}));

    const std::string page = readBytes(outcome.pagePath);
    // The rows are script strings here: the tabs appear as the two characters \t, and 1.50 stands
    // as it did in the input.
    EXPECT_NE(page.find("\r\n\"lat\\tlon\\ttitle\\tdescription\\ticon\\ticonSize\\ticonOffset\","
                        "\r\n\"1.50\\t2\\tGC1\\t\\t"),
              std::string::npos);
    EXPECT_NE(page.find("var tramkel = tramkelCarriedTextLayer(\"Caches\", map, [\r\n"),
              std::string::npos);
    // The middle of the waypoints: (1.50 + 2.5) / 2 = 2 and (2 + 3) / 2 = 2.5.
    EXPECT_NE(page.find("\r\n var lat=2;\r\n var lon=2.5;\r\n"), std::string::npos);
}

TEST_F(SingleFileExport, LeavesAFileNamedLikeThePoiFileAlone) {
    writeBytes(dir.file("gpx.txt"), "kept");
    runExport(request());
    EXPECT_EQ(readBytes(dir.file("gpx.txt")), "kept");
}

TEST_F(SingleFileExport, FailsBeforeCreatingAnything) {
    writeBytes(dir.file("gpx.html"), "old page");
    struct Case {
        const char* what;
        std::string gpx;
    };
    const Case cases[] = {
        {"not well-formed", "<gpx><wpt lat=\"1\" lon=\"2\">"},
        {"a latitude that is no number", "<gpx><wpt lat=\"x\" lon=\"2\"/></gpx>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(runExport(request(c.gpx)), Error);
        EXPECT_EQ(readBytes(dir.file("gpx.html")), "old page");
        // The listing would also show a temporary file left behind by the failed run.
        EXPECT_EQ(filesInDir(), (std::vector<std::string>{"gpx.html", "in.gpx"}));
    }
}

TEST_F(SingleFileExport, RefusesAPageNamedLikeTheGpxFile) {
    ExportRequest r = request();
    // The GPX file lies in the output directory, so this name makes both paths the same.
    r.htmlName = "in.gpx";
    EXPECT_EQ(test::failureOf(r), "Die HTML-Datei " + absolutePath(gpxPath) +
                                      " ist die GPX-Datei selbst und würde sie überschreiben");
    EXPECT_EQ(readBytes(gpxPath), kTwoWaypoints);
}

// The POI name plays no part: the same name as the page is no collision.
TEST_F(SingleFileExport, IgnoresThePoiName) {
    ExportRequest r = request();
    r.poiName = "gpx.html";
    EXPECT_NO_THROW(runExport(r));
    // An empty name is no obstacle either, since it is never used.
    r.poiName = "";
    EXPECT_NO_THROW(runExport(r));
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"gpx.html", "in.gpx"}));
}

// Needing no server, the page opens as the file it is, and no preview starts for it.
TEST_F(SingleFileExport, OpensAsAFileWithoutStartingThePreview) {
    int starts = 0;
    PagePreview preview([&starts]() -> std::unique_ptr<PreviewServer> {
        ++starts;
        // Must not be reached; the counter would give it away.
        return nullptr;
    });
    const ExportRequest r = request();
    const ExportOutcome outcome = runExport(r);
    EXPECT_EQ(preview.target(r, outcome), outcome.pagePath);
    EXPECT_EQ(starts, 0);
}

}  // namespace
}  // namespace tramkel
