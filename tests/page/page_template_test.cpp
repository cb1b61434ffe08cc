#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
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

using test::TempDir;

std::string_view templateLine(std::size_t number) {
    return pageTemplateLines()[number - 1];
}

TEST(PageTemplate, HoldsItsFourMarkersAtTheirLinesAndNowhereElse) {
    const auto lines = pageTemplateLines();
    ASSERT_EQ(lines.size(), 392u);
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        PageMarker expected = PageMarker::None;
        switch (number) {
            case 3:
                expected = PageMarker::Title;
                break;
            case 10:
                expected = PageMarker::Variables;
                break;
            case 355:
                expected = PageMarker::LayerStatement;
                break;
            case 390:
                expected = PageMarker::Banner;
                break;
        }
        EXPECT_EQ(pageMarkerOf(lines[number - 1]), expected) << "line " << number;
    }
}

TEST(PageTemplate, HoldsTheFixedLinesExactly) {
    struct Line {
        std::size_t number;
        std::string_view text;
    };
    const Line fixed[] = {
        {1, "<html>"},
        {2, "<head>"},
        {3, "// TITEL"},
        {4, "\t<script src=\"" TRAMKEL_OPENLAYERS_SERVER "/api/OpenLayers.js\"></script>"},
        {5, "\t<script src=\"" TRAMKEL_OSM_SERVER "/openlayers/OpenStreetMap.js\"></script>"},
        {6, "\t<script src=\"" TRAMKEL_OPENLAYERS_SERVER "/api/Ajax.js\"></script>"},
        {7, ""},
        {8, ""},
        {9, "\t<script type=\"text/javascript\">"},
        {10, "\t\t// VARIABLEN"},
        {11, ""},
        {15, ""},
        {22, "\t\tOpenLayers.Layer.GPX = OpenLayers.Class.create();"},
        {331, ""},
        {332, "\t\tvar map; //complex object of type OpenLayers.Map"},
        {333, ""},
        {334, "\t\t//Initialise the 'map' object"},
        {349, ""},
        {354, ""},
        {355, "\t\t\t// ZIELE"},
        {356,
         "\t\t\tvar bbox = new OpenLayers.Bounds(bbmin.lon, bbmin.lat, bbmax.lon, bbmax.lat);"},
        {357, "\t\t\tmap.zoomToExtent(bbox);"},
        {358, "\t\t\t"},
        {359, "\t\t}"},
        {360, "\t</script>"},
        {361, "\t"},
        {362, "\t<style type=\"text/css\">"},
        {363, "\thtml,body {"},
        {364, "\t\tbackground-color: #000000;"},
        {365, "\t\theight: 100%;"},
        {366, "\t\twidth: 100%;"},
        {367, "\t\tmargin: 0px; padding: 0px;"},
        {368, "\t\tfont-family: Helvetica,Arial,sans-serif;"},
        {369, "\t\toverflow: hidden;"},
        {370, "\t\tcolor: #000000;"},
        {371, "\t}"},
        {372, ""},
        {373, "\tdiv#map {"},
        {374, "\t\theight: 100%;"},
        {375, "\t\twidth: 100%;"},
        {376, "\t\tpadding: 0; "},
        {377, "\t\tmargin: 0;"},
        {378, "\t}"},
        {379, "\t.olControlAttribution {"},
        {380, "\t\tfont-size: smaller;"},
        {381, "\t\tright: 3px;"},
        {382, "\t\ttop: 1000px;"},
        {383, "\t\tcolor: #000000;"},
        {384, "\t}"},
        {385, "\t</style>"},
        {386, "\t"},
        {387, "</head>"},
        {388, "<body onload=\"init();\">"},
        {389, "\t<div style=\"width:100%; height:100%; z-index: -1;\" id=\"map\"></div>"},
        {390, "// BANNER"},
        {391, "</body>"},
        {392, "</html>"},
    };
    ASSERT_EQ(pageTemplateLines().size(), 392u);
    for (const Line& line : fixed) {
        EXPECT_EQ(templateLine(line.number), line.text) << "line " << line.number;
    }
}

TEST(PageTemplate, IsPrintableAsciiAndTabsWithEveryServerFilledIn) {
    for (std::size_t number = 1; number <= pageTemplateLines().size(); ++number) {
        const std::string_view line = templateLine(number);
        for (char c : line) {
            EXPECT_TRUE(c == '\t' || (c >= ' ' && c <= '~'))
                << "line " << number << " holds character " << int(static_cast<unsigned char>(c));
        }
        EXPECT_EQ(line.find('@'), std::string_view::npos) << "line " << number << ": " << line;
    }
}

// node runs on the build machine only; a Windows build writes the same script bytes.
#ifndef _WIN32
// Runs `command` through the shell; returns its exit status and what it wrote.
std::pair<int, std::string> run(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!pipe) {
        return {-1, "cannot run " + command};
    }
    std::string output;
    std::array<char, 4096> buffer;
    while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) {
        output.append(buffer.data(), read);
    }
    return {pclose(pipe.release()), output};
}

double mercatorY(double latitude) {
    constexpr double pi = std::numbers::pi;
    return std::log(std::tan((90 + latitude) * pi / 360)) / (pi / 180) * 20037508.34 / 180;
}

// The page's inline script, as written for a run, runs in node: it parses, the generated
// variables reach lonLatToMercator ahead of its text, and the GPX layer class is defined.
TEST(PageTemplate, InlineScriptOfAWrittenPageParsesAndRuns) {
    TempDir dir;
    ExportSummary summary;
    summary.minLatitude = 50.1;
    summary.minLongitude = 7;
    summary.maxLatitude = 50.9;
    summary.maxLongitude = 7.5;
    summary.centreLatitude = 50.5;
    summary.centreLongitude = 7.25;
    const PoiLayerStatement statement =
        PoiLayerStatement::build("My \"best\" </script> \\", "gpx.txt");
    const std::string pagePath = dir.file("page.html");
    TextFileWriter page(pagePath);
    writePage(page, PageContent{"tramkel", statement, summary, InterfaceLanguage::German});
    page.close();

    const std::string bytes = test::readBytes(pagePath);
    const std::size_t open = bytes.find("\t<script type=\"text/javascript\">\r\n");
    const std::size_t close = bytes.find("\t</script>\r\n");
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(close, std::string::npos);
    const std::size_t start = bytes.find('\n', open) + 1;
    const std::string script = bytes.substr(start, close - start);

    const std::string scriptPath = dir.file("script.js");
    test::writeBytes(scriptPath, script);
    const auto [checkStatus, checkOutput] = run("node --check '" + scriptPath + "'");
    ASSERT_EQ(checkStatus, 0) << checkOutput;

    // Just enough of the library for the script's top level.
    const std::string probePath = dir.file("probe.js");
    test::writeBytes(probePath, R"(var OpenLayers = {
    LonLat: function (lon, lat) { this.lon = lon; this.lat = lat; },
    Class: {
        create: function () { return function () {}; },
        inherit: function () {
            var prototype = {};
            for (var i = 0; i < arguments.length; i++) {
                var from = typeof arguments[i] == "function" ? arguments[i].prototype : arguments[i];
                for (var key in from) { prototype[key] = from[key]; }
            }
            return prototype;
        }
    },
    Layer: { Markers: function () {}, Vector: function () {} }
};
)" + script + R"(
var gpx = OpenLayers.Layer.GPX.prototype;
var xy = gpx.setToMercator("7.5", "50.9");
console.log([bbmin.lon, bbmin.lat, bbmax.lon, bbmax.lat, xy[0], xy[1]].join(" "));
console.log(gpx.CLASS_NAME, /^#[0-9A-F]{6}$/.test(gpx.randomColor()), typeof init, typeof map);
)");
    const auto [status, output] = run("node '" + probePath + "'");
    ASSERT_EQ(status, 0) << output;

    std::vector<double> numbers;
    const char* at = output.data();
    const char* end = output.data() + output.find('\n');
    while (at < end) {
        double number = 0;
        const auto [next, error] = std::from_chars(at, end, number);
        ASSERT_EQ(error, std::errc{}) << output;
        numbers.push_back(number);
        at = next + (next < end ? 1 : 0);
    }
    const double x = 20037508.34 / 180;
    const std::vector<double> expected = {7 * x,           mercatorY(50.1), 7.5 * x,
                                          mercatorY(50.9), 7.5 * x,         mercatorY(50.9)};
    ASSERT_EQ(numbers.size(), expected.size()) << output;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(numbers[i], expected[i], 1e-6) << output;
    }
    EXPECT_NE(output.find("\nOpenLayers.Layer.GPX true function undefined\n"), std::string::npos)
        << output;
}
#endif

}  // namespace
}  // namespace tramkel
