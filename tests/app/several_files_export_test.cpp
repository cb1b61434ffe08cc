// Zips, companions and several files made into one map by a whole run.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/export_run.h"
#include "platform/system.h"
#include "support/export_request.h"
#include "support/temp_dir.h"
#include "support/zip_writer.h"

namespace tramkel {
namespace {

namespace fs = std::filesystem;
using test::defaultRequest;
using test::failureOf;
using test::readBytes;
using test::RecordingUi;
using test::TempDir;
using test::writeBytes;
using test::writeZip;

/// A pocket query's two files: the caches, and their child waypoints.
const std::string kCaches =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<gpx xmlns=\"http://www.topografix.com/GPX/1/0\" version=\"1.0\">\n"
    "<time>2024-05-01T10:00:00Z</time>\n"
    "<bounds minlat=\"50\" minlon=\"7\" maxlat=\"51\" maxlon=\"8\"/>\n"
    "<wpt lat=\"50.5\" lon=\"7.5\"><name>GC100</name><type>Geocache|Multi-cache</type></wpt>\n"
    "<wpt lat=\"50.6\" lon=\"7.6\"><name>GC200</name><type>Geocache|Traditional "
    "Cache</type></wpt>\n"
    "</gpx>\n";
const std::string kChildren =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<gpx xmlns=\"http://www.topografix.com/GPX/1/0\" version=\"1.0\">\n"
    "<time>2024-05-01T10:00:00Z</time>\n"
    "<wpt lat=\"50.51\" lon=\"7.51\"><name>PK100</name><type>Waypoint|Parking Area</type></wpt>\n"
    "</gpx>\n";
/// An older export that holds one of the caches again, somewhere else.
const std::string kOlder =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<gpx xmlns=\"http://www.topografix.com/GPX/1/0\" version=\"1.0\">\n"
    "<time>2023-01-01T00:00:00Z</time>\n"
    "<wpt lat=\"52\" lon=\"9\"><name>GC100</name></wpt>\n"
    "<wpt lat=\"53\" lon=\"10\"><name>GC300</name></wpt>\n"
    "</gpx>\n";

/// The POI file's rows without its header, each as "lat lon" with the title's code.
std::vector<std::string> rowsOf(const std::string& poi) {
    std::vector<std::string> rows;
    std::size_t at = poi.find("\r\n") + 2;
    while (at < poi.size()) {
        const std::size_t end = poi.find("\r\n", at);
        const std::string row = poi.substr(at, end - at);
        const std::size_t tab = row.find('\t');
        const std::size_t tab2 = row.find('\t', tab + 1);
        rows.push_back(row.substr(0, tab2));
        at = end + 2;
    }
    return rows;
}

class SeveralFiles : public testing::Test {
  protected:
    ExportOutcome run(const std::vector<std::string>& names, RecordingUi* ui = nullptr) {
        ExportRequest r = defaultRequest(dir.file(names.front()), out.string());
        for (std::size_t i = 1; i < names.size(); ++i) {
            r.gpxPaths.push_back(dir.file(names[i]));
        }
        RecordingUi own(r);
        RecordingUi& shown = ui != nullptr ? *ui : own;
        return runExportCommand(r, shown);
    }

    TempDir dir;
    fs::path out = [this] {
        fs::create_directory(dir.path() / "out");
        return dir.path() / "out";
    }();
};

TEST_F(SeveralFiles, APocketQueryZipAndItsCompanionBesideAGpxMakeOneMap) {
    writeZip(dir.path() / "pq.zip",
             {{"1234_Bonn.gpx", kCaches}, {"1234_Bonn-wpts.gpx", kChildren}});
    writeBytes(dir.path() / "alt.gpx", kOlder);
    ExportRequest r = defaultRequest(dir.file("alt.gpx"), out.string());
    r.gpxPaths.push_back(dir.file("pq.zip"));
    RecordingUi ui(r);
    const ExportOutcome outcome = runExportCommand(r, ui);

    ASSERT_FALSE(ui.events.empty());
    EXPECT_EQ(ui.events.front(),
              "message 4 Wegpunkt(e) exportiert. 3 Dateien gelesen, 1 Duplikat(e) "
              "zusammengeführt.");
    // The newer pocket query's GC100 stands in the rows, the older one's not at all. The files
    // are read winners first: of the two made at the same time, the one named later.
    EXPECT_EQ(rowsOf(readBytes(out / "gpx.txt")),
              (std::vector<std::string>{"50.51\t7.51", "50.5\t7.5", "50.6\t7.6", "53\t10"}));
    const ExportSummary& s = outcome.summary;
    EXPECT_EQ(std::vector<double>({s.minLatitude, s.minLongitude, s.maxLatitude, s.maxLongitude}),
              std::vector<double>({50, 7, 53, 10}));
    EXPECT_DOUBLE_EQ(s.centreLatitude, (50.5 + 50.6 + 50.51 + 53) / 4);
    ui.expectFilesCompleteAtEveryEvent();
}

TEST_F(SeveralFiles, AGpxReadsTheCompanionBesideItAndOneFileStaysAsItWas) {
    writeBytes(dir.path() / "1234_Bonn.gpx", kCaches);
    writeBytes(dir.path() / "alone.gpx", kCaches);
    run({"alone.gpx"});
    const std::string alone = readBytes(out / "gpx.txt");
    EXPECT_EQ(rowsOf(alone).size(), 2u);

    writeBytes(dir.path() / "1234_Bonn-wpts.gpx", kChildren);
    for (const std::vector<std::string>& names :
         {std::vector<std::string>{"1234_Bonn.gpx"},
          std::vector<std::string>{"1234_Bonn.gpx", "1234_Bonn-wpts.gpx", "1234_Bonn.gpx"}}) {
        ExportRequest r = defaultRequest(dir.file(names.front()), out.string());
        for (std::size_t i = 1; i < names.size(); ++i) {
            r.gpxPaths.push_back(dir.file(names[i]));
        }
        RecordingUi ui(r);
        runExportCommand(r, ui);
        ASSERT_FALSE(ui.events.empty());
        EXPECT_EQ(ui.events.front(),
                  "message 3 Wegpunkt(e) exportiert. 2 Dateien gelesen, 0 Duplikat(e) "
                  "zusammengeführt.");
    }
}

// A broken file among several fails the run as a broken single file does: nothing written, the
// earlier map kept.
TEST_F(SeveralFiles, ABrokenFileAmongSeveralCostsNothing) {
    writeBytes(dir.path() / "gut.gpx", kCaches);
    writeBytes(out / "gpx.txt", "old rows\r\n");
    writeBytes(out / "gpx.html", "old page\r\n");
    // Named in CP437, as older zips name their entries: "Grüße.gpx".
    writeZip(dir.path() / "kaputt.zip", {{"Gr\x81\xE1"
                                          "e.gpx",
                                          "<gpx><wpt lat=\"1\" lon=\"2\"></gpx>", false, true}});
    writeZip(dir.path() / "leer.zip", {{"a.txt", "x"}});
    writeBytes(dir.path() / "keins.zip", kCaches);
    const struct {
        const char* name;
        std::string expected;
    } cases[] = {
        {"kaputt.zip",
         "Die Datei Grüße.gpx in " + dir.file("kaputt.zip") + " ist keine gültige GPX-Datei: "},
        {"leer.zip", "Die Datei " + dir.file("leer.zip") + " enthält keine GPX-Datei"},
        {"keins.zip", "Die Datei " + dir.file("keins.zip") +
                          " kann nicht entpackt werden. Das ist kein ZIP-Archiv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExportRequest r = defaultRequest(dir.file("gut.gpx"), out.string());
        r.gpxPaths.push_back(dir.file(c.name));
        const std::string message = failureOf(r);
        EXPECT_TRUE(message.starts_with(c.expected)) << message;
        EXPECT_EQ(readBytes(out / "gpx.txt"), "old rows\r\n");
        EXPECT_EQ(readBytes(out / "gpx.html"), "old page\r\n");
        EXPECT_EQ(test::filesIn(out), (std::vector<std::string>{"gpx.html", "gpx.txt"}));
    }
}

// A companion or a zip read is as much the input as the file named.
TEST_F(SeveralFiles, NoOutputMayNameAFileRead) {
    writeBytes(dir.path() / "1234_Bonn.gpx", kCaches);
    writeBytes(dir.path() / "1234_Bonn-wpts.gpx", kChildren);
    writeZip(dir.path() / "pq.zip", {{"x.gpx", kOlder}});
    ExportRequest r = defaultRequest(dir.file("1234_Bonn.gpx"), dir.path().string());
    r.gpxPaths.push_back(dir.file("pq.zip"));
    r.poiName = "1234_Bonn-wpts.gpx";
    EXPECT_EQ(failureOf(r), "Die POI-Datei " + dir.file("1234_Bonn-wpts.gpx") +
                                " ist die GPX-Datei selbst und würde sie überschreiben");
    r.poiName = "gpx.txt";
    r.htmlName = "pq.zip";
    EXPECT_EQ(failureOf(r), "Die HTML-Datei " + dir.file("pq.zip") +
                                " ist das ZIP-Archiv selbst und würde es überschreiben");
    r.singleFile = true;
    EXPECT_EQ(failureOf(r), "Die HTML-Datei " + dir.file("pq.zip") +
                                " ist das ZIP-Archiv selbst und würde es überschreiben");
    EXPECT_EQ(readBytes(dir.path() / "1234_Bonn-wpts.gpx"), kChildren);
}

}  // namespace
}  // namespace tramkel
