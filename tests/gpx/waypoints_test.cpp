#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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
};

Read readGpx(std::string gpx, char separator = '.') {
    prepareGpxText(gpx);
    XmlDocumentService document;
    document.loadXml(std::move(gpx));
    Read read;
    GpxReadOptions options;
    options.decimalSeparator = separator;
    read.summary = readWaypoints(document, options, [&](const Waypoint& w) {
        read.waypoints.push_back(
            ReadWaypoint{std::string(w.latitudeText), std::string(w.longitudeText), w.latitude,
                         w.longitude, kept(w.name), kept(w.urlName), kept(w.url),
                         std::string(w.description), std::string(w.type),
                         std::vector<std::string>(w.foundDates.begin(), w.foundDates.end())});
    });
    return read;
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
TEST(ReadWaypoints, CentreOfHugeCoordinatesIsTheirFiniteMean) {
    const ExportSummary s =
        readGpx(
            "<gpx><wpt lat='1e308' lon='-1.7e308'/><wpt lat='1.5e308' lon='-1.7e308'/>"
            "<wpt lat='1.6e308' lon='1e-300'/></gpx>")
            .summary;
    EXPECT_DOUBLE_EQ(s.centreLatitude, 1.3666666666666667e308);
    EXPECT_DOUBLE_EQ(s.centreLongitude, -1.1333333333333333e308);
    const ExportSummary usual =
        readGpx("<gpx><wpt lat='1' lon='2'/><wpt lat='2' lon='4'/></gpx>").summary;
    EXPECT_EQ(usual.centreLatitude, 1.5);
    EXPECT_EQ(usual.centreLongitude, 3);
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

}  // namespace
}  // namespace tramkel
