#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/export_run.h"
#include "platform/error.h"
#include "platform/system.h"
#include "support/export_request.h"
#include "support/output_collisions.h"
#include "support/temp_dir.h"
#include "support/window_cases.h"

namespace tramkel {
namespace {

namespace fs = std::filesystem;
using test::defaultRequest;
using test::failureOf;
using test::readBytes;
using test::RecordingUi;
using test::TempDir;
using test::writeBytes;

constexpr const char* kPoiHeader = "lat\tlon\ttitle\tdescription\ticon\ticonSize\ticonOffset\r\n";

constexpr const char* kTwoWaypoints =
    "<?xml version=\"1.0\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/0\">\n"
    "<wpt lat=\"1.5\" lon=\"2\"/>\n<wpt lat=\"2.5\" lon=\"3\"/>\n</gpx>\n";

class ExportRun : public testing::Test {
  protected:
    ExportRequest request(const std::string& gpx = kTwoWaypoints) {
        writeBytes(gpxPath, gpx);
        return defaultRequest(gpxPath, dir.path().string());  // without a trailing separator
    }

    TempDir dir;
    std::string gpxPath = dir.file("in.gpx");
};

TEST_F(ExportRun, WritesBothFilesThenShowsTheCountThenOpensThePage) {
    const ExportRequest r = request();
    RecordingUi ui(r);
    const ExportOutcome outcome = runExportCommand(r, ui);
    const std::string directory = dir.path().string() + kDirectorySeparator;
    EXPECT_EQ(outcome.outputDirectory, directory);
    EXPECT_EQ(outcome.pagePath, directory + "gpx.html");
    EXPECT_EQ(ui.events,
              (std::vector<std::string>{"message 2 Wegpunkt(e) exportiert.",
                                        "open " + directory + "gpx.html in " + directory}));
    EXPECT_TRUE(readBytes(dir.file("gpx.txt")).starts_with(kPoiHeader));
    EXPECT_TRUE(readBytes(dir.file("gpx.html")).ends_with("</html>\r\n"));
    EXPECT_DOUBLE_EQ(outcome.summary.centreLatitude, 2.0);
    // The user may open the files as soon as the count shows: both must be complete by then.
    ui.expectFilesCompleteAtEveryEvent();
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

// Cachebox's 0,0 and c:geo's empty coordinates: no marker off Africa, no failed run; a file of
// tracks alone opens on its tracks. The message says what the map does not show.
TEST_F(ExportRun, LeavesOutWaypointsWithoutAPositionAndSaysWhatItLeftOut) {
    struct Case {
        const char* gpx;
        InterfaceLanguage language;
        const char* message;
        const char* rows;
        const char* bounds;
    };
    const Case cases[] = {
        {"<gpx><wpt lat='0.0' lon='0.0'><name>S1</name></wpt>"
         "<wpt lat='49.5' lon='8.6'><name>GC1</name></wpt><wpt lat='' lon=''><name>S2</name></wpt>"
         "<wpt lat='49.7' lon='8.7'><name>GC2</name></wpt></gpx>",
         InterfaceLanguage::English,
         "message 2 Waypoint(s) exported. 2 Waypoint(s) without a position left out.",
         "49.5\t8.6\tGC1\t\t", " var bbmin = lonLatToMercator(new OpenLayers.LonLat(8.6, 49.5));"},
        {"<gpx><trk><trkseg><trkpt lat='45.2' lon='13.7'/><trkpt lat='45.3' lon='13.8'/>"
         "</trkseg></trk></gpx>",
         InterfaceLanguage::German,
         "message 0 Wegpunkt(e) exportiert. Die GPX-Datei enthält keine Wegpunkte.", "",
         " var bbmax = lonLatToMercator(new OpenLayers.LonLat(13.8, 45.3));"},
        // Beyond the earth is no position either; bounds beyond it are none.
        {"<gpx><bounds minlat='49' minlon='8' maxlat='50' maxlon='1e15'/>"
         "<wpt lat='50' lon='1e15'><name>GC0</name></wpt>"
         "<wpt lat='49.5' lon='8.6'><name>GC1</name></wpt>"
         "<wpt lat='90.0000001' lon='8'><name>GC2</name></wpt></gpx>",
         InterfaceLanguage::English,
         "message 1 Waypoint(s) exported. 2 Waypoint(s) without a position left out.",
         "49.5\t8.6\tGC1\t\t", " var bbmax = lonLatToMercator(new OpenLayers.LonLat(8.6, 49.5));"},
    };
    for (const Case& c : cases) {
        ExportRequest r = request(c.gpx);
        r.language = c.language;
        RecordingUi ui(r);
        runExportCommand(r, ui);
        ASSERT_FALSE(ui.events.empty());
        EXPECT_EQ(ui.events.front(), c.message);
        const std::string poi = readBytes(dir.file("gpx.txt"));
        EXPECT_EQ(poi.find("\n0.0\t"), std::string::npos) << poi;
        EXPECT_EQ(poi.find("\n\t"), std::string::npos) << poi;
        EXPECT_NE(poi.find(std::string(kPoiHeader) + c.rows), std::string::npos) << poi;
        EXPECT_NE(readBytes(dir.file("gpx.html")).find(c.bounds), std::string::npos) << c.bounds;
    }
}

// Read in a locale's notation, "1,5" is 1.5, and so are bounds and centre; the page would read
// the text as 1 and put the marker 60 km away.
TEST_F(ExportRun, WritesCoordinatesInALocalesNotationAsTheNumbersRead) {
    ExportRequest r = request("<gpx><wpt lat='1,5' lon='7,25'/><wpt lat='2.5' lon='8'/></gpx>");
    r.decimalSeparator = ',';
    runExport(r);
    const std::string poi = readBytes(dir.file("gpx.txt"));
    EXPECT_NE(poi.find("\r\n1.5\t7.25\t"), std::string::npos) << poi;
    EXPECT_NE(poi.find("\r\n2.5\t8\t"), std::string::npos) << poi;
    EXPECT_NE(readBytes(dir.file("gpx.html"))
                  .find(" var bbmin = lonLatToMercator(new OpenLayers.LonLat(7.25, 1.5));"),
              std::string::npos);
}

TEST(CompletionMessage, CountsWhatWasExportedAndWhatWasLeftOutInBothLanguages) {
    struct Case {
        std::size_t exported, withoutPosition, finalsLeftOut;
        InterfaceLanguage language;
        const char* expected;
        std::size_t filesRead = 1, duplicatesMerged = 0;
    };
    constexpr auto de = InterfaceLanguage::German;
    constexpr auto en = InterfaceLanguage::English;
    const Case cases[] = {
        {1, 0, 0, en, "1 Waypoint(s) exported."},
        {123456, 0, 0, de, "123456 Wegpunkt(e) exportiert."},
        {611, 174, 0, de, "611 Wegpunkt(e) exportiert. 174 Wegpunkt(e) ohne Position ausgelassen."},
        {8, 1, 0, en, "8 Waypoint(s) exported. 1 Waypoint(s) without a position left out."},
        {0, 3, 0, en, "0 Waypoint(s) exported. 3 Waypoint(s) without a position left out."},
        {0, 0, 0, de, "0 Wegpunkt(e) exportiert. Die GPX-Datei enthält keine Wegpunkte."},
        {0, 0, 0, en, "0 Waypoint(s) exported. The GPX file holds no waypoints."},
        // The detailed map without final locations: a file of them alone still holds waypoints.
        {604, 174, 7, de,
         "604 Wegpunkt(e) exportiert. 174 Wegpunkt(e) ohne Position ausgelassen. "
         "7 Final-Wegpunkt(e) ausgelassen."},
        {0, 0, 2, en, "0 Waypoint(s) exported. 2 Final location(s) left out."},
        // Several files: how many were read and merged, right after the count.
        {1500, 3, 0, de,
         "1500 Wegpunkt(e) exportiert. 4 Dateien gelesen, 12 Duplikat(e) zusammengeführt. "
         "3 Wegpunkt(e) ohne Position ausgelassen.",
         4, 12},
        {2, 0, 0, en, "2 Waypoint(s) exported. 2 files read, 0 duplicate(s) merged.", 2, 0},
        {0, 0, 0, de,
         "0 Wegpunkt(e) exportiert. 2 Dateien gelesen, 0 Duplikat(e) zusammengeführt. "
         "Die GPX-Dateien enthalten keine Wegpunkte.",
         2, 0},
        {0, 0, 0, en,
         "0 Waypoint(s) exported. 3 files read, 0 duplicate(s) merged. "
         "The GPX files hold no waypoints.",
         3, 0},
    };
    for (const Case& c : cases) {
        ExportSummary summary;
        summary.filesRead = c.filesRead;
        summary.duplicatesMerged = c.duplicatesMerged;
        summary.waypointCount = c.exported;
        summary.waypointsWithoutPosition = c.withoutPosition;
        summary.finalLocationsLeftOut = c.finalsLeftOut;
        EXPECT_EQ(completionMessage(summary, c.language), c.expected);
    }
}

TEST(FailureText, AddsAFullStopAfterCharactersThatSortAfterIt) {
    for (const test::FullStopCase& c : test::kFullStopCases) {
        EXPECT_EQ(failureText(c.message), c.shown);
    }
}

// A failed run writes nothing under the output names and leaves nothing beside them.
TEST_F(ExportRun, FailuresInTheGpxTextWriteNoFile) {
    const char* const texts[] = {
        "<gpx><wpt lat=\"1\" lon=\"2\"></gpx>",
        "<gpx><wpt lat=\"1\" lon=\"2\"/><wpt lat=\"x\" lon=\"2\"/><wpt lat=\"3\" lon=\"4\"/></gpx>",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const ExportRequest r = request(text);
        RecordingUi ui(r);
        EXPECT_THROW(runExportCommand(r, ui), Error);
        EXPECT_TRUE(ui.events.empty());
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            files.push_back(entry.path().filename());
        }
        EXPECT_EQ(files, std::vector<fs::path>{"in.gpx"});
    }
}

TEST_F(ExportRun, BadCoordinateNamesTheWaypointAndItsAttribute) {
    const std::string message =
        failureOf(request("<gpx><wpt lat=\"1\" lon=\"2\"/><wpt lat=\"x\" lon=\"2\"/><wpt lat=\"3\" "
                          "lon=\"4\"/></gpx>"));
    EXPECT_EQ(message, "Der 2. Wegpunkt, Attribut \"lat\": 'x' ist kein gültiger Gleitkommawert");
}

// The cases that need no links, which every system can make; the faults' tests run them all.
TEST_F(ExportRun, RefusesOutputsThatNameTheInputOrEachOther) {
    ExportRequest r = request();
    r.gpxPaths = {dir.file("caches.gpx")};
    writeBytes(r.gpxPaths.front(), kTwoWaypoints);
    fs::create_directory(dir.path() / "sub");
    fs::create_directory(dir.path() / "out");
    for (const test::OutputCollision& c : test::kOutputCollisions) {
        if (c.needsLinks) {
            continue;
        }
        SCOPED_TRACE(std::string(c.directory) + " " + c.poiName + " " + c.htmlName);
        r.directory = (dir.path() / c.directory).string();
        r.poiName = c.poiName;
        r.htmlName = c.htmlName;
        EXPECT_NE(failureOf(r).find(c.expected), std::string::npos) << failureOf(r);
        EXPECT_EQ(readBytes(r.gpxPaths.front()), kTwoWaypoints);
        EXPECT_EQ(test::filesIn(dir.path()),
                  (std::vector<std::string>{"caches.gpx", "in.gpx", "out", "sub"}));
        EXPECT_TRUE(fs::is_empty(dir.path() / "out"));
    }
}

TEST_F(ExportRun, MissingGpxFileLeavesTheEarlierFiles) {
    ExportRequest r = request();
    writeBytes(dir.file("gpx.txt"), "old rows\r\n");
    r.gpxPaths = {dir.file("vanished.gpx")};
    EXPECT_EQ(
        failureOf(r).rfind("Datei " + r.gpxPaths.front() + " kann nicht geöffnet werden. ", 0), 0u);
    EXPECT_EQ(readBytes(dir.file("gpx.txt")), "old rows\r\n");
    EXPECT_FALSE(fs::exists(dir.file("gpx.html")));
}

// The message names the folder the user gave, not a file in it they never chose.
TEST_F(ExportRun, AnOutputFolderThatIsMissingOrNoFolderIsNamedAsSuch) {
    writeBytes(dir.file("datei"), "kein Ordner");
    const std::string folder = dir.path().string() + kDirectorySeparator;
    const struct {
        const char* directory;
        bool singleFile;
        std::string expected;
    } cases[] = {
        {"o1", false, "Das Ausgabeverzeichnis " + folder + "o1 existiert nicht"},
        {"o1", true, "Das Ausgabeverzeichnis " + folder + "o1 existiert nicht"},
        {"datei", false, folder + "datei ist kein Verzeichnis"},
        {"datei", true, folder + "datei ist kein Verzeichnis"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory);
        ExportRequest r = request();
        r.directory = dir.file(c.directory);
        r.singleFile = c.singleFile;
        EXPECT_EQ(failureOf(r), c.expected);
    }
    EXPECT_FALSE(fs::exists(dir.file("o1")));
    EXPECT_EQ(readBytes(dir.file("datei")), "kein Ordner");
}

// Messages name files the way the user would write them, and show what the file holds without
// letting its control characters act.
TEST_F(ExportRun, MessagesShowPathsNormalisedAndControlCharactersVisibly) {
    ExportRequest r = request();
    fs::create_directory(dir.path() / "sub");
    const std::string folder = dir.path().string() + kDirectorySeparator;
    r.gpxPaths = {folder + "." + kDirectorySeparator + "sub" + kDirectorySeparator + ".." +
                  kDirectorySeparator + "vanished.gpx"};
    EXPECT_EQ(failureOf(r).rfind("Datei " + folder + "vanished.gpx kann nicht ", 0), 0u)
        << failureOf(r);

    const struct {
        const char* gpx;
        const char* expected;
    } cases[] = {
        // Of the control characters XML allows, tab, CR, LF and DEL (the others end the run as
        // text that is not XML).
        {"<gpx><wpt lon=\"1\"><name>A&#9;B&#13;&#10;C&#127;[2J</name></wpt></gpx>",
         "Der 1. Wegpunkt \"A\\tB\\r\\nCU+007F[2J\" hat kein Attribut \"lat\""},
        {"<gpx><wpt lat=\"1&#9;&#127;\" lon=\"1\"/></gpx>",
         "Der 1. Wegpunkt, Attribut \"lat\": '1\\tU+007F' ist kein gültiger Gleitkommawert"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf(request(c.gpx)), c.expected);
    }
}

}  // namespace
}  // namespace tramkel
