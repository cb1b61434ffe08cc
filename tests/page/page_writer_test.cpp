#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "page/page_template.h"
#include "page/page_writer.h"
#include "page/script_text.h"
#include "platform/line_sink.h"
#include "platform/system.h"
#include "platform/text_file_writer.h"
#include "servers.h"
#include "support/example_summary.h"
#include "support/temp_dir.h"

namespace tramkel {
namespace {

using test::readBytes;
using test::TempDir;

using test::exampleSummary;

// The bytes of a page written with the default texts.
std::string pageBytes(const ExportSummary& summary, InterfaceLanguage language,
                      std::string_view title = "tramkel") {
    TempDir dir;
    const std::string path = dir.file("gpx.html");
    const PoiLayerStatement statement = PoiLayerStatement::build("Caches", "gpx.txt");
    TextFileWriter out(path);
    writePage(out, PageContent{title, statement, summary, language});
    out.close();
    return readBytes(path);
}

// The lines of `bytes`, each of which must end with CR LF.
std::vector<std::string> crLfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "text after the last CR LF: " << bytes.substr(start);
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "bare line break in: " << line;
    }
    return lines;
}

TEST(PoiLayerStatement, WithTheDefaultTextsIsTheKnownLine) {
    EXPECT_EQ(PoiLayerStatement::build("Caches", "gpx.txt").text,
              "var tramkel = new OpenLayers.Layer.Text( \"Caches\", { location:\"gpx.txt\", "
              "projection: map.displayProjection } ); map.addLayer(tramkel);");
}

TEST(PoiLayerStatement, KeepsPastedTextsInsideTheirStringLiterals) {
    struct Case {
        std::string_view text;
        std::string_view literal;
    };
    const Case cases[] = {
        // OpenLayers shows a layer's name as markup: the title goes in as references.
        {"My \"best\" caches", "My &quot;best&quot; caches"},
        {"C:\\maps\\", "C:\\\\maps\\\\"},
        {"</script><script>alert(1)</script>",
         "&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
        {"a/b < c / d & e", "a/b &lt; c / d &amp; e"},
        {"two\r\nlines\x1b", "two\\x0D\\x0Alines\\x1B"},
        // Outside ASCII as escapes: the page declares no character set.
        {"K\xc3\xb6ln", "K\\u00F6ln"},
        {"Karte \xF0\x9F\x97\xBA", "Karte \\uD83D\\uDDFA"},
        // A byte that is no UTF-8 becomes the U+FFFD a browser would show, as an escape too.
        {"M\xfcnchen \xE2\x82", "M\\uFFFDnchen \\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PoiLayerStatement::build(c.text, "gpx.txt").text,
                  "var tramkel = new OpenLayers.Layer.Text( \"" + std::string(c.literal) +
                      "\", { location:\"gpx.txt\", projection: map.displayProjection } ); "
                      "map.addLayer(tramkel);");
    }
}

TEST(ScriptString, KeepsEveryTextInsideItsLiteralAndItsScriptElement) {
    struct Case {
        std::string_view text;
        std::string_view literal;
    };
    // "</" would end the script element and "<!--" would make the parser read on past its end.
    const Case cases[] = {
        {"</script>", "<\\/script>"},
        {"<!--<script>", "<\\!--<script>"},
        {"a < b/c", "a < b/c"},
        {"\"\\\t\r\n\x7f", "\\\"\\\\\\t\\x0D\\x0A\\x7F"},
        {"\xE2\x80\xA8 \xF0\x9F\x97\xBA", "\\u2028 \\uD83D\\uDDFA"},
    };
    for (const Case& c : cases) {
        std::string literal;
        appendScriptString(literal, c.text);
        EXPECT_EQ(literal, c.literal) << c.text;
    }
}

TEST(PoiLayerStatement, RefersToThePoiFileOfExactlyTheNameGiven) {
    struct Case {
        std::string_view name;
        std::string_view location;
    };
    // What a browser would take for URL syntax is percent-encoded, so that it asks for the file
    // itself; a separator stays one, and no name leaves the page's folder by a leading "/".
    const bool backslashSeparates = kDirectorySeparator == '\\';
    const Case cases[] = {
        {"gpx.txt", "gpx.txt"},
        {"punkte #1 %.txt", "punkte%20%231%20%25.txt"},
        {"a?b.txt", "a%3Fb.txt"},
        {"M\xC3\xBChle.txt", "M%C3%BChle.txt"},
        {"\xF0\x9F\x97\xBA.txt", "%F0%9F%97%BA.txt"},
        {"Tom & Jerry's (1).txt", "Tom%20&%20Jerry's%20(1).txt"},
        {"javascript:alert(1)", "javascript%3Aalert(1)"},
        {"\"</script>\\\r\n.txt",
         backslashSeparates ? "%22%3C/script%3E/%0D%0A.txt" : "%22%3C/script%3E%5C%0D%0A.txt"},
        {"unter/gpx.txt", "unter/gpx.txt"},
        {"//example.org/gpx.txt", ".///example.org/gpx.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PoiLayerStatement::build("Caches", c.name).text,
                  "var tramkel = new OpenLayers.Layer.Text( \"Caches\", { location:\"" +
                      std::string(c.location) +
                      "\", projection: map.displayProjection } ); map.addLayer(tramkel);");
    }
}

TEST(PageMarker, IsTheWholeLineOnceControlCharactersAndBlanksAreCut) {
    struct Case {
        std::string_view line;
        PageMarker marker;
    };
    using enum PageMarker;
    const Case cases[] = {
        {"// VARIABLEN", Variables},
        {"\t\t// VARIABLEN", Variables},
        {"\t\t\t// ZIELE", LayerStatement},
        {"  // TITEL \t\r", Title},
        {std::string_view("\0\x01\x1f// BANNER\x0b ", 15), Banner},
        {"\t\t// DETAILS", Details},
        {"// DETAIL", None},
        {"// DETAILS // ZIELE", None},
        {"// VARIABLEN:", None},
        {"// variablen", None},
        {"//VARIABLEN", None},
        {"//  ZIELE", None},
        {"// ZIELE hier", None},
        {"x // TITEL", None},
        {"\x7f// BANNER", None},
        {"\t\t//Initialise the 'map' object", None},
        {"\t\t\t", None},
        {"", None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pageMarkerOf(c.line), c.marker) << '"' << c.line << '"';
    }
}

// The page as the template and the generated lines make it: every template line copied, each
// marker line replaced by what `generated` gives for it.
template <typename Generated>
std::vector<std::string> pageFromTemplate(Generated generated) {
    std::vector<std::string> page;
    for (const std::string_view line : pageTemplateLines()) {
        const PageMarker marker = pageMarkerOf(line);
        if (marker == PageMarker::None) {
            page.emplace_back(line);
        } else {
            for (std::string& written : generated(marker)) {
                page.push_back(std::move(written));
            }
        }
    }
    return page;
}

std::vector<std::string> bannerLines(InterfaceLanguage language, std::string_view site) {
    StringLineSink sink;
    writeBanner(sink, language, site);
    return crLfLines(sink.text());
}

// The index of the first page line that begins with `prefix`.
std::size_t indexOf(const std::vector<std::string>& page, std::string_view prefix) {
    for (std::size_t i = 0; i < page.size(); ++i) {
        if (page[i].starts_with(prefix)) {
            return i;
        }
    }
    ADD_FAILURE() << "no line begins with " << prefix;
    return 0;
}

TEST(WritePage, ReplacesTheFourMarkersAndCopiesEveryOtherLine) {
    const std::vector<std::string> page =
        crLfLines(pageBytes(exampleSummary(), InterfaceLanguage::German));
    const std::vector<std::string> expected = pageFromTemplate([](PageMarker marker) {
        switch (marker) {
            case PageMarker::Title:
                return std::vector<std::string>{"<title>tramkel</title>"};
            case PageMarker::Variables:
                return std::vector<std::string>{
                    " var lat=50.5;", " var lon=7.25;",
                    " var bbmin = lonLatToMercator(new OpenLayers.LonLat(7, 50.1)); ",
                    " var bbmax = lonLatToMercator(new OpenLayers.LonLat(7.5, 50.9)); "};
            case PageMarker::LayerStatement:
                return std::vector<std::string>{PoiLayerStatement::build("Caches", "gpx.txt").text};
            case PageMarker::Banner:
                return bannerLines(InterfaceLanguage::German, TRAMKEL_BANNER_SITE);
            case PageMarker::Details:
            case PageMarker::None:
                break;
        }
        return std::vector<std::string>{};
    });
    // Five markers: one line each for the title and the layer, four for the coordinates, four
    // for the banner, and none for the detailed map's parts.
    EXPECT_EQ(page.size(), pageTemplateLines().size() + 5);
    ASSERT_EQ(page.size(), expected.size());
    for (std::size_t i = 0; i < page.size(); ++i) {
        EXPECT_EQ(page[i], expected[i]) << "page line " << i + 1;
    }
}

TEST(WriteBanner, LinksTheMakersSiteInTheLanguageWhenOneIsSet) {
    const std::string_view site = "https://maps.example.net";
    const std::string_view div =
        "<div style=\"position:fixed; bottom:0px; right:0px; width:170px; height:20px; "
        "z-index: 10000;\" id=\"banner\">";
    EXPECT_EQ(
        bannerLines(InterfaceLanguage::German, site),
        (std::vector<std::string>{
            std::string(div), "<a href=\"https://maps.example.net/tramkel.html\" target=\"_top\">",
            "<img src=\"https://maps.example.net/banner_de.png\" border=\"0\" "
            "alt=\"Erstellt mit tramkel\" width=\"170\" height=\"20\" />",
            "</a></div>"}));
    EXPECT_EQ(bannerLines(InterfaceLanguage::English, site),
              (std::vector<std::string>{
                  std::string(div),
                  "<a href=\"https://maps.example.net/tramkel_en.html\" target=\"_top\">",
                  "<img src=\"https://maps.example.net/banner_en.png\" border=\"0\" "
                  "alt=\"Erstellt mit tramkel\" width=\"170\" height=\"20\" />",
                  "</a></div>"}));
}

// The text of a percent-encoded data address.
std::string percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

TEST(WriteBanner, CarriesItsOwnImageWithoutALinkWhenNoSiteIsSet) {
    for (const auto& [language, caption] :
         {std::pair{InterfaceLanguage::German, "Erstellt mit tramkel"},
          std::pair{InterfaceLanguage::English, "Made with tramkel"}}) {
        const std::vector<std::string> lines = bannerLines(language, "");
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[1], "<span>");
        EXPECT_EQ(lines[3], "</span></div>");
        const std::string_view image = lines[2];
        const std::string_view start = "<img src=\"data:image/svg+xml,";
        const std::string_view end =
            "\" border=\"0\" alt=\"Erstellt mit tramkel\" width=\"170\" height=\"20\" />";
        ASSERT_TRUE(image.starts_with(start) && image.ends_with(end)) << image;
        const std::string_view address =
            image.substr(start.size(), image.size() - start.size() - end.size());
        // Nothing in the address may end the attribute or start a fragment.
        EXPECT_EQ(address.find_first_of("\"<> #"), std::string_view::npos) << address;
        const std::string svg = percentDecoded(address);
        EXPECT_TRUE(
            svg.starts_with("<svg xmlns='http://www.w3.org/2000/svg' width='170' "
                            "height='20'>"))
            << svg;
        EXPECT_NE(svg.find(std::string(">") + caption + "</text></svg>"), std::string::npos) << svg;
    }
}

TEST(WritePage, ChangesOnlyTheBannerWithTheLanguage) {
    const std::vector<std::string> german =
        crLfLines(pageBytes(exampleSummary(), InterfaceLanguage::German));
    const std::vector<std::string> english =
        crLfLines(pageBytes(exampleSummary(), InterfaceLanguage::English));
    ASSERT_EQ(german.size(), english.size());
    const std::size_t banner = indexOf(german, "<div style=\"position:fixed;");
    for (std::size_t i = 0; i < german.size(); ++i) {
        if (i != banner + 1 && i != banner + 2) {
            EXPECT_EQ(german[i], english[i]) << "page line " << i + 1;
        }
    }
    EXPECT_NE(german[banner + 2], english[banner + 2]);
}

TEST(WritePage, WritesZerosForARunWithoutWaypointsOrBounds) {
    const std::vector<std::string> page =
        crLfLines(pageBytes(ExportSummary{}, InterfaceLanguage::English));
    const std::size_t at = indexOf(page, " var lat=");
    ASSERT_LT(at + 3, page.size());
    EXPECT_EQ(page[at], " var lat=0;");
    EXPECT_EQ(page[at + 1], " var lon=0;");
    EXPECT_EQ(page[at + 2], " var bbmin = lonLatToMercator(new OpenLayers.LonLat(0, 0)); ");
    EXPECT_EQ(page[at + 3], " var bbmax = lonLatToMercator(new OpenLayers.LonLat(0, 0)); ");
}

TEST(WritePage, WritesThePageTitleAsTextOfTheTitleElement) {
    struct Case {
        std::string_view title;
        std::string_view line;
    };
    const Case cases[] = {
        {"tramkel", "<title>tramkel</title>"},
        {"Caches & Co.", "<title>Caches &amp; Co.</title>"},
        {"</title><h1>Hallo</h1>", "<title>&lt;/title&gt;&lt;h1&gt;Hallo&lt;/h1&gt;</title>"},
        {"\"Karte\" 'neu'", "<title>&quot;Karte&quot; 'neu'</title>"},
        {"zwei\r\nZeilen\n", "<title>zwei  Zeilen </title>"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> page =
            crLfLines(pageBytes(exampleSummary(), InterfaceLanguage::German, c.title));
        EXPECT_EQ(page.size(), pageTemplateLines().size() + 5);
        EXPECT_EQ(page[indexOf(page, "<title>")], c.line);
    }
}

TEST(WritePage, WritesCharactersOutsideAsciiInTheTitleAsReferences) {
    // The page declares no character set, so only ASCII reads the same in every one.
    const std::vector<std::string> page = crLfLines(
        pageBytes(exampleSummary(), InterfaceLanguage::German, "R\xC3\xA4tsel \xF0\x9F\x97\xBA"));
    EXPECT_EQ(page[indexOf(page, "<title>")], "<title>R&#228;tsel &#128506;</title>");
    // Bytes that are no UTF-8 (a Latin-1 "ü", a cut-off sequence) as the U+FFFD a browser
    // shows for each broken sequence: raw, they would break the page's promise of ASCII.
    const std::vector<std::string> broken =
        crLfLines(pageBytes(exampleSummary(), InterfaceLanguage::German, "M\xFCnchen \xE2\x82!"));
    EXPECT_EQ(broken[indexOf(broken, "<title>")], "<title>M&#65533;nchen &#65533;!</title>");
}

TEST(PoiLayerStatement, OfTheDetailedMapHandsItsScriptTheTextsAndTheTracks) {
    struct Case {
        std::string_view title;
        std::string_view poi;
        InterfaceLanguage language;
        std::string_view line;
        std::string_view poiInRequest;
    };
    const Case cases[] = {
        {"Caches", "gpx.txt", InterfaceLanguage::German,
         "var tramkel = tramkelDetailedMap(map, {title: \"Caches\", language: \"de\", poi: "
         "\"gpx.txt\", rows: null, tracks: tramkelTracks, request: tramkelPoiRequest, listings: "
         "null});",
         "gpx.txt"},
        {"Caches", "gpx.txt", InterfaceLanguage::English,
         "var tramkel = tramkelDetailedMap(map, {title: \"Caches\", language: \"en\", poi: "
         "\"gpx.txt\", rows: null, tracks: tramkelTracks, request: tramkelPoiRequest, listings: "
         "null});",
         "gpx.txt"},
        {"\"</script><!--\\ K\xC3\xB6ln", "punkte #1 \"</script>.txt", InterfaceLanguage::German,
         "var tramkel = tramkelDetailedMap(map, {title: \"\\\"<\\/script><\\!--\\\\ "
         "K\\u00F6ln\", "
         "language: \"de\", poi: \"punkte%20%231%20%22%3C/script%3E.txt\", rows: null, tracks: "
         "tramkelTracks, request: tramkelPoiRequest, listings: null});",
         "punkte%20%231%20%22%3C/script%3E.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const PoiLayerStatement statement =
            PoiLayerStatement::buildDetailed(c.title, c.poi, c.language);
        EXPECT_EQ(statement.text, c.line);
        EXPECT_EQ(statement.earlyRequest,
                  "\t<script>var tramkelPoiRequest = window.fetch && window.TextDecoder && "
                  "window.ReadableStream && /^https?:$/.test(location.protocol) ? fetch(\"" +
                      std::string(c.poiInRequest) +
                      "\") : null; if (tramkelPoiRequest) { "
                      "tramkelPoiRequest.catch(function () {}); }</script>");
    }
    // The plain page's layer asks for its file itself.
    EXPECT_EQ(PoiLayerStatement::build("Caches", "gpx.txt").earlyRequest, "");
}

TEST(TrackScriptLines, WriteOneObjectPerLineWithItsNameAsText) {
    const std::vector<TrackPoint> walk = {{50.5, 7.25}, {-0.0001, 1e-5}};
    const std::vector<TrackPoint> one = {{1, 2}};
    TrackScriptLines tracks;
    tracks.add(TrackLine{false, "Walk \"1\"", walk});
    tracks.add(TrackLine{true, std::nullopt, one});
    tracks.add(TrackLine{false, "</script><script>alert(1)</script>", one});
    tracks.add(TrackLine{true, "nothing to draw", {}});
    tracks.add(TrackLine{false, "R\xC3\xA4tsel\r\n\xFF", one});
    EXPECT_EQ(tracks.text(),
              "{name: \"Walk \\\"1\\\"\", route: false, points: [7.25,50.5, 1E-5,-0.0001]},\n"
              "{name: null, route: true, points: [2,1]},\n"
              "{name: \"<\\/script><script>alert(1)<\\/script>\", route: false, points: [2,1]},\n"
              "{name: \"R\\u00E4tsel\\x0D\\x0A\\uFFFD\", route: false, points: [2,1]},\n");
}

// The detailed page is the plain page with the map script and the tracks at their marker, the
// map script's layer statement, a document type and language, and its own library in place of
// the one the plain page loads, pointed at the theme and images beside that one: every other
// line is the same.
TEST(WritePage, DetailedCarriesTheMapScriptTracksAndLibrary) {
    constexpr TextPiece kScript[] = {{"function tramkelDetailedMap(map, options) {", true},
                                     {"return ", false},
                                     {"null; }", true}};
    constexpr TextPiece kLibrary[] = {{"var OpenLayers = ", false}, {"{};", true}};
    const std::vector<TrackPoint> points = {{50.5, 7.25}};
    TrackScriptLines tracks;
    tracks.add(TrackLine{false, "Walk", points});
    tracks.add(TrackLine{true, "Back", points});
    const DetailedPageParts parts{kScript, tracks, kLibrary};
    const PoiLayerStatement statement =
        PoiLayerStatement::buildDetailed("Caches", "gpx.txt", InterfaceLanguage::English);
    const ExportSummary summary = exampleSummary();
    StringLineSink out;
    writePage(out, PageContent{"tramkel", statement, summary, InterfaceLanguage::English, &parts});
    const std::vector<std::string> page = crLfLines(out.text());

    const std::vector<std::string> expected = pageFromTemplate([&](PageMarker marker) {
        switch (marker) {
            case PageMarker::Title:
                return std::vector<std::string>{"<title>tramkel</title>", statement.earlyRequest};
            case PageMarker::Variables:
                return std::vector<std::string>{
                    " var lat=50.5;", " var lon=7.25;",
                    " var bbmin = lonLatToMercator(new OpenLayers.LonLat(7, 50.1)); ",
                    " var bbmax = lonLatToMercator(new OpenLayers.LonLat(7.5, 50.9)); "};
            case PageMarker::Details:
                return std::vector<std::string>{
                    "function tramkelDetailedMap(map, options) {",
                    "return null; }",
                    "var tramkelTracks = [",
                    "{name: \"Walk\", route: false, points: [7.25,50.5]},",
                    "{name: \"Back\", route: true, points: [7.25,50.5]},",
                    "];"};
            case PageMarker::LayerStatement:
                return std::vector<std::string>{statement.text};
            case PageMarker::Banner:
                return bannerLines(InterfaceLanguage::English, TRAMKEL_BANNER_SITE);
            case PageMarker::None:
                break;
        }
        return std::vector<std::string>{};
    });
    std::vector<std::string> detailed;
    for (const std::string& line : expected) {
        if (line == "<html>") {
            detailed.insert(detailed.end(), {"<!DOCTYPE html>", "<html lang=\"en\">"});
        } else if (line == "\t<script src=\"" TRAMKEL_OPENLAYERS_URL "\"></script>") {
            const std::string_view address = TRAMKEL_OPENLAYERS_URL;
            detailed.insert(detailed.end(),
                            {"\t<script>", "var OpenLayers = {};",
                             "OpenLayers._getScriptLocation = function () { return \"" +
                                 std::string(address.substr(0, address.rfind('/') + 1)) + "\"; };",
                             "\t</script>"});
        } else {
            detailed.push_back(line);
        }
    }
    ASSERT_EQ(page.size(), detailed.size());
    for (std::size_t i = 0; i < page.size(); ++i) {
        EXPECT_EQ(page[i], detailed[i]) << "page line " << i + 1;
    }
}

}  // namespace
}  // namespace tramkel
