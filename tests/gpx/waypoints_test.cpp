#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "gpx/extent.h"
#include "gpx/gpx_loader.h"
#include "gpx/waypoints.h"
#include "platform/error.h"

namespace tramkel {
namespace {

/// A waypoint as the reader handed it out, kept beyond the sink's call.
struct ReadWaypoint {
    std::string latitudeText, longitudeText;
    double latitude, longitude;
    std::optional<std::string> name, urlName, url;
    std::string description, type;
    std::vector<std::string> foundDates;
};

std::optional<std::string> kept(std::optional<std::string_view> text) {
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

struct Read {
    ExportSummary summary;
    std::vector<ReadWaypoint> waypoints;
    std::vector<std::pair<std::optional<std::string>, std::size_t>> lines;  // name, points
};

/// What both readings of a file hand out must agree, field by field.
void expectSameReading(const Read& whole, const Read& streamed) {
    const auto fields = [](const ExportSummary& s) {
        return std::make_tuple(s.minLatitude, s.minLongitude, s.maxLatitude, s.maxLongitude,
                               s.centreLatitude, s.centreLongitude, s.waypointCount,
                               s.waypointsWithoutPosition);
    };
    EXPECT_EQ(fields(streamed.summary), fields(whole.summary));
    const auto waypointFields = [](const ReadWaypoint& w) {
        return std::tie(w.latitudeText, w.longitudeText, w.latitude, w.longitude, w.name, w.urlName,
                        w.url, w.description, w.type, w.foundDates);
    };
    ASSERT_EQ(streamed.waypoints.size(), whole.waypoints.size());
    for (std::size_t i = 0; i < whole.waypoints.size(); ++i) {
        EXPECT_EQ(waypointFields(streamed.waypoints[i]), waypointFields(whole.waypoints[i]));
    }
    EXPECT_EQ(streamed.lines, whole.lines);
}

/// Reads `gpx` as a whole document and one child of the root at a time (as an export does),
/// expects the same from both, and returns it; `options.tracks` gets the lines once.
Read readGpx(std::string gpx, char separator = '.', GpxReadOptions options = {}) {
    options.decimalSeparator = separator;
    const auto reading = [&](Read& read, TrackSink tracks) {
        GpxReadOptions own = options;
        if (options.tracks) {
            own.tracks = [&read, tracks](const TrackLine& line) {
                read.lines.emplace_back(kept(line.name), line.points.size());
                if (tracks) {
                    tracks(line);
                }
            };
        }
        const WaypointSink sink = [&](const Waypoint& w) {
            read.waypoints.push_back(
                ReadWaypoint{std::string(w.latitudeText), std::string(w.longitudeText), w.latitude,
                             w.longitude, kept(w.name), kept(w.urlName), kept(w.url),
                             std::string(w.description), std::string(w.type),
                             std::vector<std::string>(w.foundDates.begin(), w.foundDates.end())});
        };
        return std::pair{own, sink};
    };
    Read streamed;
    std::string streamedFailure;
    try {
        const auto [own, sink] = reading(streamed, nullptr);
        streamed.summary = tramkel::readGpx(GpxSource::inMemory("test.gpx", gpx), own, sink);
    } catch (const Error& failure) {
        streamedFailure = failure.what();
    }
    prepareGpxText(gpx);
    XmlDocumentService document;
    document.loadXml(std::move(gpx));
    Read whole;
    try {
        const auto [own, sink] = reading(whole, options.tracks);
        whole.summary = readWaypoints(document, own, sink);
    } catch (const Error& failure) {
        EXPECT_EQ(streamedFailure, failure.what());
        throw;
    }
    EXPECT_EQ(streamedFailure, "");
    expectSameReading(whole, streamed);
    return whole;
}

TEST(ReadWaypoints, HandsOutTextsAsReadCentreAndCountOfTopLevelWaypoints) {
    const Read read = readGpx(
        "<gpx xmlns=\"http://www.topografix.com/GPX/1/0\">"
        "<bounds minlat=\"50.1\" minlon=\"7\" maxlat=\"50.9\" maxlon=\"7.5\"/>"
        "<wpt lat=\"50.100000\" lon=\"7.0\"><name>GC1</name><desc>Eiche &amp; Co</desc>"
        "<urlname>Die Eiche</urlname><url>javascript:x</url><desc>second</desc>"
        "<type>Geocache|Multi-cache</type>"
        "<groundspeak:cache><groundspeak:logs><groundspeak:log>"
        "<groundspeak:date>2009-08-07T19:00:00Z</groundspeak:date>"
        "</groundspeak:log></groundspeak:logs></groundspeak:cache></wpt>"
        "<rte><rtept lat=\"1\" lon=\"1\"/></rte><trk><trkseg><trkpt lat=\"1\" "
        "lon=\"1\"/></trkseg></trk>"
        "<wpt lat=\"50.9\" lon=\"7.5\"/></gpx>",
        ',');
    ASSERT_EQ(read.waypoints.size(), 2u);
    EXPECT_EQ(read.summary.waypointCount, 2u);
    const ReadWaypoint& first = read.waypoints[0];
    EXPECT_EQ(first.latitudeText, "50.100000");
    EXPECT_EQ(first.longitudeText, "7.0");
    EXPECT_EQ(first.latitude, 50.1);
    EXPECT_EQ(first.longitude, 7);
    EXPECT_EQ(first.name, "GC1");
    EXPECT_EQ(first.urlName, "Die Eiche");
    EXPECT_EQ(first.url, "javascript:x");
    EXPECT_EQ(first.description, "Eiche & Co");
    EXPECT_EQ(first.type, "Geocache|Multi-cache");
    EXPECT_EQ(first.foundDates, std::vector<std::string>{"2009-08-07T19:00:00Z"});
    const ReadWaypoint& second = read.waypoints[1];
    EXPECT_EQ(second.name, std::nullopt);
    EXPECT_EQ(second.urlName, std::nullopt);
    EXPECT_EQ(second.url, std::nullopt);
    EXPECT_EQ(second.description, "");
    EXPECT_EQ(second.type, "");
    EXPECT_TRUE(second.foundDates.empty());
    EXPECT_DOUBLE_EQ(read.summary.centreLatitude, 50.5);
    EXPECT_DOUBLE_EQ(read.summary.centreLongitude, 7.25);
    EXPECT_DOUBLE_EQ(read.summary.minLatitude, 50.1);
    EXPECT_DOUBLE_EQ(read.summary.maxLongitude, 7.5);
}

TEST(ReadWaypoints, BoundsComeFromTheRootThenMetadataThenTheWaypoints) {
    struct Case {
        const char* label;
        const char* gpx;
        double minLat, minLon, maxLat, maxLon;
    };
    const Case cases[] = {
        {"none, no waypoints", "<gpx/>", 0, 0, 0, 0},
        {"first of several",
         "<gpx><bounds minlat='1' minlon='2' maxlat='3' maxlon='4'/>"
         "<bounds minlat='9' minlon='9' maxlat='9' maxlon='9'/></gpx>",
         1, 2, 3, 4},
        {"partial, no waypoints",
         "<gpx><bounds minlat='1' minlon='2' maxlat='3' maxlon='x'/></gpx>", 1, 2, 3, 0},
        {"no number first, no waypoints",
         "<gpx><bounds minlat='x' minlon='2' maxlat='3' maxlon='4'/></gpx>", 0, 0, 0, 0},
        {"metadata",
         "<gpx><metadata><bounds minlat='1' minlon='2' maxlat='3' maxlon='4'/></metadata>"
         "<wpt lat='9' lon='9'/></gpx>",
         1, 2, 3, 4},
        {"waypoint extent",
         "<gpx><bounds min_lat='1'/><wpt lat='5' lon='-1'/><wpt lat='4' lon='2'/>"
         "<wpt lat='6' lon='0'/></gpx>",
         4, -1, 6, 2},
        {"partial root bounds, waypoints",
         "<gpx><bounds minlat='1' minlon='2' maxlat='x' maxlon='4'/>"
         "<wpt lat='5' lon='6'/></gpx>",
         5, 6, 5, 6},
        // Bounds beyond the earth are no bounds, whichever of the four is out of range.
        {"beyond the earth, waypoints",
         "<gpx><bounds minlat='-90.5' minlon='2' maxlat='3' maxlon='4'/>"
         "<wpt lat='5' lon='6'/></gpx>",
         5, 6, 5, 6},
        {"beyond the earth, no waypoints",
         "<gpx><bounds minlat='1' minlon='2' maxlat='3' maxlon='1e15'/></gpx>", 0, 0, 0, 0},
        {"partial and beyond the earth, no waypoints",
         "<gpx><bounds minlat='1' minlon='180.1' maxlat='x' maxlon='4'/></gpx>", 0, 0, 0, 0},
        {"metadata beyond the earth",
         "<gpx><metadata><bounds minlat='1' minlon='2' maxlat='90.0000001' maxlon='4'/>"
         "</metadata><wpt lat='9' lon='8'/></gpx>",
         9, 8, 9, 8},
        {"the earth's edges",
         "<gpx><bounds minlat='-90' minlon='-180' maxlat='90' maxlon='180'/></gpx>", -90, -180, 90,
         180},
    };
    for (const Case& c : cases) {
        const ExportSummary s = readGpx(c.gpx).summary;
        EXPECT_EQ(s.minLatitude, c.minLat) << c.label;
        EXPECT_EQ(s.minLongitude, c.minLon) << c.label;
        EXPECT_EQ(s.maxLatitude, c.maxLat) << c.label;
        EXPECT_EQ(s.maxLongitude, c.maxLon) << c.label;
    }
}

TEST(ReadWaypoints, CentreOfNoneAndOfOneWaypoint) {
    const ExportSummary none = readGpx("<gpx/>").summary;
    EXPECT_EQ(none.waypointCount, 0u);
    EXPECT_EQ(none.centreLatitude, 0);
    EXPECT_EQ(none.centreLongitude, 0);
    const ExportSummary one = readGpx("<gpx><wpt lat='-33.5' lon='151.25'/></gpx>").summary;
    EXPECT_EQ(one.centreLatitude, -33.5);
    EXPECT_EQ(one.centreLongitude, 151.25);
}

// Found by fuzzing: the sum of huge coordinates overflowed and the page said "var lat=Infinity;".
// Such waypoints are no position now, but the extent still takes any finite number.
TEST(Extent, CentreOfHugeCoordinatesIsTheirFiniteMean) {
    Extent huge;
    huge.add(1e308, -1.7e308);
    huge.add(1.5e308, -1.7e308);
    huge.add(1.6e308, 1e-300);
    ExportSummary s;
    huge.complete(s, false);
    EXPECT_DOUBLE_EQ(s.centreLatitude, 1.3666666666666667e308);
    EXPECT_DOUBLE_EQ(s.centreLongitude, -1.1333333333333333e308);
    const ExportSummary usual =
        readGpx("<gpx><wpt lat='1' lon='2'/><wpt lat='2' lon='4'/></gpx>").summary;
    EXPECT_EQ(usual.centreLatitude, 1.5);
    EXPECT_EQ(usual.centreLongitude, 3);
}

// A latitude past 90 has no place in the map's projection and a longitude of 1E15 keeps the
// browser busy for good: such a waypoint has no position, as one at 0,0 has.
TEST(ReadWaypoints, LeavesOutWaypointsBeyondTheEarth) {
    const Read read = readGpx(
        "<gpx><wpt lat='90.0000001' lon='8'><name>A</name></wpt>"
        "<wpt lat='50' lon='1e15'><name>B</name></wpt>"
        "<wpt lat='-90' lon='180'><name>C</name></wpt>"
        "<wpt lat='-91' lon='-181'><name>D</name></wpt>"
        "<wpt lat='1e-400' lon='-180'><name>E</name></wpt>"
        "<wpt lat='50' lon='-180.000001'><name>F</name></wpt>"
        "<wpt lat='1.6e308' lon='1'><name>G</name></wpt></gpx>");
    std::vector<std::optional<std::string>> names;
    for (const ReadWaypoint& w : read.waypoints) {
        names.push_back(w.name);
    }
    EXPECT_EQ(names, (std::vector<std::optional<std::string>>{"C", "E"}));
    EXPECT_EQ(read.summary.waypointCount, 2u);
    EXPECT_EQ(read.summary.waypointsWithoutPosition, 5u);
    EXPECT_EQ(read.summary.minLatitude, -90);
    EXPECT_EQ(read.summary.maxLatitude, 0);
    EXPECT_EQ(read.summary.minLongitude, -180);
    EXPECT_EQ(read.summary.maxLongitude, 180);
}

TEST(ReadWaypoints, RefusesAMissingOrBadCoordinateNamingTheWaypoint) {
    const auto failure = [](const char* gpx, char separator = '.') {
        try {
            readGpx(gpx, separator);
        } catch (const Error& e) {
            return std::string(e.what());
        }
        return std::string("no failure");
    };
    EXPECT_EQ(failure("<gpx><wpt lat='1' lon='1'/><wpt lon='2'><name>GC2</name></wpt></gpx>"),
              "Der 2. Wegpunkt \"GC2\" hat kein Attribut \"lat\"");
    EXPECT_EQ(failure("<gpx><wpt lat='1'/></gpx>"), "Der 1. Wegpunkt hat kein Attribut \"lon\"");
    // Both empty means "no position"; one of them empty is a broken coordinate.
    EXPECT_EQ(failure("<gpx><wpt lat='48.88' lon='9.17'><name>OCDDD2</name></wpt>"
                      "<wpt lat='48.885' lon='9.175'><name>01</name></wpt>"
                      "<wpt lat='' lon='9'><name>05</name></wpt></gpx>"),
              "Der 3. Wegpunkt \"05\", Attribut \"lat\": '' ist kein gültiger Gleitkommawert");
    EXPECT_EQ(failure("<gpx><wpt lat='0' lon=''/></gpx>"),
              "Der 1. Wegpunkt, Attribut \"lon\": '' ist kein gültiger Gleitkommawert");
    EXPECT_EQ(failure("<gpx><wpt lat='' lon=''/><wpt lat='0' lon='x'/></gpx>"),
              "Der 2. Wegpunkt, Attribut \"lon\": 'x' ist kein gültiger Gleitkommawert");
    EXPECT_EQ(failure("<gpx><wpt lat='1' lon='NaN'/></gpx>"),
              "Der 1. Wegpunkt, Attribut \"lon\": 'NaN' ist kein gültiger Gleitkommawert");
    EXPECT_EQ(failure("<gpx><wpt lat='50.5x' lon='1'><name>A &amp; B</name></wpt></gpx>", ','),
              "Der 1. Wegpunkt \"A & B\", Attribut \"lat\": '50,5x' ist kein gültiger "
              "Gleitkommawert");
}

// Markup from the file reaches the page escaped; the reader hands it out as it reads.
TEST(ReadWaypoints, HandsOutMarkupFromTheFileAsText) {
    const Read read = readGpx(
        "<gpx><wpt lat='1' lon='2'><name>&lt;script&gt;x&lt;/script&gt;</name>"
        "<desc><![CDATA[<img src=x onerror=alert(1)>]]></desc></wpt></gpx>");
    EXPECT_EQ(read.waypoints[0].name, "<script>x</script>");
    EXPECT_EQ(read.waypoints[0].description, "<img src=x onerror=alert(1)>");
}

// Cachebox writes a waypoint without coordinates at 0,0, c:geo with both attributes empty.
TEST(ReadWaypoints, LeavesOutWaypointsWithoutAPosition) {
    for (const char separator : {'.', ','}) {
        const Read read = readGpx(
            "<gpx><wpt lat='0' lon='0'><name>A</name></wpt>"
            "<wpt lat='49.5' lon='8.5'><name>B</name></wpt>"
            "<wpt lat='0.0' lon='0.000000'><name>C</name></wpt>"
            "<wpt lat='' lon=''><name>D</name></wpt>"
            "<wpt lat='-0' lon='+0e3'><name>E</name></wpt>"
            "<wpt lat='0' lon='8.7'><name>F</name></wpt>"
            "<wpt lat='49.7' lon='0'><name>G</name></wpt></gpx>",
            separator);
        std::vector<std::optional<std::string>> names;
        for (const ReadWaypoint& w : read.waypoints) {
            names.push_back(w.name);
        }
        EXPECT_EQ(names, (std::vector<std::optional<std::string>>{"B", "F", "G"})) << separator;
        EXPECT_EQ(read.summary.waypointCount, 3u);
        EXPECT_EQ(read.summary.waypointsWithoutPosition, 4u);
        EXPECT_EQ(read.summary.minLatitude, 0);
        EXPECT_EQ(read.summary.maxLatitude, 49.7);
        EXPECT_EQ(read.summary.minLongitude, 0);
        EXPECT_EQ(read.summary.maxLongitude, 8.7);
        EXPECT_DOUBLE_EQ(read.summary.centreLatitude, (49.5 + 49.7) / 3);
        EXPECT_DOUBLE_EQ(read.summary.centreLongitude, (8.5 + 8.7) / 3);
    }
}

/// The lines a track sink was given, kept beyond its calls.
struct ReadLine {
    bool route;
    std::optional<std::string> name;
    std::vector<std::pair<double, double>> points;
    bool operator==(const ReadLine&) const = default;
};

std::vector<ReadLine> linesOf(const std::string& gpx, ExportSummary* summary = nullptr) {
    std::vector<ReadLine> lines;
    GpxReadOptions options;
    options.tracks = [&](const TrackLine& line) {
        ReadLine& read = lines.emplace_back(ReadLine{line.route, kept(line.name), {}});
        for (const TrackPoint& point : line.points) {
            read.points.emplace_back(point.latitude, point.longitude);
        }
    };
    const ExportSummary read = readGpx(gpx, '.', options).summary;
    if (summary) {
        *summary = read;
    }
    return lines;
}

TEST(ReadWaypoints, HandsOutEveryTrackSegmentAndRouteInDocumentOrder) {
    ExportSummary summary;
    const std::vector<ReadLine> lines = linesOf(
        "<gpx><wpt lat='45' lon='13'/>"
        "<rte><name>Weg</name><rtept lat='45.1' lon='13.1'/><rtept lat='45.2' lon='13.2'/></rte>"
        "<trk><name>Runde</name>"
        "<trkseg><trkpt lat='45.3' lon='13.3'><ele>5</ele></trkpt><trkpt lat='0' lon='0'/>"
        "<trkpt lat='x' lon='1'/><trkpt lat='' lon=''/><trkpt lon='1'/>"
        "<trkpt lat='45.4' lon='13.4'/></trkseg>"
        "<trkseg/><trkseg><trkpt lat='45.5' lon='13.5'/></trkseg></trk>"
        "<trk><trkseg><trkpt lat='46' lon='14'/></trkseg></trk>"
        "<metadata><trk><trkseg><trkpt lat='9' lon='9'/></trkseg></trk></metadata></gpx>",
        &summary);
    const std::vector<ReadLine> expected = {
        {true, "Weg", {{45.1, 13.1}, {45.2, 13.2}}},
        {false, "Runde", {{45.3, 13.3}, {45.4, 13.4}}},
        {false, "Runde", {}},
        {false, "Runde", {{45.5, 13.5}}},
        {false, std::nullopt, {{46, 14}}},
    };
    EXPECT_EQ(lines, expected);
    // Where the file has waypoints, the map opens on them as before.
    EXPECT_EQ(summary.minLatitude, 45);
    EXPECT_EQ(summary.maxLongitude, 13);
    // A broken track point ends no run: tracks were never read before.
    EXPECT_TRUE(linesOf("<gpx><trk><trkseg><trkpt lat='NaN' lon='1'/></trkseg></trk></gpx>")
                    .front()
                    .points.empty());
}

// A file of tracks alone opened at 0,0 on the sea.
TEST(ReadWaypoints, WithoutBoundsOrWaypointsTheTracksAndRoutesGiveTheExtent) {
    struct Case {
        const char* label;
        const char* gpx;
        double minLat, minLon, maxLat, maxLon, centreLat, centreLon;
    };
    constexpr const char* kLines =
        "<trk><trkseg><trkpt lat='45.2' lon='13.7'/><trkpt lat='45.4' lon='13.8'/></trkseg></trk>"
        "<rte><rtept lat='45.3' lon='13.9'/></rte>";
    const Case cases[] = {
        {"tracks alone", kLines, 45.2, 13.7, 45.4, 13.9, 45.3, 13.8},
        {"waypoints without a position",
         "<wpt lat='0' lon='0'/><wpt lat='' lon=''/><trk><trkseg><trkpt lat='45.2' lon='13.7'/>"
         "<trkpt lat='45.4' lon='13.8'/></trkseg></trk><rte><rtept lat='45.3' lon='13.9'/></rte>",
         45.2, 13.7, 45.4, 13.9, 45.3, 13.8},
        {"stated bounds",
         "<bounds minlat='1' minlon='2' maxlat='3' maxlon='4'/><trk><trkseg>"
         "<trkpt lat='45.2' lon='13.7'/></trkseg></trk>",
         1, 2, 3, 4, 0, 0},
        {"waypoints",
         "<wpt lat='10' lon='20'/><trk><trkseg><trkpt lat='45.2' lon='13.7'/>"
         "</trkseg></trk>",
         10, 20, 10, 20, 10, 20},
        {"nothing", "<trk><trkseg><trkpt lat='0' lon='0'/></trkseg></trk>", 0, 0, 0, 0, 0, 0},
        {"points beyond the earth",
         "<trk><trkseg><trkpt lat='45.2' lon='1e15'/><trkpt lat='90.5' lon='13'/>"
         "<trkpt lat='45.4' lon='13.8'/></trkseg></trk><rte><rtept lat='-1e3' lon='1'/></rte>",
         45.4, 13.8, 45.4, 13.8, 45.4, 13.8},
    };
    for (const Case& c : cases) {
        const ExportSummary s = readGpx(std::string("<gpx>") + c.gpx + "</gpx>").summary;
        EXPECT_EQ(s.minLatitude, c.minLat) << c.label;
        EXPECT_EQ(s.minLongitude, c.minLon) << c.label;
        EXPECT_EQ(s.maxLatitude, c.maxLat) << c.label;
        EXPECT_EQ(s.maxLongitude, c.maxLon) << c.label;
        EXPECT_DOUBLE_EQ(s.centreLatitude, c.centreLat) << c.label;
        EXPECT_DOUBLE_EQ(s.centreLongitude, c.centreLon) << c.label;
    }
}

/// What the reader handed out for the detailed map, kept beyond the sink's call.
struct ReadDetails {
    std::string symbol, comment, parent;
    std::optional<std::vector<std::string>> cache;  ///< every field of CacheDetails in order
    bool operator==(const ReadDetails&) const = default;
};

std::vector<ReadDetails> detailsOf(const std::string& gpx, bool details) {
    std::string text = gpx;
    prepareGpxText(text);
    XmlDocumentService document;
    document.loadXml(std::move(text));
    GpxReadOptions options;
    options.details = details;
    std::vector<ReadDetails> read;
    readWaypoints(document, options, [&](const Waypoint& w) {
        ReadDetails& kept = read.emplace_back(ReadDetails{
            std::string(w.symbol), std::string(w.comment), std::string(w.parent), std::nullopt});
        if (w.cache) {
            const CacheDetails& c = *w.cache;
            kept.cache = std::vector<std::string>{std::string(c.available),
                                                  std::string(c.archived),
                                                  std::string(c.name),
                                                  std::string(c.type),
                                                  std::string(c.container),
                                                  std::string(c.difficulty),
                                                  std::string(c.terrain),
                                                  std::string(c.owner),
                                                  std::string(c.shortDescription),
                                                  std::string(c.encodedHints)};
        }
    });
    return read;
}

TEST(ReadWaypoints, ReadsTheCacheAndItsChildWaypointsForTheDetailedMap) {
    const std::string gpx =
        "<gpx xmlns:groundspeak='http://www.groundspeak.com/cache/1/0/1'>"
        "<wpt lat='49.5' lon='8.6'><name>GC1</name><cmt>c &amp; m</cmt><sym>Geocache Found</sym>"
        "<type>Geocache|Multi-cache</type>"
        "<groundspeak:cache id='1' available='False' archived='True'>"
        "<groundspeak:name>Die Eiche</groundspeak:name>"
        "<groundspeak:placed_by>Anna</groundspeak:placed_by>"
        "<groundspeak:owner id='7'>Anna K.</groundspeak:owner>"
        "<groundspeak:type>Multi-cache</groundspeak:type>"
        "<groundspeak:container>Small</groundspeak:container>"
        "<groundspeak:difficulty>2.5</groundspeak:difficulty>"
        "<groundspeak:terrain>1</groundspeak:terrain>"
        "<groundspeak:short_description html='True'>&lt;b&gt;kurz&lt;/b&gt;"
        "</groundspeak:short_description>"
        "<groundspeak:encoded_hints>unter dem Stein</groundspeak:encoded_hints>"
        "</groundspeak:cache></wpt>"
        // A child waypoint: no cache, a parent in GSAK's extension.
        "<wpt lat='49.51' lon='8.61'><name>PK1</name><sym>Parking Area</sym>"
        "<extensions><gsak:wptExtension><gsak:Parent>GC1</gsak:Parent></gsak:wptExtension>"
        "</extensions></wpt>"
        // GPX 1.1 keeps the cache in "extensions"; without an owner the cache's placer counts.
        "<wpt lat='49.6' lon='8.7'><extensions><groundspeak:cache available='True'>"
        "<groundspeak:placed_by>Ben</groundspeak:placed_by></groundspeak:cache></extensions>"
        "</wpt>"
        // Cachebox's child waypoint.
        "<wpt lat='49.52' lon='8.62'><name>S1</name><sym>Trailhead</sym>"
        "<cachebox-extension><clue/><Parent>GC1</Parent></cachebox-extension></wpt></gpx>";
    const std::vector<ReadDetails> expected = {
        {"Geocache Found", "c & m", "",
         std::vector<std::string>{"False", "True", "Die Eiche", "Multi-cache", "Small", "2.5", "1",
                                  "Anna K.", "<b>kurz</b>", "unter dem Stein"}},
        {"Parking Area", "", "GC1", std::nullopt},
        {"", "", "", std::vector<std::string>{"True", "", "", "", "", "", "", "Ben", "", ""}},
        {"Trailhead", "", "GC1", std::nullopt},
    };
    EXPECT_EQ(detailsOf(gpx, true), expected);
    // The default page reads none of it.
    EXPECT_EQ(detailsOf(gpx, false), std::vector<ReadDetails>(4, ReadDetails{}));
}

}  // namespace
}  // namespace tramkel
