#include "page/detailed_poi_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tramkel {
namespace {

using std::nullopt;

constexpr std::string_view kHeader =
    "lat\tlon\tcode\tname\turl\tglyph\ttype\tstatus\tfound\tdifficulty\tterrain\tsize\towner\t"
    "parent\thint\tshort\tdates\tlastlogs\tcorrected\tnote\tlisting\r\n";

// The coordinate texts differ from the plain form of the numbers: 50.1 against "50.10", 7 against
// "7.0". Rows that show "50.10" and "7.0" therefore prove that the writer passes the text through.
Waypoint at(std::string_view type, std::string_view symbol = "") {
    Waypoint waypoint;
    waypoint.latitudeText = "50.10";
    waypoint.longitudeText = "7.0";
    waypoint.latitude = 50.1;
    waypoint.longitude = 7;
    waypoint.type = type;
    waypoint.symbol = symbol;
    return waypoint;
}

// Filling in the cache details is what separates this from at with the same type. With statedType
// left empty the details are present but name no type.
Waypoint cacheOf(std::string_view type, std::string_view statedType = "") {
    Waypoint waypoint = at(type);
    waypoint.cache = CacheDetails{};
    waypoint.cache->type = statedType;
    return waypoint;
}

// The type loses its leading part and a closing Found part, is trimmed and keeps its spelling,
// while the glyph is matched regardless of case: "geocache|MULTI-CACHE|found" gives "multi" and
// "MULTI-CACHE".
TEST(KindOf, TellsEveryCacheFamilyAndChildKind) {
    struct Case {
        Waypoint waypoint;
        std::string_view glyph;
        std::string_view type;
    };
    // Glyph and type can come from different places. For "user" with the symbol Trailhead, the
    // symbol picks the glyph but the type stays "user". "Geocache|Tradition" fits no family, so
    // both come from the extension's "Multi-cache". Project APE Cache fits none either, but with
    // nothing stated in the extension it keeps its own name beside "other".
    const Case cases[] = {
        {cacheOf("Geocache|Traditional Cache", "Traditional Cache"), "traditional",
         "Traditional Cache"},
        {cacheOf("geocache|MULTI-CACHE|found"), "multi", "MULTI-CACHE"},
        {cacheOf("Geocache|Multi Cache"), "multi", "Multi Cache"},
        {cacheOf("Geocache|Unknown Cache"), "mystery", "Unknown Cache"},
        {cacheOf("Geocache|Letterbox Hybrid"), "mystery", "Letterbox Hybrid"},
        {cacheOf("Geocache|Letterbox|Found"), "mystery", "Letterbox"},
        {cacheOf("Geocache|Wherigo Cache"), "mystery", "Wherigo Cache"},
        {cacheOf("Geocache|Quiz"), "mystery", "Quiz"},
        {cacheOf("Geocache|Moving Cache"), "mystery", "Moving Cache"},
        {cacheOf("Geocache|Podcast Cache"), "mystery", "Podcast Cache"},
        {cacheOf("Geocache|Own Cache"), "mystery", "Own Cache"},
        {cacheOf("Geocache|Other Cache"), "mystery", "Other Cache"},
        {cacheOf("Geocache|Earthcache"), "virtual", "Earthcache"},
        {cacheOf("Geocache|Virtual"), "virtual", "Virtual"},
        {cacheOf("Geocache|Webcam Cache"), "virtual", "Webcam Cache"},
        {cacheOf("Geocache|Locationless (Reverse) Cache"), "virtual",
         "Locationless (Reverse) Cache"},
        {cacheOf("Geocache|Event Cache"), "event", "Event Cache"},
        {cacheOf("Geocache|Mega-Event Cache"), "event", "Mega-Event Cache"},
        {cacheOf("Geocache|Giga-Event Cache"), "event", "Giga-Event Cache"},
        {cacheOf("Geocache|Cache In Trash Out Event"), "event", "Cache In Trash Out Event"},
        {cacheOf("Geocache|Community Celebration Event"), "event", "Community Celebration Event"},
        {cacheOf("Geocache|Lost and Found Event Cache"), "event", "Lost and Found Event Cache"},
        {cacheOf("Geocache|GPS Adventures Exhibit"), "event", "GPS Adventures Exhibit"},
        {cacheOf("Geocache|Groundspeak Block Party"), "event", "Groundspeak Block Party"},
        {cacheOf("Geocache|Lab Cache"), "lab", "Lab Cache"},
        {cacheOf("Geocache|Adventure Lab"), "lab", "Adventure Lab"},
        {cacheOf("Geocache|Project APE Cache"), "other", "Project APE Cache"},
        // The cache extension's type where the waypoint's own tells nothing.
        {cacheOf("Geocache", "Virtual Cache"), "virtual", "Virtual Cache"},
        {cacheOf("", "Event Cache"), "event", "Event Cache"},
        {cacheOf("Geocache|Tradition", "Multi-cache"), "multi", "Multi-cache"},
        {cacheOf("", ""), "other", ""},
        // A cache without the extension, as some files write it.
        {at("Geocache|Traditional Cache"), "traditional", "Traditional Cache"},
        // A waypoint that belongs to a cache, by its type or else its symbol.
        {at("Waypoint|Parking Area", "Parking Area"), "parking", "Parking Area"},
        {at("Waypoint|Trailhead"), "trailhead", "Trailhead"},
        {at("Waypoint|Stages of a Multicache"), "stage", "Stages of a Multicache"},
        {at("Waypoint|Question to Answer"), "stage", "Question to Answer"},
        {at("Waypoint|Virtual Stage"), "stage", "Virtual Stage"},
        {at("waypoint|physical stage"), "stage", "physical stage"},
        {at("Waypoint|Final Location", "Final Location"), "final", "Final Location"},
        {at("Waypoint|Reference Point"), "reference", "Reference Point"},
        {at("Waypoint|Flag, Green", "Flag, Green"), "waypoint", "Flag, Green"},
        {at("", "Final Location"), "final", "Final Location"},
        {cacheOf("Waypoint|Final Location"), "final", "Final Location"},
        {cacheOf("Geocache|Multi- "), "multi", "Multi-"},
        {at("user", "Trailhead"), "trailhead", "user"},
        // Anything else.
        {at("user", "Summit"), "other", "user"},
        {at(""), "other", ""},
    };
    for (const Case& c : cases) {
        // A failed comparison prints only a glyph or a type, so the trace names the inputs. "no
        // cache" keeps missing details apart from details with an empty type.
        SCOPED_TRACE(std::string(c.waypoint.type) + " / " +
                     std::string(c.waypoint.cache ? c.waypoint.cache->type : "no cache"));
        const WaypointKind kind = kindOf(c.waypoint);
        EXPECT_EQ(kind.glyph, c.glyph);
        EXPECT_EQ(kind.type, c.type);
    }
}

TEST(StatusOf, ArchivedWinsOverDisabled) {
    struct Case {
        std::optional<std::pair<std::string_view, std::string_view>> availableArchived;
        std::string_view status;
    };
    // Archived decides first: "False" with "True" is archived, not disabled. Disabled needs a
    // stated false, in either spelling; an empty flag or missing details count as available.
    const Case cases[] = {
        {std::pair{"True", "False"}, "available"},
        {std::pair{"False", "False"}, "disabled"},
        {std::pair{"false", ""}, "disabled"},
        {std::pair{"False", "True"}, "archived"},
        {std::pair{"True", "TRUE"}, "archived"},
        {std::pair{"", ""}, "available"},
        {nullopt, "available"},
    };
    for (const Case& c : cases) {
        Waypoint waypoint = at("Geocache|Traditional Cache");
        if (c.availableArchived) {
            waypoint.cache = CacheDetails{};
            waypoint.cache->available = c.availableArchived->first;
            waypoint.cache->archived = c.availableArchived->second;
        }
        EXPECT_EQ(statusOf(waypoint), c.status)
            << (c.availableArchived ? c.availableArchived->first : "no cache");
    }
}

// Either sign is enough, but a type part must be the whole word: "Geocache|Letterbox|found"
// counts, "Geocache|Found it" does not.
TEST(IsFound, ByTheSymbolOrTheType) {
    EXPECT_TRUE(isFound(at("Geocache|Traditional Cache", "Geocache Found")));
    EXPECT_TRUE(isFound(at("Geocache|Letterbox|Found", "Geocache")));
    EXPECT_TRUE(isFound(at("Geocache|Letterbox|found")));
    EXPECT_FALSE(isFound(at("Geocache|Traditional Cache", "Geocache")));
    EXPECT_FALSE(isFound(at("Geocache|Found it")));
    EXPECT_FALSE(isFound(at("")));
}

// Resolved references are not read again as markup, so "&lt;img ...&gt;" comes out with real angle
// brackets. The result is text, not HTML, and needs escaping before it goes into a page.
TEST(AppendPlainText, LeavesMarkupOutAndResolvesReferences) {
    struct Case {
        std::string_view html;
        std::string_view text;
    };
    // A tag counts as a blank and runs of blanks shrink to one, with none at the start: "<p>Tom"
    // gives "Tom", while "</b></p>" leaves one blank at the end. References to impossible
    // characters are not merged: the three in a row give three blanks. A "<" before a blank or
    // digit, or one that never closes, stays text, whereas an unclosed script or comment swallows
    // the rest.
    const Case cases[] = {
        {"plain text", "plain text"},
        {"<p>Tom &amp; <b>Jerry</b></p>", "Tom & Jerry "},
        {"a<br/>b<BR>c", "a b c"},
        {"x<script type=\"t\">alert('<b>')</script>y", "x y"},
        {"x<STYLE>p { color: red }</style >y", "x y"},
        {"x<scripts>y</scripts>z", "x y z"},
        {"x<script>never closed", "x "},
        {"a<!-- hidden <b> -->b<!-- unclosed", "a b "},
        {"a < b and c > d, 1<2", "a < b and c > d, 1<2"},
        {"<unclosed tag", "<unclosed tag"},
        {"&lt;img src=x onerror=alert(1)&gt;", "<img src=x onerror=alert(1)>"},
        {"&quot;&apos;&nbsp;&#228;&#xE4;&#X1F5FA;", "\"' \xC3\xA4\xC3\xA4\xF0\x9F\x97\xBA"},
        {"&#0;&#xD800;&#99999999;", "   "},
        {"&unknown; & &#x; &#12a;", "&unknown; & &#x; &#12a;"},
        {"many\r\n\t  blanks", "many blanks"},
    };
    for (const Case& c : cases) {
        // Text already in place makes an assignment instead of an append fail, and shows that a
        // leading blank is dropped even when out is not empty.
        std::string out = "before|";
        appendPlainText(out, c.html);
        EXPECT_EQ(out, "before|" + std::string(c.text)) << c.html;
    }
}

// A cache with everything the map shows.
Waypoint fullCache(const std::vector<std::string_view>& dates) {
    Waypoint waypoint = at("Geocache|Multi-cache|Found", "Geocache Found");
    waypoint.name = "GC1";
    waypoint.urlName = "Die Eiche";
    waypoint.url = " https://coord.info/GC1 ";
    // Neither this nor details.name may show up in the row, because urlName comes first for the
    // name column.
    waypoint.description = "Die Eiche by Mole, Multi-cache (2/3.5)";
    waypoint.parent = "";
    waypoint.foundDates = dates;
    CacheDetails details;
    details.available = "False";
    details.archived = "False";
    details.name = "The oak";
    details.type = "Multi-cache";
    details.container = "Small";
    details.difficulty = "2";
    details.terrain = "3.5";
    details.owner = "Mole";
    details.shortDescription = "<p>Ein <b>alter</b> Baum &amp; mehr</p>";
    details.encodedHints = "Nyy vafvqr";
    waypoint.cache = details;
    return waypoint;
}

// Returns a copy of the text, header included, because the sink ends with the function.
std::string rowsOf(const std::vector<Waypoint>& waypoints, bool withFinals = false) {
    StringLineSink out;
    DetailedPoiRowWriter rows(out, withFinals);
    for (const Waypoint& waypoint : waypoints) {
        rows.writeRow(waypoint);
    }
    return out.text();
}

// No writeRow call happens here, so the header has to come from constructing the writer.
TEST(DetailedPoiRowWriter, WithoutWaypointsWritesTheHeaderRowAlone) {
    EXPECT_EQ(rowsOf({}), kHeader);
}

TEST(DetailedPoiRowWriter, WritesEveryColumnAndAPlaceholderForWhatIsMissing) {
    const std::vector<std::string_view> dates = {"2023-04-15T19:00:00Z", " 2024-01-02", "",
                                                 "2024 02 03xyz", "2025-12-3"};
    Waypoint child = at("Waypoint|Parking Area", "Parking Area");
    child.name = "PK1";
    child.description = "Parkplatz";
    child.parent = "GC1";
    child.url = "javascript:alert(1)";
    EXPECT_EQ(rowsOf({fullCache(dates), child, at("")}),
              std::string(kHeader) +
                  "50.10\t7.0\tGC1\tDie Eiche\thttps://coord.info/GC1\tmulti\tMulti-cache\t"
                  "disabled\tyes\t2\t3.5\tSmall\tMole\t-\tNyy vafvqr\tEin alter Baum & mehr\t"
                  "2023-04-15 2024-01-02 20240203 2025-12-3\t-\t-\t-\t-\r\n"
                  "50.10\t7.0\tPK1\tParkplatz\t-\tparking\tParking Area\tavailable\tno\t-\t-\t-\t"
                  "-\tGC1\t-\t-\t-\t-\t-\tParkplatz\t-\r\n"
                  "50.10\t7.0\t-\t-\t-\tother\t-\tavailable\tno\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-"
                  "\r\n");
}

TEST(DetailedPoiRowWriter, TakesTheNameFromTheLinkTheCacheOrTheDescription) {
    struct Case {
        std::optional<std::string_view> urlName;
        std::string_view cacheName;
        std::string_view description;
        std::string_view name;
    };
    const Case cases[] = {
        {"Link", "Cache", "Description", "Link"},
        {" ", "Cache", "Description", "Cache"},
        {nullopt, "", "Description", "Description"},
        {nullopt, "", "", "-"},
    };
    for (const Case& c : cases) {
        Waypoint waypoint = cacheOf("Geocache|Traditional Cache");
        waypoint.urlName = c.urlName;
        waypoint.cache->name = c.cacheName;
        waypoint.description = c.description;
        const std::string rows = rowsOf({waypoint});
        EXPECT_EQ(rows.substr(kHeader.size()),
                  "50.10\t7.0\t-\t" + std::string(c.name) +
                      "\t-\ttraditional\tTraditional Cache\tavailable\tno\t-\t-\t-\t-\t-\t-\t-\t-"
                      "\t-\t-\t-\t-\r\n");
    }
}

// The map's reader splits at tabs, skips empty fields and trims lines: whatever a file holds,
// every row keeps its twenty-one columns, none empty and none with blanks at its ends.
TEST(DetailedPoiRowWriter, KeepsEveryColumnWhateverTheValuesHold) {
    const std::vector<std::string_view> dates = {"\t", "\r\n2023-\t01-02"};
    std::vector<Waypoint> hostile;
    for (const std::string_view text :
         {std::string_view(""), std::string_view(" "), std::string_view("\t"),
          std::string_view("a\tb"), std::string_view("\r\nline\rbreaks\n"),
          std::string_view("# comment"), std::string_view("<b>&amp;</b>")}) {
        Waypoint waypoint = fullCache(dates);
        waypoint.latitudeText = "50.1\t";
        waypoint.longitudeText = "\n7";
        waypoint.name = text;
        waypoint.urlName = text;
        waypoint.url = text;
        waypoint.type = text;
        waypoint.parent = text;
        waypoint.cache->name = text;
        waypoint.cache->type = text;
        waypoint.cache->difficulty = text;
        waypoint.cache->terrain = text;
        waypoint.cache->container = text;
        waypoint.cache->owner = text;
        waypoint.cache->encodedHints = text;
        waypoint.cache->shortDescription = text;
        hostile.push_back(waypoint);
    }
    const std::string rows = rowsOf(hostile);
    std::size_t rowCount = 0;
    for (std::size_t start = kHeader.size(), end; (end = rows.find("\r\n", start)) != rows.npos;
         start = end + 2, ++rowCount) {
        const std::string row = rows.substr(start, end - start);
        SCOPED_TRACE(row);
        EXPECT_EQ(row.find_first_of("\r\n"), std::string::npos);
        std::vector<std::string> fields;
        for (std::size_t from = 0, tab;; from = tab + 1) {
            tab = row.find('\t', from);
            fields.push_back(row.substr(from, tab == row.npos ? row.npos : tab - from));
            if (tab == row.npos) {
                break;
            }
        }
        ASSERT_EQ(fields.size(), 21u);
        for (const std::string& field : fields) {
            EXPECT_FALSE(field.empty());
            EXPECT_FALSE(field.front() == ' ' || field.back() == ' ') << '"' << field << '"';
        }
        EXPECT_EQ(fields[0], "50.1");
        EXPECT_EQ(fields[1], "7");
        EXPECT_EQ(fields[16], "2023-01-0") << "one date, cut to ten characters";
    }
    EXPECT_EQ(rowCount, hostile.size());
    // Markup is text: the map shows it as such, and the names keep it as written.
    EXPECT_NE(rows.find("\t<b>&amp;</b>\t<b>&amp;</b>\t-\tother\t<b>&amp;</b>\t"),
              std::string::npos)
        << rows;
    EXPECT_NE(rows.find("\t<b>&amp;</b>\t<b>&amp;</b>\t&\t"), std::string::npos) << rows;
}

TEST(DetailedPoiRowWriter, LeavesFinalLocationsOutUnlessAskedFor) {
    Waypoint final = at("Waypoint|Final Location", "Final Location");
    final.name = "FN1";
    // Only the symbol makes this one final, so a filter on the type alone would let it through.
    Waypoint bySymbol = at("", "Final Location");
    bySymbol.name = "FN2";
    Waypoint stage = at("Waypoint|Question to Answer");
    stage.name = "QA1";
    for (const bool withFinals : {false, true}) {
        StringLineSink out;
        DetailedPoiRowWriter rows(out, withFinals);
        // writeRow returns whether it wrote a row. Skipping a final must not stop the writer: the
        // stage after both finals is written in either round.
        EXPECT_EQ(rows.writeRow(final), withFinals);
        EXPECT_EQ(rows.writeRow(bySymbol), withFinals);
        EXPECT_TRUE(rows.writeRow(stage));
        const std::string& text = out.text();
        EXPECT_EQ(text.find("\tFN1\t") != std::string::npos, withFinals) << text;
        EXPECT_EQ(text.find("\tFN2\t") != std::string::npos, withFinals) << text;
        EXPECT_NE(text.find("\tQA1\t-\t-\tstage\tQuestion to Answer\t"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace tramkel
