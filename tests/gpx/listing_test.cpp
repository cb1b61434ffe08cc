#include "gpx/listing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gpx/gpx_loader.h"
#include "gpx/waypoints.h"

namespace tramkel {
namespace {

/// The listings of every waypoint of `gpx` as the detailed map's reading hands them out, kept
/// beyond the sink's call; nothing for a waypoint without one.
std::vector<std::optional<CacheListing>> listingsOf(const std::string& gpx) {
    std::string text = gpx;
    prepareGpxText(text);
    XmlDocumentService document;
    document.loadXml(std::move(text));
    GpxReadOptions options;
    options.details = true;
    std::vector<std::optional<CacheListing>> read;
    readWaypoints(document, options, [&](const Waypoint& w) {
        read.push_back(w.listing ? std::optional<CacheListing>(*w.listing) : std::nullopt);
    });
    return read;
}

constexpr const char* kHead =
    "<gpx xmlns:groundspeak='http://www.groundspeak.com/cache/1/0/1' "
    "xmlns:gsak='http://www.gsak.net/xmlv1/6'>";

// Which waypoints have a listing: a cache, or a tool's own data of one, but not a child
// waypoint whose extension only names its cache.
TEST(ListingReader, FindsAListingWhereACacheOrTheUsersToolsSayAnythingOfOne) {
    const std::string gpx =
        std::string(kHead) +
        "<wpt lat='1' lon='1'><groundspeak:cache/></wpt>"
        "<wpt lat='1' lon='2'><extensions><gsak:wptExtension><gsak:Parent>GC1</gsak:Parent>"
        "</gsak:wptExtension></extensions></wpt>"
        "<wpt lat='1' lon='3'><cachebox-extension><Parent>GC1</Parent><clue>x</clue>"
        "</cachebox-extension></wpt>"
        "<wpt lat='1' lon='4'><gsak:wptExtension><gsak:UserNote> mine </gsak:UserNote>"
        "</gsak:wptExtension></wpt>"
        "<wpt lat='1' lon='5'><oc:cache xmlns:oc='https://github.com/opencaching/gpx-extension-v1'>"
        "<oc:trip_time>1.5</oc:trip_time></oc:cache></wpt>"
        "<wpt lat='1' lon='6'><name>plain</name><desc>a waypoint</desc></wpt></gpx>";
    const auto read = listingsOf(gpx);
    ASSERT_EQ(read.size(), 6u);
    EXPECT_TRUE(read[0]);
    EXPECT_FALSE(read[1]);
    EXPECT_FALSE(read[2]);
    ASSERT_TRUE(read[3]);
    EXPECT_EQ(read[3]->note, "mine");
    ASSERT_TRUE(read[4] && read[4]->opencaching);
    EXPECT_EQ(read[4]->opencaching->tripTime, "1.5");
    EXPECT_FALSE(read[5]);
}

TEST(ListingReader, KeepsTextsAsWrittenAndReadsFlagsAsTheToolsWriteThem) {
    const std::string gpx =
        std::string(kHead) +
        "<wpt lat='1' lon='1'><time> 2012-06-01T00:00:00Z </time><time>later</time>"
        "<extensions><groundspeak:cache>"
        "<groundspeak:short_description>\n  two\n lines </groundspeak:short_description>"
        "<groundspeak:long_description html='true'>&lt;p&gt;</groundspeak:long_description>"
        "<groundspeak:attributes>"
        "<groundspeak:attribute id=' 7 ' inc='0'>No dogs</groundspeak:attribute>"
        "<groundspeak:attribute id='8'>Stated</groundspeak:attribute>"
        "<groundspeak:attribute id='9' inc='1'>Yes</groundspeak:attribute>"
        "</groundspeak:attributes>"
        "<groundspeak:logs>"
        "<groundspeak:log><groundspeak:type> Found it </groundspeak:type>"
        "<groundspeak:finder id='1'>A</groundspeak:finder>"
        "<groundspeak:text encoded='1'>  Gbc \n</groundspeak:text></groundspeak:log>"
        "<groundspeak:log><groundspeak:text encoded='False'>x</groundspeak:text>"
        "</groundspeak:log></groundspeak:logs>"
        "<groundspeak:travelbugs><groundspeak:travelbug ref='TB1'>"
        "<groundspeak:name> Bug "
        "</groundspeak:name></groundspeak:travelbug></groundspeak:travelbugs>"
        "</groundspeak:cache>"
        "<gsak:wptExtension><gsak:UserNote>Solved</gsak:UserNote><gsak:GcNote>Solved</gsak:GcNote>"
        "<gsak:LatBeforeCorrect> 50.5</gsak:LatBeforeCorrect>"
        "<gsak:LonBeforeCorrect>7 </gsak:LonBeforeCorrect><gsak:FavPoints>3</gsak:FavPoints>"
        "</gsak:wptExtension></extensions>"
        "<cachebox-extension><note>Box</note><solver></solver></cachebox-extension></wpt></gpx>";
    const auto read = listingsOf(gpx);
    ASSERT_EQ(read.size(), 1u);
    ASSERT_TRUE(read[0]);
    const CacheListing& l = *read[0];
    EXPECT_EQ(l.hidden, "2012-06-01T00:00:00Z");
    ASSERT_TRUE(l.shortDescription && l.longDescription);
    EXPECT_FALSE(l.shortDescription->html);
    EXPECT_EQ(l.shortDescription->text, "\n  two\n lines ");
    EXPECT_TRUE(l.longDescription->html);
    EXPECT_EQ(l.longDescription->text, "<p>");
    ASSERT_EQ(l.attributes.size(), 3u);
    EXPECT_EQ(l.attributes[0].id, "7");
    EXPECT_FALSE(l.attributes[0].applies);
    EXPECT_TRUE(l.attributes[1].applies) << "an attribute without inc is stated";
    EXPECT_TRUE(l.attributes[2].applies);
    ASSERT_EQ(l.logs.size(), 2u);
    EXPECT_EQ(l.logs[0].type, "Found it");
    EXPECT_EQ(l.logs[0].text, "  Gbc \n");
    EXPECT_TRUE(l.logs[0].encoded);
    EXPECT_FALSE(l.logs[1].encoded);
    EXPECT_EQ(l.logs[1].date, "");
    ASSERT_EQ(l.trackables.size(), 1u);
    EXPECT_EQ(l.trackables[0].ref, "TB1");
    EXPECT_EQ(l.trackables[0].name, "Bug");
    EXPECT_EQ(l.note, "Solved\n\nBox") << "the same note twice shows once, an empty one not";
    EXPECT_EQ(l.originalLatitude, "50.5");
    EXPECT_EQ(l.originalLongitude, "7");
    EXPECT_EQ(l.favourites, "3");
}

// One reader serves every waypoint: nothing of one cache's listing stays for the next.
TEST(ListingReader, StartsEachWaypointAfresh) {
    const std::string gpx =
        std::string(kHead) +
        "<wpt lat='1' lon='1'><groundspeak:cache><groundspeak:logs><groundspeak:log/>"
        "</groundspeak:logs></groundspeak:cache><gsak:wptExtension><gsak:UserNote>n"
        "</gsak:UserNote><gsak:FavPoints>2</gsak:FavPoints></gsak:wptExtension></wpt>"
        "<wpt lat='1' lon='2'><groundspeak:cache/></wpt></gpx>";
    const auto read = listingsOf(gpx);
    ASSERT_EQ(read.size(), 2u);
    ASSERT_TRUE(read[1]);
    EXPECT_TRUE(read[1]->logs.empty());
    EXPECT_EQ(read[1]->note, "");
    EXPECT_EQ(read[1]->favourites, "");
}

}  // namespace
}  // namespace tramkel
