#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/export_run.h"
#include "page/single_file_assets.h"
#include "platform/error.h"
#include "support/export_request.h"
#include "support/packed_page.h"
#include "support/temp_dir.h"

namespace tramkel {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// A mystery cache, its parking and its final location, and a walk along a track.
constexpr const char* kMysteryWithFinal =
    "<?xml version=\"1.0\"?>\n"
    "<gpx xmlns=\"http://www.topografix.com/GPX/1/0\" "
    "xmlns:groundspeak=\"http://www.groundspeak.com/cache/1/0/1\">\n"
    "<bounds minlat=\"49\" minlon=\"6\" maxlat=\"51.5\" maxlon=\"8\"/>\n"
    "<wpt lat=\"50.5\" lon=\"7.25\"><name>GC1</name><type>Geocache|Unknown Cache</type>\n"
    "<groundspeak:cache available=\"True\" archived=\"False\">"
    "<groundspeak:name>Puzzle</groundspeak:name></groundspeak:cache></wpt>\n"
    "<wpt lat=\"50.6\" lon=\"7.3\"><name>PK1</name><type>Waypoint|Parking Area</type></wpt>\n"
    "<wpt lat=\"51.5\" lon=\"8\"><name>FN1</name><type>Waypoint|Final Location</type></wpt>\n"
    "<trk><name>Walk</name><trkseg><trkpt lat=\"50.4\" lon=\"7.2\"/>"
    "<trkpt lat=\"50.45\" lon=\"7.22\"/></trkseg></trk>\n"
    "</gpx>\n";

class DetailedExport : public testing::Test {
  protected:
    ExportRequest request(bool singleFile, bool withFinals) {
        writeBytes(gpxPath, kMysteryWithFinal);
        ExportRequest r = test::defaultRequest(gpxPath, dir.path().string());
        r.detailed = true;
        r.singleFile = singleFile;
        r.withFinals = withFinals;
        return r;
    }

    TempDir dir;
    // Must stay declared after dir, since members are initialised in declaration order and this
    // path is built from it.
    std::string gpxPath = dir.file("in.gpx");
};

// Joins the script's pieces as the page is expected to hold them: CR LF follows a piece only when
// endsLine is set, so pieces without it run on into the next one.
std::string detailedScriptText() {
    std::string script;
    for (const TextPiece& piece : detailedMapScript()) {
        script += piece.text;
        script += piece.endsLine ? "\r\n" : "";
    }
    return script;
}

// The single page carries what the two files hold: the rows for the map script (packed), the
// listings, its tracks and the script itself, and fetches neither the library nor the rows.
TEST_F(DetailedExport, SingleFileCarriesTheRowsTheTracksAndTheMapScript) {
    const ExportOutcome outcome = runExport(request(true, true));
    EXPECT_EQ(outcome.poiPath, "");
    EXPECT_FALSE(fs::exists(dir.file("gpx.txt")));
    const std::string page = readBytes(outcome.pagePath);
    const std::string rows = test::carriedRows(page);
    EXPECT_TRUE(rows.starts_with(
        "lat\tlon\tcode\tname\turl\tglyph\ttype\tstatus\tfound\tdifficulty\tterrain\tsize\t"
        "owner\tparent\thint\tshort\tdates\tlastlogs\tcorrected\tnote\tlisting\r\n"
        "50.5\t7.25\tGC1\tPuzzle\t-\tmystery\tUnknown Cache\tavailable\tno\t-\t-\t-\t-\t-\t-\t-\t-"
        "\t-\t-\t-\t0,0,"))
        << rows;
    EXPECT_NE(rows.find("\r\n51.5\t8\tFN1\t-\t-\tfinal\tFinal Location\t"), std::string::npos);
    EXPECT_NE(page.find("\r\nvar tramkel = tramkelDetailedMap(map, {title: \"Caches\", language: "
                        "\"de\", poi: null, rows: null, tracks: tramkelTracks, "
                        "packedRows: \"tramkel-rows\", listings: \"#tramkel-listings\"}); "
                        "tramkelShowTilesForDisk(map);\r\n"),
              std::string::npos);
    EXPECT_NE(page.find("<script type=\"application/octet-stream\" id=\"tramkel-listings-0\">"),
              std::string::npos);
    EXPECT_NE(page.find("\r\nvar tramkelTracks = [\r\n"
                        "{name: \"Walk\", route: false, points: [7.2,50.4, 7.22,50.45]},\r\n"
                        "];\r\n"),
              std::string::npos);
    EXPECT_NE(page.find(detailedScriptText()), std::string::npos);
    EXPECT_EQ(page.find("<script src"), std::string::npos);
}

// Left out, a final location is not counted, and the map neither opens on the file's bounds nor
// centres on a mean that would point at it: both come from what the map shows.
TEST_F(DetailedExport, LeavesFinalLocationsOutOfTheRowsTheCountAndTheView) {
    struct Case {
        bool singleFile;
        bool withFinals;
        std::size_t count;
        const char* bounds;
    };
    const Case cases[] = {
        {false, false, 2u,
         " var bbmin = lonLatToMercator(new OpenLayers.LonLat(7.2, 50.4)); \r\n"
         " var bbmax = lonLatToMercator(new OpenLayers.LonLat(7.3, 50.6)); \r\n"},
        {true, false, 2u,
         " var bbmin = lonLatToMercator(new OpenLayers.LonLat(7.2, 50.4)); \r\n"
         " var bbmax = lonLatToMercator(new OpenLayers.LonLat(7.3, 50.6)); \r\n"},
        {false, true, 3u,
         " var bbmin = lonLatToMercator(new OpenLayers.LonLat(6, 49)); \r\n"
         " var bbmax = lonLatToMercator(new OpenLayers.LonLat(8, 51.5)); \r\n"},
        {true, true, 3u,
         " var bbmin = lonLatToMercator(new OpenLayers.LonLat(6, 49)); \r\n"
         " var bbmax = lonLatToMercator(new OpenLayers.LonLat(8, 51.5)); \r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.singleFile ? "single file" : "two files") +
                     (c.withFinals ? ", with finals" : ""));
        const ExportOutcome outcome = runExport(request(c.singleFile, c.withFinals));
        EXPECT_EQ(outcome.summary.waypointCount, c.count);
        EXPECT_EQ(outcome.summary.finalLocationsLeftOut, c.withFinals ? 0u : 1u);
        const std::string page = readBytes(outcome.pagePath);
        const std::string rows =
            c.singleFile ? test::carriedRows(page) : readBytes(outcome.poiPath);
        EXPECT_EQ(rows.find("FN1") != std::string::npos, c.withFinals);
        EXPECT_NE(rows.find("PK1"), std::string::npos);
        EXPECT_NE(page.find(c.bounds), std::string::npos);
        if (!c.withFinals) {
            EXPECT_NE(page.find("\r\n var lat=50.55;\r\n var lon=7.275;\r\n"), std::string::npos);
        }
        fs::remove(dir.file("gpx.txt"));
    }
}

// Two files bring a third: the listings, where each cache's row points at its own line. The run
// puts it in place with the other two, so a run that fails keeps the earlier one as well.
TEST_F(DetailedExport, TwoFilesWriteTheListingsBesideThemAndAFailedRunKeepsTheEarlierOnes) {
    const ExportOutcome outcome = runExport(request(false, false));
    EXPECT_EQ(outcome.listingsPath, dir.file("gpx.txt.listings.json"));
    const std::string listings = readBytes(outcome.listingsPath);
    EXPECT_TRUE(listings.starts_with("{\"code\":\"GC1\",\"name\":\"Puzzle\",")) << listings;
    EXPECT_EQ(std::count(listings.begin(), listings.end(), '\n'), 1) << "one cache, one listing";
    const std::string rows = readBytes(outcome.poiPath);
    EXPECT_NE(rows.find("\t0," + std::to_string(listings.size() - 2) + "\r\n"), std::string::npos)
        << rows;
    EXPECT_NE(readBytes(outcome.pagePath).find(", listings: \"gpx.txt.listings.json\"});"),
              std::string::npos);

    ExportRequest broken = request(false, false);
    writeBytes(gpxPath, "<gpx><wpt lat=\"1\" lon=\"2\"><name>GC2</name></wpt>");
    EXPECT_THROW(runExport(broken), Error);
    EXPECT_EQ(readBytes(outcome.listingsPath), listings);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"gpx.html", "gpx.txt", "gpx.txt.listings.json", "in.gpx"}));
}

// The listings file may not take the place of the page or of the GPX file.
TEST_F(DetailedExport, RefusesAListingsFileThatWouldOverwriteAnotherFile) {
    struct Case {
        const char* gpx;
        const char* page;
        const char* poi;
    };
    for (const Case& c : {Case{"in.gpx", "gpx.txt.listings.json", "gpx.txt"},
                          Case{"punkte.listings.json", "gpx.html", "punkte"}}) {
        SCOPED_TRACE(c.page);
        ExportRequest r = request(false, false);
        r.gpxPaths = {dir.file(c.gpx)};
        r.htmlName = c.page;
        r.poiName = c.poi;
        writeBytes(r.gpxPaths[0], kMysteryWithFinal);
        writeBytes(dir.file(c.page), "page");
        try {
            runExport(r);
            ADD_FAILURE() << "a file would be overwritten";
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find("Listing-Datei"), std::string::npos)
                << error.what();
        }
        EXPECT_EQ(readBytes(r.gpxPaths[0]), kMysteryWithFinal);
        EXPECT_EQ(readBytes(dir.file(c.page)), "page");
    }
}

}  // namespace
}  // namespace tramkel
