#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/export_run.h"
#include "platform/error.h"
#include "platform/system.h"
#include "support/temp_dir.h"

namespace tramkel {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

constexpr const char* kPoiHeader = "lat\tlon\ttitle\tdescription\ticon\ticonSize\ticonOffset\r\n";

constexpr const char* kTwoWaypoints =
    "<?xml version=\"1.0\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/0\">\n"
    "<wpt lat=\"1.5\" lon=\"2\"/>\n<wpt lat=\"2.5\" lon=\"3\"/>\n</gpx>\n";

/// Records what a run shows and opens, checking that both output files are complete by then.
class RecordingUi : public ExportUi {
  public:
    std::vector<std::string> events;

    void showInformation(const std::string& message) override {
        events.push_back("message " + message);
    }
    void openPage(const ExportOutcome& outcome) override {
        events.push_back("open " + outcome.pagePath + " in " + outcome.outputDirectory);
    }
};

class ExportRun : public testing::Test {
  protected:
    ExportRequest request(const std::string& gpx = kTwoWaypoints) {
        writeBytes(gpxPath, gpx);
        ExportRequest r;
        r.gpxPath = gpxPath;
        r.directory = dir.path().string();  // without a trailing separator
        r.pageTitle = "tramkel";
        r.layerTitle = "Caches";
        r.htmlName = "gpx.html";
        r.poiName = "gpx.txt";
        return r;
    }

    std::string failureOf(const ExportRequest& r) {
        try {
            runExport(r);
        } catch (const Error& failure) {
            return failure.what();
        }
        return "no failure";
    }

    TempDir dir;
    std::string gpxPath = dir.file("in.gpx");
};

TEST_F(ExportRun, WritesBothFilesThenShowsTheCountThenOpensThePage) {
    RecordingUi ui;
    const ExportOutcome outcome = runExportCommand(request(), ui);
    const std::string directory = dir.path().string() + kDirectorySeparator;
    EXPECT_EQ(outcome.outputDirectory, directory);
    EXPECT_EQ(outcome.pagePath, directory + "gpx.html");
    EXPECT_EQ(ui.events,
              (std::vector<std::string>{"message 2 Wegpunkt(e) exportiert.",
                                        "open " + directory + "gpx.html in " + directory}));
    EXPECT_TRUE(readBytes(dir.file("gpx.txt")).starts_with(kPoiHeader));
    EXPECT_TRUE(readBytes(dir.file("gpx.html")).ends_with("</html>\r\n"));
    EXPECT_DOUBLE_EQ(outcome.summary.centreLatitude, 2.0);
}

#ifndef _WIN32
TEST_F(ExportRun, ReplacesBytesThatAreNoUtf8InTheOutput) {
    runExport(request("<gpx><wpt lat=\"1\" lon=\"2\"><name>K\xF6ln</name></wpt></gpx>"));
    EXPECT_NE(readBytes(dir.file("gpx.txt")).find("\tK\xEF\xBF\xBDln\t"), std::string::npos);
}
#endif

TEST_F(ExportRun, UsesADirectoryThatEndsWithItsSeparatorUnchanged) {
    ExportRequest r = request();
    r.directory += kDirectorySeparator;
    EXPECT_EQ(runExport(r).poiPath, r.directory + "gpx.txt");
}

TEST(CompletionMessage, InBothLanguages) {
    EXPECT_EQ(completionMessage(0, InterfaceLanguage::German), "0 Wegpunkt(e) exportiert.");
    EXPECT_EQ(completionMessage(1, InterfaceLanguage::English), "1 Waypoint(s) exported.");
    EXPECT_EQ(completionMessage(123456, InterfaceLanguage::German),
              "123456 Wegpunkt(e) exportiert.");
}

TEST(FailureText, AddsAFullStopAfterCharactersThatSortAfterIt) {
    EXPECT_EQ(failureText("'x' ist kein gültiger Gleitkommawert"),
              "'x' ist kein gültiger Gleitkommawert.");
    EXPECT_EQ(failureText("in Zeile 4"), "in Zeile 4.");
    EXPECT_EQ(failureText("Ende."), "Ende.");
    EXPECT_EQ(failureText("Klammer)"), "Klammer)");
    EXPECT_EQ(failureText("gültig ü"), "gültig ü.");
    EXPECT_EQ(failureText(""), "");
}

TEST_F(ExportRun, TextThatDoesNotParseFailsAndLeavesOnlyThePoiHeader) {
    RecordingUi ui;
    EXPECT_THROW(runExportCommand(request("<gpx><wpt lat=\"1\" lon=\"2\"></gpx>"), ui), Error);
    EXPECT_TRUE(ui.events.empty());
    EXPECT_EQ(readBytes(dir.file("gpx.txt")), kPoiHeader);
    EXPECT_FALSE(fs::exists(dir.file("gpx.html")));
}

TEST_F(ExportRun, BadCoordinateKeepsTheRowsBeforeItAndWritesNoPage) {
    const std::string message =
        failureOf(request("<gpx><wpt lat=\"1\" lon=\"2\"/><wpt lat=\"x\" lon=\"2\"/><wpt lat=\"3\" "
                          "lon=\"4\"/></gpx>"));
    EXPECT_EQ(message, "Der 2. Wegpunkt, Attribut \"lat\": 'x' ist kein gültiger Gleitkommawert");
    const std::string poi = readBytes(dir.file("gpx.txt"));
    EXPECT_TRUE(poi.starts_with(std::string(kPoiHeader) + "1\t2\t")) << poi;
    EXPECT_EQ(poi.find("\r\n3\t4"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.file("gpx.html")));
}

TEST_F(ExportRun, RefusesOutputsThatNameTheInputOrEachOther) {
    ExportRequest r = request();
    const std::string original = readBytes(gpxPath);

    r.poiName = "in.gpx";
    EXPECT_NE(failureOf(r).find("ist die GPX-Datei selbst"), std::string::npos);
    r.poiName = "./sub/../in.gpx";
    fs::create_directory(dir.path() / "sub");
    EXPECT_NE(failureOf(r).find("ist die GPX-Datei selbst"), std::string::npos);
    r.poiName = "gpx.txt";
    r.htmlName = "in.gpx";
    EXPECT_NE(failureOf(r).find("ist die GPX-Datei selbst"), std::string::npos);
    r.htmlName = "gpx.txt";
    EXPECT_NE(failureOf(r).find("dieselbe Datei"), std::string::npos);

    EXPECT_EQ(readBytes(gpxPath), original);
    EXPECT_FALSE(fs::exists(dir.file("gpx.txt")));
}

TEST_F(ExportRun, MissingGpxFileLeavesAnEmptiedPoiFile) {
    ExportRequest r = request();
    writeBytes(dir.file("gpx.txt"), "old rows\r\n");
    r.gpxPath = dir.file("vanished.gpx");
    EXPECT_EQ(failureOf(r).rfind("Datei " + r.gpxPath + " kann nicht geöffnet werden. ", 0), 0u);
    EXPECT_EQ(readBytes(dir.file("gpx.txt")), kPoiHeader);
}

}  // namespace
}  // namespace tramkel
