#include "page/single_file_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "page/page_writer.h"
#include "page/poi_file.h"
#include "platform/line_sink.h"
#include "servers.h"
#include "support/example_summary.h"
#include "support/packed_page.h"
#include "support/temp_dir.h"

namespace tramkel {
namespace {

const std::filesystem::path kGolden = std::filesystem::path(TRAMKEL_PAGE_GOLDEN);

using test::exampleSummary;

// A row as the POI rows of a run hold it; `icon` names one of the marker images.
std::string exampleRow(std::string_view title, std::string_view description,
                       std::string_view icon) {
    std::string row = "50.20\t7.1\t";
    row += title;
    row += '\t';
    row += description;
    row += "<br><b>Found: 04/15/2023</b>\t";
    row += TRAMKEL_MARKER_IMAGES_URL;
    row += icon;
    row += "\t21,25\t-10,-25";
    return row;
}

/// The rows a run would carry: the header row, then `rows`.
void carry(CarriedPoiRows& carried, std::initializer_list<std::string> rows) {
    carried.writeLine("lat\tlon\ttitle\tdescription\ticon\ticonSize\ticonOffset");
    for (const std::string& row : rows) {
        carried.writeLine(row);
    }
}

// Stand-ins for the embedded library, theme and script, so that the reference page stays short;
// the second library line is cut into pieces, as long lines are.
constexpr TextPiece kLibrary[] = {
    {"/* the library's licence */", true}, {"var OpenLayers = ", false}, {"{};", true}};
constexpr TextPiece kTheme[] = {{".olMap { }", true}};
constexpr TextPiece kScript[] = {{"// the page's own script", true}};
const SingleFileAssets kSmallAssets{kLibrary, kTheme, kScript};

// The detailed map's parts as a run hands them over, with a stand-in for its script.
constexpr TextPiece kDetailedScript[] = {{"function tramkelDetailedMap(map, options) {", true},
                                         {"return null; }", true}};
constexpr TextPiece kDetailedLibrary[] = {{"var OpenLayers = {}; // the detailed map's", true}};

struct ExampleTracks {
    std::vector<TrackPoint> points = {{50.5, 7.25}, {50.6, 7.3}};
    TrackScriptLines lines;

    ExampleTracks() { lines.add(TrackLine{false, "Walk </script>", points}); }
};

std::string singleFilePage(const CarriedPoiRows& rows, InterfaceLanguage language,
                           const SingleFileAssets& assets = kSmallAssets,
                           const DetailedPageParts* detailed = nullptr,
                           const PackedPoiRows* packedRows = nullptr,
                           CarriedListings* listings = nullptr) {
    StringLineSink out;
    const ExportSummary summary = exampleSummary();
    SingleFilePageContent content{"Caches & more", "Old \"town\"", rows,
                                  summary,         language,       detailed};
    content.packedRows = packedRows;
    content.listings = listings;
    writeSingleFilePage(out, content, assets);
    return out.text();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// The page of a run: what the template makes of the run's values, the library and our script in
// place of the two addresses that would fetch them, and the waypoint layer from rows the page
// carries. TRAMKEL_UPDATE_GOLDEN=1 rewrites the reference file for review with git diff.
TEST(SingleFilePage, MatchesTheReferencePage) {
    CarriedPoiRows rows;
    carry(rows, {exampleRow("<a href=\"https://coord.info/GC1\" target=\"_blank\">Tower</a>",
                            "Tower by Mole, Traditional Cache (1.5/2)", "marker-green.png"),
                 exampleRow("GC2", "R\xC3\xA4tsel am Rhein", "marker-blue.png")});
    const std::string page = singleFilePage(rows, InterfaceLanguage::English);

    const std::filesystem::path reference = kGolden / "single_file.html";
    if (const char* update = std::getenv("TRAMKEL_UPDATE_GOLDEN"); update && *update == '1') {
        std::filesystem::create_directories(kGolden);
        std::ofstream(reference, std::ios::binary) << page;
    }
    EXPECT_EQ(page, test::readBytes(reference.string()));
}

// Every line but the two script addresses and the layer statement is the two-file page's own.
// The detailed page likewise: its library, map script and tracks stand where the two-file page
// has them; it has no POI file to ask for early.
TEST(SingleFilePage, DiffersFromTheTwoFilePageOnlyWhereItWouldFetch) {
    CarriedPoiRows rows;
    carry(rows, {exampleRow("GC1", "Tower", "marker.png")});
    const ExampleTracks tracks;
    const DetailedPageParts parts{kDetailedScript, tracks.lines, kDetailedLibrary};
    for (const auto& [language, detailed] :
         {std::pair{InterfaceLanguage::German, false}, std::pair{InterfaceLanguage::English, false},
          std::pair{InterfaceLanguage::German, true},
          std::pair{InterfaceLanguage::English, true}}) {
        SCOPED_TRACE(detailed ? "detailed" : "plain");
        StringLineSink twoFile;
        const ExportSummary summary = exampleSummary();
        writePage(twoFile, PageContent{"Caches & more",
                                       detailed ? PoiLayerStatement::buildDetailed("Old \"town\"",
                                                                                   "x", language)
                                                : PoiLayerStatement::build("Old \"town\"", "x"),
                                       summary, language, detailed ? &parts : nullptr});
        const std::vector<std::string> expected = linesOf(twoFile.text());
        const std::vector<std::string> single =
            linesOf(singleFilePage(rows, language, kSmallAssets, detailed ? &parts : nullptr));

        const std::string libraryLine = "\t<script src=\"" TRAMKEL_OPENLAYERS_URL "\"></script>";
        const std::string layersLine = "\t<script src=\"" TRAMKEL_OSM_LAYERS_URL "\"></script>";
        std::vector<std::string> rest;
        for (const std::string& line : expected) {
            // The detailed map starts once its rows are parsed, before its listings are.
            if (line != libraryLine && line != layersLine && !line.starts_with("var tramkel = ") &&
                !line.starts_with("\t<script>var tramkelPoiRequest = ") &&
                !(detailed && line == "<body onload=\"init();\">")) {
                rest.push_back(line);
            }
        }
        // The detailed page has no library line: it carries its library in both kinds.
        ASSERT_EQ(rest.size() + (detailed ? 4 : 3), expected.size());
        // The single page holds these lines in this order, with its own between them.
        std::size_t next = 0;
        for (const std::string& line : single) {
            if (next < rest.size() && line == rest[next]) {
                ++next;
            }
        }
        EXPECT_EQ(next, rest.size()) << "missing from the single page: " << rest[next];
    }
}

// The detailed page carries its rows packed for the map script, which reads them as it reads the
// POI file, its listings packed in blocks, and the tracks; the library, theme and script as the
// plain single page does.
TEST(SingleFilePage, DetailedMatchesTheReferencePage) {
    PackedPoiRows rows;
    rows.writeLine("lat\tlon\tcode\tname\tglyph\tlisting");
    rows.writeLine("50.20\t7.1\tGC1\t</script>\"Tower\"\ttraditional\t0,0,200");
    CacheListing listing;
    listing.note = "</script><script>alert(1)</script>";
    Waypoint cache;
    cache.name = "GC1";
    cache.listing = &listing;
    CarriedListings listings;
    listings.add(cache);
    const ExampleTracks tracks;
    const DetailedPageParts parts{kDetailedScript, tracks.lines, kDetailedLibrary};
    const std::string page = singleFilePage(CarriedPoiRows(), InterfaceLanguage::German,
                                            kSmallAssets, &parts, &rows, &listings);
    EXPECT_EQ(page.find("</script><script>alert"), std::string::npos);

    const std::filesystem::path reference = kGolden / "single_file_detailed.html";
    if (const char* update = std::getenv("TRAMKEL_UPDATE_GOLDEN"); update && *update == '1') {
        std::filesystem::create_directories(kGolden);
        std::ofstream(reference, std::ios::binary) << page;
    }
    EXPECT_EQ(page, test::readBytes(reference.string()));
}

TEST(CarriedPoiRows, KeepEachRowAsOneScriptStringInAscii) {
    struct Case {
        const char* what;
        std::string row;
        std::string line;
    };
    const Case cases[] = {
        {"plain", "50.1\t7.2\tGC1", "\"50.1\\t7.2\\tGC1\","},
        {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\","},
        {"no script end", "</script><script>x()</SCRIPT>",
         "\"<\\/script><script>x()<\\/SCRIPT>\","},
        {"no comment start", "<!--<script>", "\"<\\!--<script>\","},
        {"markup that ends nothing", "<a href=\"u\">b</a>", "\"<a href=\\\"u\\\">b<\\/a>\","},
        {"a lone angle bracket", "a < b<", "\"a < b<\","},
        {"control characters", std::string("a\x01\x1F\x7F", 4), "\"a\\x01\\x1F\\x7F\","},
        {"letters outside ASCII", "R\xC3\xA4tsel \xE2\x82\xAC", "\"R\\u00E4tsel \\u20AC\","},
        {"beyond U+FFFF", "\xF0\x9F\x97\xBA", "\"\\uD83D\\uDDFA\","},
        {"line separators",
         "a\xE2\x80\xA8"
         "b",
         "\"a\\u2028b\","},
        {"bytes that are no UTF-8", "a\xFF\xC3", "\"a\\uFFFD\\uFFFD\","},
        {"empty", "", "\"\","},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CarriedPoiRows rows;
        rows.writeLine(c.row);
        EXPECT_EQ(rows.scriptLines(), c.line + "\n");
    }
}

// What the program carries: OpenLayers 2.13.1 with its licence notice, its theme with images
// from the page, our scripts; all ASCII, and nothing that would end its element early.
TEST(SingleFileAssets, CarryTheLibraryItsLicenceAndOurScriptInAscii) {
    const SingleFileAssets assets = SingleFileAssets::embedded();
    const auto joined = [](std::span<const TextPiece> pieces) {
        std::string text;
        for (const TextPiece& piece : pieces) {
            text += piece.text;
            text += piece.endsLine ? "\n" : "";
        }
        return text;
    };
    const std::string library = joined(assets.library);
    const std::string theme = joined(assets.theme);
    const std::string script = joined(assets.script);
    const std::string detailed = joined(detailedMapScript());
    EXPECT_NE(library.find("Copyright (c) 2006-2013 by OpenLayers Contributors"),
              std::string::npos);
    EXPECT_NE(library.find("Published under the 2-clause BSD license."), std::string::npos);
    EXPECT_NE(library.find("VERSION_NUMBER:\"Release 2.13.1\""), std::string::npos);
    EXPECT_NE(library.find("OpenLayers.Layer.Text=OpenLayers.Class("), std::string::npos);
    EXPECT_NE(theme.find(".olControlLayerSwitcher"), std::string::npos);
    EXPECT_EQ(theme.find("url(img/"), std::string::npos);
    EXPECT_EQ(theme.find("url(\"img/"), std::string::npos);
    EXPECT_NE(script.find("\"marker-green.png\": \"data:image/png;base64,iVBORw0KGgo"),
              std::string::npos);
    EXPECT_NE(script.find("function tramkelCarriedTextLayer(name, map, rows)"), std::string::npos);
    for (const auto* text : {&library, &theme, &script, &detailed}) {
        EXPECT_EQ(std::find_if(text->begin(), text->end(),
                               [](char c) { return static_cast<unsigned char>(c) >= 0x80; }),
                  text->end());
        for (const char* cut : {"</script", "</style", "<!--"}) {
            EXPECT_EQ(text->find(cut), std::string::npos) << cut;
        }
    }
}

// Each image the page carries is the very file of Debian's OpenLayers 2.13.1 it is named after:
// the script's table by name, the theme's in the order of its style sheet.
TEST(SingleFileAssets, CarryEachImageAsTheBytesOfItsFile) {
    const SingleFileAssets assets = SingleFileAssets::embedded();
    const auto joined = [](std::span<const TextPiece> pieces) {
        std::string text;
        for (const TextPiece& piece : pieces) {
            text += piece.text;
            text += piece.endsLine ? "\n" : "";
        }
        return text;
    };
    const std::filesystem::path openLayers = TRAMKEL_OPENLAYERS_DIR;

    const std::string script = joined(assets.script);
    const std::regex entry(
        R"re("([A-Za-z0-9_.-]+)": "data:image/(png|gif);base64,([A-Za-z0-9+/=]+)")re");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(script.begin(), script.end(), entry);
         it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        SCOPED_TRACE(name);
        names.push_back(name);
        EXPECT_EQ((*it)[2], name.ends_with(".gif") ? "gif" : "png");
        EXPECT_TRUE(test::decodeBase64((*it)[3].str()) ==
                    test::readBytes(openLayers / "img" / name));
    }
    for (const char* shown :
         {"marker.png", "marker-green.png", "marker-blue.png", "marker-gold.png",
          "zoom-plus-mini.png", "layer-switcher-maximize.png"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), shown), names.end()) << shown;
    }

    // The theme's references, in order: each carried image in its place, "none" for the others.
    const std::string theme = joined(assets.theme);
    const std::string style = test::readBytes(openLayers / "theme/default/style.css");
    const std::regex reference(R"re(url\("?img/([A-Za-z0-9_.-]+)"?\))re");
    const std::regex carried(R"re(url\("data:image/(?:png|gif);base64,([A-Za-z0-9+/=]+)"\))re");
    std::vector<std::string> expected;
    for (auto it = std::sregex_iterator(style.begin(), style.end(), reference);
         it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        if (name == "blank.gif" || name == "close.gif") {
            expected.push_back(name);
        }
    }
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(theme.begin(), theme.end(), carried);
         it != std::sregex_iterator(); ++it) {
        const std::string bytes = test::decodeBase64((*it)[1].str());
        found.push_back(bytes == test::readBytes(openLayers / "theme/default/img/blank.gif")
                            ? "blank.gif"
                        : bytes == test::readBytes(openLayers / "theme/default/img/close.gif")
                            ? "close.gif"
                            : "an image of no file of the theme");
    }
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(found, expected);
}

// The page as a run writes it refers to no script, style sheet or image on the web; nor does the
// detailed one, with the map's own script.
TEST(SingleFilePage, WithTheEmbeddedAssetsFetchesNoScriptStyleOrImage) {
    CarriedPoiRows rows;
    carry(rows, {exampleRow("GC1", "Tower", "marker.png")});
    const ExampleTracks tracks;
    const DetailedPageParts parts{detailedMapScript(), tracks.lines, detailedMapLibrary()};
    for (const DetailedPageParts* detailed :
         {static_cast<const DetailedPageParts*>(nullptr), &parts}) {
        const std::string page =
            singleFilePage(rows, InterfaceLanguage::German, SingleFileAssets::embedded(), detailed);
        for (const char* fetching :
             {"<script src", "<link", "src=\"http", "url(http", "url(\"http", "@import"}) {
            EXPECT_EQ(page.find(fetching), std::string::npos) << fetching;
        }
        EXPECT_EQ(std::find_if(page.begin(), page.end(),
                               [](char c) { return static_cast<unsigned char>(c) >= 0x80; }),
                  page.end());
        // The full build, or the detailed map's share of it.
        if (detailed == nullptr) {
            EXPECT_GT(page.size(), 900'000u);
        } else {
            EXPECT_LT(page.size(), 500'000u);
        }
    }
}

}  // namespace
}  // namespace tramkel
