#include "gpx/gpx_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/system.h"
#include "support/temp_dir.h"
#include "support/zip_writer.h"

namespace tramkel {
namespace {

using test::TempDir;
using test::writeBytes;
using test::writeZip;

/// A GPX 1.0 file made at `time` (none when empty) with `waypoints` ("<wpt …>…</wpt>" each).
std::string gpxFile(const std::string& time, const std::string& waypoints,
                    const std::string& head = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx version=\"1.0\" xmlns=\"http://www.topografix.com/GPX/1/0\">\n" +
           head + (time.empty() ? "" : "<time>" + time + "</time>\n") + waypoints + "</gpx>\n";
}

std::string wpt(const std::string& code, double lat, double lon, const std::string& desc = "") {
    return "<wpt lat=\"" + std::to_string(lat) + "\" lon=\"" + std::to_string(lon) + "\"><name>" +
           code + "</name><desc>" + desc + "</desc></wpt>\n";
}

std::vector<std::string> namesOf(const std::vector<GpxSource>& sources) {
    std::vector<std::string> names;
    for (const GpxSource& source : sources) {
        names.push_back(source.name);
    }
    return names;
}

TEST(GpxFiles, ReadsTimesAsGpxWritesThem) {
    const std::optional<std::int64_t> noon = gpxTimeValue("2011-03-04T12:34:56Z");
    ASSERT_TRUE(noon);
    EXPECT_EQ(*noon, (std::int64_t{15037} * 86400 + 12 * 3600 + 34 * 60 + 56) * 1000000);
    const struct {
        const char* text;
        std::optional<std::int64_t> expected;
    } cases[] = {
        {"2011-03-04T12:34:56", noon},  // no zone: UTC
        {" 2011-03-04T13:34:56+01:00\n", noon},
        {"2011-03-04T10:04:56-02:30", noon},
        {"2011-03-04T12:34:56.25Z", *noon + 250000},
        {"2011-03-04T12:34:56.1234567Z", *noon + 123456},
        {"1969-12-31T23:59:59Z", -1000000},
        {"2011-03-04", std::nullopt},
        {"2011-13-04T12:34:56Z", std::nullopt},
        {"2011-03-04T12:34:56.Z", std::nullopt},
        {"2011-03-04T12:34:56+0100", std::nullopt},
        {"2011-03-04T12:34:56Z trailing", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(gpxTimeValue(c.text), c.expected);
    }
}

TEST(GpxFiles, FindsTheTimeInTheHeadOfAFileOnly) {
    const std::string time = "2020-05-06T07:08:09Z";
    const std::string longDescription(200 * 1000, 'd');  // a head longer than the first look
    const struct {
        const char* what;
        std::string gpx;
        bool found;
    } cases[] = {
        {"GPX 1.0", gpxFile(time, wpt("GC1", 1, 2)), true},
        {"GPX 1.1 metadata",
         "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\"><metadata><name>x</name><time>" + time +
             "</time></metadata>" + wpt("GC1", 1, 2) + "</gpx>",
         true},
        {"long head", gpxFile(time, wpt("GC1", 1, 2), "<desc>" + longDescription + "</desc>"),
         true},
        {"after the first waypoint", gpxFile("", wpt("GC1", 1, 2) + "<time>" + time + "</time>"),
         false},
        {"a waypoint's time",
         gpxFile("", "<wpt lat=\"1\" lon=\"2\"><time>" + time + "</time></wpt>"), false},
        {"none", gpxFile("", wpt("GC1", 1, 2)), false},
        {"not GPX", "<kml><time>" + time + "</time></kml>", false},
        {"not XML", "<gpx><time>" + time, false},
    };
    const std::optional<std::int64_t> expected = gpxTimeValue(time);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(gpxFileTime(GpxSource::inMemory("t.gpx", c.gpx)),
                  c.found ? expected : std::nullopt);
    }
}

TEST(GpxFiles, NamedFilesStandForTheirZipEntriesAndCompanionsEachOnce) {
    TempDir dir;
    writeBytes(dir.path() / "a.gpx", gpxFile("", wpt("GC1", 1, 2)));
    writeBytes(dir.path() / "a-wpts.gpx", gpxFile("", wpt("PK1", 1, 2)));
    writeBytes(dir.path() / "b.GPX", gpxFile("", ""));
    writeBytes(dir.path() / "b-wpts.GPX", gpxFile("", ""));
    writeBytes(dir.path() / "solo-wpts.gpx", gpxFile("", ""));
    writeZip(dir.path() / "pq.ZIP", {{"9_Berlin.gpx", gpxFile("", wpt("GC2", 1, 2))},
                                     {"liesmich.txt", "Hallo"},
                                     {"__MACOSX/._9_Berlin.gpx", "\x00\x05\x16\x07"},
                                     {"innen.zip", "PK"},
                                     {"9_Berlin-wpts.gpx", gpxFile("", "")}});
    const std::string zip = absolutePath(dir.file("pq.ZIP"));
    const std::vector<std::string> paths = {dir.file("a.gpx"),
                                            dir.file("pq.ZIP"),
                                            dir.file("a-wpts.gpx"),  // found beside a.gpx already
                                            (dir.path() / "." / "a.gpx").string(),
                                            dir.file("b.GPX"),
                                            dir.file("pq.ZIP"),
                                            dir.file("solo-wpts.gpx")};
    EXPECT_EQ(namesOf(gpxSourcesOf(paths)),
              (std::vector<std::string>{dir.file("a.gpx"), dir.file("a-wpts.gpx"),
                                        "9_Berlin.gpx in " + zip, "9_Berlin-wpts.gpx in " + zip,
                                        dir.file("b.GPX"), dir.file("b-wpts.GPX"),
                                        dir.file("solo-wpts.gpx")}));
    EXPECT_EQ(companionPathOf("x/a.gpx"), "x/a-wpts.gpx");
    EXPECT_EQ(companionPathOf("a.txt"), "");
    EXPECT_EQ(companionPathOf("a-WPTS.gpx"), "");

    writeZip(dir.path() / "leer.zip", {{"liesmich.txt", "Hallo"}});
    writeBytes(dir.path() / "null.zip", "");
    for (const char* name : {"leer.zip", "null.zip"}) {
        try {
            gpxSourcesOf({dir.file("a.gpx"), dir.file(name)});
            ADD_FAILURE() << name << " taken";
        } catch (const Error& failure) {
            EXPECT_EQ(std::string(failure.what()),
                      "Die Datei " + dir.file(name) + " enthält keine GPX-Datei");
        }
    }
}

/// What readGpxFiles hands out, as "CODE description" each.
struct Merged {
    ExportSummary summary;
    std::vector<std::string> rows;
};

Merged readAll(const std::vector<std::string>& texts) {
    std::vector<GpxSource> sources;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        sources.push_back(GpxSource::inMemory("f" + std::to_string(i) + ".gpx", texts[i]));
    }
    Merged merged;
    merged.summary = readGpxFiles(sources, {}, [&](const Waypoint& waypoint) {
        merged.rows.push_back(std::string(waypoint.name.value_or("-")) + " " +
                              std::string(waypoint.description));
    });
    return merged;
}

TEST(GpxFiles, ACodeInSeveralFilesComesFromTheNewestFileElseTheOneNamedLast) {
    const std::string older = "2020-01-01T00:00:00Z";
    const std::string newer = "2020-01-01T01:00:00+00:30";  // half an hour after `older`
    const struct {
        const char* what;
        std::vector<std::string> files;
        std::vector<std::string> rows;  // in the order read: the winning files first
    } cases[] = {
        {"newest wins, named first",
         {gpxFile(newer, wpt("GC1", 1, 1, "new") + wpt("GC2", 1, 1, "new")),
          gpxFile(older, wpt("GC1", 1, 1, "old") + wpt("GC3", 1, 1, "old"))},
         {"GC1 new", "GC2 new", "GC3 old"}},
        {"newest wins, named last",
         {gpxFile(older, wpt("GC1", 1, 1, "old")), gpxFile(newer, wpt("GC1", 1, 1, "new"))},
         {"GC1 new"}},
        {"a time over none",
         {gpxFile(older, wpt("GC1", 1, 1, "dated")), gpxFile("", wpt("GC1", 1, 1, "undated"))},
         {"GC1 dated"}},
        {"alike: named last",
         {gpxFile(older, wpt("GC1", 1, 1, "first")), gpxFile(older, wpt("GC1", 1, 1, "last"))},
         {"GC1 last"}},
        {"children by their own code",
         {gpxFile("", wpt("GC1", 1, 1, "cache")),
          gpxFile("", wpt("PK1", 1, 1, "child") + wpt("GC1", 1, 1, "again"))},
         {"PK1 child", "GC1 again"}},
        {"within one file all kept, no name never merged",
         {gpxFile(newer, wpt("GC1", 1, 1, "a") + wpt("GC1", 1, 1, "b") +
                             "<wpt lat=\"1\" lon=\"1\"><desc>x</desc></wpt>"),
          gpxFile(older, wpt("GC1", 1, 1, "c") + "<wpt lat=\"1\" lon=\"1\"><desc>y</desc></wpt>")},
         {"GC1 a", "GC1 b", "- x", "- y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Merged merged = readAll(c.files);
        EXPECT_EQ(merged.rows, c.rows);
        EXPECT_EQ(merged.summary.filesRead, c.files.size());
        EXPECT_EQ(merged.summary.waypointCount, c.rows.size());
        std::size_t total = 0;
        for (const std::string& file : c.files) {
            total += readAll({file}).rows.size();
        }
        EXPECT_EQ(merged.summary.duplicatesMerged, total - c.rows.size());
    }
}

TEST(GpxFiles, TheBoundsAreAllFilesTogetherAndTheCentreThatOfTheRowsHandedOut) {
    const Merged merged = readAll({
        gpxFile("", wpt("GC1", 10, 20),
                "<bounds minlat=\"9\" minlon=\"19\" maxlat=\"11\" maxlon=\"21\"/>"),
        gpxFile("", wpt("GC2", 30, 40) + wpt("GC1", 50, 60)),  // no bounds: its extent
        gpxFile("", ""),                                       // nothing: no part in them
        gpxFile("", "<wpt lat=\"0\" lon=\"0\"><name>GC9</name></wpt>"),
    });
    const ExportSummary& s = merged.summary;
    EXPECT_EQ(std::vector<double>({s.minLatitude, s.minLongitude, s.maxLatitude, s.maxLongitude}),
              std::vector<double>({9, 19, 50, 60}));
    EXPECT_TRUE(s.hasBounds);
    // GC1 comes from the second file, named later: (30 + 50) / 2, (40 + 60) / 2.
    EXPECT_EQ(merged.rows, (std::vector<std::string>{"GC2 ", "GC1 "}));
    EXPECT_DOUBLE_EQ(s.centreLatitude, 40);
    EXPECT_DOUBLE_EQ(s.centreLongitude, 50);
    EXPECT_EQ(s.waypointCount, 2u);
    EXPECT_EQ(s.duplicatesMerged, 1u);
    EXPECT_EQ(s.waypointsWithoutPosition, 1u);
}

}  // namespace
}  // namespace tramkel
