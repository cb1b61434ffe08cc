#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gpx/gpx_loader.h"
#include "gpx/waypoints.h"
#include "platform/error.h"
#include "servers.h"

namespace tramkel {
namespace {

using std::nullopt;

TEST(MakeTitle, FollowsNameLinkNameAndWebLink) {
    struct Case {
        std::optional<std::string_view> name, urlName, url;
        const char* expected;
    };
    const Case cases[] = {
        {"GC1", nullopt, nullopt, "GC1"},
        {nullopt, nullopt, nullopt, "unbekannt / unknown"},
        {"", nullopt, nullopt, ""},
        {"GC1", "Die Eiche", nullopt, "Die Eiche"},
        {"GC1", "", nullopt, ""},
        {"GC1", nullopt, "http://x.org/?a=1&b=2",
         "<a href=\"http://x.org/?a=1&amp;b=2\" target=\"_blank\">GC1</a>"},
        {nullopt, nullopt, "HTTPS://x.org",
         "<a href=\"HTTPS://x.org\" target=\"_blank\">unbekannt / unknown</a>"},
        {"GC1", "A & <B>", " https://x.org/\"q\n",
         "<a href=\"https://x.org/&quot;q\" target=\"_blank\">A &amp; &lt;B&gt;</a>"},
        {"GC1", nullopt, "javascript:alert(1)", "GC1"},
        {"GC1", nullopt, "ftp://x.org", "GC1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(makeTitle(c.name, c.urlName, c.url), c.expected);
    }
}

TEST(IconUrlForType, ChoosesByExactType) {
    const std::string images = TRAMKEL_MARKER_IMAGES_URL;
    EXPECT_EQ(iconUrlForType("Geocache|Traditional Cache"), images + "marker-green.png");
    EXPECT_EQ(iconUrlForType("Geocache|Unknown Cache"), images + "marker-blue.png");
    EXPECT_EQ(iconUrlForType("Geocache|Multi-cache"), images + "marker-gold.png");
    for (const char* other : {"geocache|traditional cache", "Geocache|Multi-Cache", "",
                              "Geocache|Traditional Cache "}) {
        EXPECT_EQ(iconUrlForType(other), images + "marker.png") << other;
    }
}

struct Read {
    ExportSummary summary;
    std::vector<WaypointRow> rows;
};

Read readGpx(std::string gpx, char separator = '.',
             InterfaceLanguage language = InterfaceLanguage::German) {
    prepareGpxText(gpx);
    XmlDocumentService document;
    document.loadXml(std::move(gpx));
    Read read;
    WaypointReader reader(document, separator, language);
    reader.readBounds(read.summary);
    reader.readWaypoints(read.summary, [&](const WaypointRow& row) { read.rows.push_back(row); });
    reader.completeSummary(read.summary);
    return read;
}

TEST(WaypointReader, ReadsRowsCentreAndCountOfTopLevelWaypoints) {
    const Read read = readGpx(
        "<gpx xmlns=\"http://www.topografix.com/GPX/1/0\">"
        "<bounds minlat=\"50.1\" minlon=\"7\" maxlat=\"50.9\" maxlon=\"7.5\"/>"
        "<wpt lat=\"50.100000\" lon=\"7.0\"><name>GC1</name><desc>Eiche &amp; Co</desc>"
        "<type>Geocache|Multi-cache</type>"
        "<groundspeak:cache><groundspeak:logs><groundspeak:log>"
        "<groundspeak:date>2009-08-07T19:00:00Z</groundspeak:date>"
        "</groundspeak:log></groundspeak:logs></groundspeak:cache></wpt>"
        "<rte><rtept lat=\"1\" lon=\"1\"/></rte><trk><trkseg><trkpt lat=\"1\" "
        "lon=\"1\"/></trkseg></trk>"
        "<wpt lat=\"50.9\" lon=\"7.5\"/></gpx>",
        ',');
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.summary.waypointCount, 2u);
    const WaypointRow& first = read.rows[0];
    EXPECT_EQ(first.latitudeText, "50.100000");
    EXPECT_EQ(first.longitudeText, "7.0");
    EXPECT_EQ(first.title, "GC1");
    EXPECT_EQ(first.description, "Eiche &amp; Co");
    EXPECT_EQ(first.foundDates, "<br/><b>Gefunden: 07.08.2009</b>");
    EXPECT_EQ(first.iconUrl, iconUrlForType("Geocache|Multi-cache"));
    EXPECT_EQ(read.rows[1].title, "unbekannt / unknown");
    EXPECT_EQ(read.rows[1].description, "");
    EXPECT_EQ(read.rows[1].iconUrl, iconUrlForType(""));
    EXPECT_DOUBLE_EQ(read.summary.centreLatitude, 50.5);
    EXPECT_DOUBLE_EQ(read.summary.centreLongitude, 7.25);
    EXPECT_DOUBLE_EQ(read.summary.minLatitude, 50.1);
    EXPECT_DOUBLE_EQ(read.summary.maxLongitude, 7.5);
}

TEST(WaypointReader, BoundsComeFromTheRootThenMetadataThenTheWaypoints) {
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

TEST(WaypointReader, CentreOfNoneAndOfOneWaypoint) {
    const ExportSummary none = readGpx("<gpx/>").summary;
    EXPECT_EQ(none.waypointCount, 0u);
    EXPECT_EQ(none.centreLatitude, 0);
    EXPECT_EQ(none.centreLongitude, 0);
    const ExportSummary one = readGpx("<gpx><wpt lat='-33.5' lon='151.25'/></gpx>").summary;
    EXPECT_EQ(one.centreLatitude, -33.5);
    EXPECT_EQ(one.centreLongitude, 151.25);
}

// Found by fuzzing: the sum of huge coordinates overflowed and the page said "var lat=Infinity;".
TEST(WaypointReader, CentreOfHugeCoordinatesIsTheirFiniteMean) {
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

TEST(WaypointReader, RefusesAMissingOrBadCoordinateNamingTheWaypoint) {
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
    // A child waypoint with empty coordinates, as some Opencaching exports write them.
    EXPECT_EQ(failure("<gpx><wpt lat='48.88' lon='9.17'><name>OCDDD2</name></wpt>"
                      "<wpt lat='48.885' lon='9.175'><name>01</name></wpt>"
                      "<wpt lat='' lon=''><name>05</name></wpt></gpx>"),
              "Der 3. Wegpunkt \"05\", Attribut \"lat\": '' ist kein gültiger Gleitkommawert");
    EXPECT_EQ(failure("<gpx><wpt lat='1' lon='NaN'/></gpx>"),
              "Der 1. Wegpunkt, Attribut \"lon\": 'NaN' ist kein gültiger Gleitkommawert");
    EXPECT_EQ(failure("<gpx><wpt lat='50.5x' lon='1'><name>A &amp; B</name></wpt></gpx>", ','),
              "Der 1. Wegpunkt \"A & B\", Attribut \"lat\": '50,5x' ist kein gültiger "
              "Gleitkommawert");
}

TEST(WaypointReader, EscapesMarkupFromTheFile) {
    const Read read = readGpx(
        "<gpx><wpt lat='1' lon='2'><name>&lt;script&gt;x&lt;/script&gt;</name>"
        "<desc><![CDATA[<img src=x onerror=alert(1)>]]></desc></wpt></gpx>");
    EXPECT_EQ(read.rows[0].title, "&lt;script&gt;x&lt;/script&gt;");
    EXPECT_EQ(read.rows[0].description, "&lt;img src=x onerror=alert(1)&gt;");
}

}  // namespace
}  // namespace tramkel
