#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "page/page_template.h"
#include "page/page_writer.h"
#include "platform/text_file_writer.h"
#include "servers.h"
#include "support/temp_dir.h"

namespace tramkel {
namespace {

using test::readBytes;
using test::TempDir;

ExportSummary exampleSummary() {
    ExportSummary summary;
    summary.minLatitude = 50.1;
    summary.minLongitude = 7;
    summary.maxLatitude = 50.9;
    summary.maxLongitude = 7.5;
    summary.centreLatitude = 50.5;
    summary.centreLongitude = 7.25;
    summary.waypointCount = 2;
    return summary;
}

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
        {"My \"best\" caches", "My \\\"best\\\" caches"},
        {"C:\\maps\\", "C:\\\\maps\\\\"},
        {"</script><script>alert(1)</script>", "<\\/script><script>alert(1)<\\/script>"},
        {"a/b < c / d", "a/b < c / d"},
        {"two\r\nlines", "two\\r\\nlines"},
        // Outside ASCII as escapes: the page declares no character set.
        {"K\xc3\xb6ln & Umgebung", "K\\u00F6ln & Umgebung"},
        {"Karte \xF0\x9F\x97\xBA", "Karte \\uD83D\\uDDFA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PoiLayerStatement::build(c.text, "gpx.txt").text,
                  "var tramkel = new OpenLayers.Layer.Text( \"" + std::string(c.literal) +
                      "\", { location:\"gpx.txt\", projection: map.displayProjection } ); "
                      "map.addLayer(tramkel);");
        EXPECT_EQ(PoiLayerStatement::build("Caches", c.text).text,
                  "var tramkel = new OpenLayers.Layer.Text( \"Caches\", { location:\"" +
                      std::string(c.literal) +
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

TEST(WritePage, ReplacesTheFourMarkersAndCopiesEveryOtherLine) {
    const std::vector<std::string> page =
        crLfLines(pageBytes(exampleSummary(), InterfaceLanguage::German));
    const auto templateLines = pageTemplateLines();
    ASSERT_EQ(templateLines.size(), 392u);
    ASSERT_EQ(page.size(), 398u);

    EXPECT_EQ(page[2], "<title>tramkel</title>");
    EXPECT_EQ(page[9], " var lat=50.5;");
    EXPECT_EQ(page[10], " var lon=7.25;");
    EXPECT_EQ(page[11], " var bbmin = lonLatToMercator(new OpenLayers.LonLat(7, 50.1)); ");
    EXPECT_EQ(page[12], " var bbmax = lonLatToMercator(new OpenLayers.LonLat(7.5, 50.9)); ");
    EXPECT_EQ(page[357], PoiLayerStatement::build("Caches", "gpx.txt").text);
    EXPECT_EQ(page[392],
              "<div style=\"position:fixed; bottom:0px; right:0px; width:170px; height:20px; "
              "z-index: 10000;\" id=\"banner\">");
    EXPECT_EQ(page[395], "</a></div>");

    // Every other page line is its template line, untrimmed. Zero-based: page line, template
    // line and count of each unchanged stretch.
    const std::size_t stretches[][3] = {
        {0, 0, 2}, {3, 3, 6}, {13, 10, 344}, {358, 355, 34}, {396, 390, 2}};
    std::size_t copied = 0;
    for (const auto& [pageAt, templateAt, count] : stretches) {
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(page[pageAt + i], templateLines[templateAt + i])
                << "page line " << pageAt + i + 1;
        }
        copied += count;
    }
    EXPECT_EQ(copied, 392u - 4u);
}

TEST(WritePage, WritesTheBannerOfTheLanguage) {
    const std::vector<std::string> german =
        crLfLines(pageBytes(exampleSummary(), InterfaceLanguage::German));
    const std::vector<std::string> english =
        crLfLines(pageBytes(exampleSummary(), InterfaceLanguage::English));
    ASSERT_EQ(german.size(), 398u);
    ASSERT_EQ(english.size(), 398u);

    EXPECT_EQ(german[393], "<a href=\"" TRAMKEL_BANNER_SITE "/tramkel.html\" target=\"_top\">");
    EXPECT_EQ(german[394], "<img src=\"" TRAMKEL_BANNER_SITE
                           "/banner_de.png\" border=\"0\" alt=\"Erstellt mit tramkel\" "
                           "width=\"170\" height=\"20\" />");
    EXPECT_EQ(english[393], "<a href=\"" TRAMKEL_BANNER_SITE "/tramkel_en.html\" target=\"_top\">");
    EXPECT_EQ(english[394], "<img src=\"" TRAMKEL_BANNER_SITE
                            "/banner_en.png\" border=\"0\" alt=\"Erstellt mit tramkel\" "
                            "width=\"170\" height=\"20\" />");
    for (std::size_t i = 0; i < german.size(); ++i) {
        if (i != 393 && i != 394) {
            EXPECT_EQ(german[i], english[i]) << "page line " << i + 1;
        }
    }
}

TEST(WritePage, WritesZerosForARunWithoutWaypointsOrBounds) {
    const std::vector<std::string> page =
        crLfLines(pageBytes(ExportSummary{}, InterfaceLanguage::English));
    ASSERT_EQ(page.size(), 398u);
    EXPECT_EQ(page[9], " var lat=0;");
    EXPECT_EQ(page[10], " var lon=0;");
    EXPECT_EQ(page[11], " var bbmin = lonLatToMercator(new OpenLayers.LonLat(0, 0)); ");
    EXPECT_EQ(page[12], " var bbmax = lonLatToMercator(new OpenLayers.LonLat(0, 0)); ");
}

TEST(WritePage, WritesThePageTitleAsTyped) {
    const std::vector<std::string> page =
        crLfLines(pageBytes(exampleSummary(), InterfaceLanguage::German, "Caches & Co."));
    ASSERT_EQ(page.size(), 398u);
    EXPECT_EQ(page[2], "<title>Caches & Co.</title>");
}

TEST(WritePage, WritesCharactersOutsideAsciiInTheTitleAsReferences) {
    // The page declares no character set, so only ASCII reads the same in every one.
    const std::vector<std::string> page = crLfLines(
        pageBytes(exampleSummary(), InterfaceLanguage::German, "R\xC3\xA4tsel \xF0\x9F\x97\xBA"));
    EXPECT_EQ(page[2], "<title>R&#228;tsel &#128506;</title>");
}

}  // namespace
}  // namespace tramkel
