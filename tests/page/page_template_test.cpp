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

// Where a line stands in the template, by its text; 0 when no line holds it.
std::size_t lineNumberOf(std::string_view text) {
    const auto lines = pageTemplateLines();
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        if (lines[number - 1] == text) {
            return number;
        }
    }
    return 0;
}

TEST(PageTemplate, HoldsEachMarkerOnceInItsBlockAndNoOtherLineTrimsToOne) {
    const auto lines = pageTemplateLines();
    const std::size_t title = lineNumberOf("// TITEL");
    const std::size_t variables = lineNumberOf("\t\t// VARIABLEN");
    const std::size_t layer = lineNumberOf("\t\t\t// ZIELE");
    const std::size_t banner = lineNumberOf("// BANNER");
    // The title right after <head>, the variables first in the inline script, the layer statement
    // inside init ahead of the zoom, the banner after the map element.
    EXPECT_EQ(title, lineNumberOf("<head>") + 1);
    EXPECT_EQ(variables, lineNumberOf("\t<script type=\"text/javascript\">") + 1);
    EXPECT_EQ(
        layer + 1,
        lineNumberOf(
            "\t\t\tvar bbox = new OpenLayers.Bounds(bbmin.lon, bbmin.lat, bbmax.lon, bbmax.lat);"));
    EXPECT_GT(layer, lineNumberOf("\t\tfunction init() {"));
    EXPECT_EQ(banner, lineNumberOf("</body>") - 1);
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        PageMarker expected = PageMarker::None;
        if (number == title) {
            expected = PageMarker::Title;
        } else if (number == variables) {
            expected = PageMarker::Variables;
        } else if (number == layer) {
            expected = PageMarker::LayerStatement;
        } else if (number == banner) {
            expected = PageMarker::Banner;
        }
        EXPECT_EQ(pageMarkerOf(lines[number - 1]), expected) << "line " << number;
    }
}

TEST(PageTemplate, BeginsAndEndsWithItsFixedLines) {
    const std::vector<std::string_view> head = {
        "<html>",
        "<head>",
        "// TITEL",
        "\t<script src=\"" TRAMKEL_OPENLAYERS_URL "\"></script>",
        "\t<script src=\"" TRAMKEL_OSM_LAYERS_URL "\"></script>",
        "",
        "",
        "\t<script type=\"text/javascript\">",
        "\t\t// VARIABLEN",
        "",
    };
    // From the layer statement in init to the end of the page.
    const std::vector<std::string_view> tail = {
        "\t\t\t// ZIELE",
        "\t\t\tvar bbox = new OpenLayers.Bounds(bbmin.lon, bbmin.lat, bbmax.lon, bbmax.lat);",
        "\t\t\tmap.zoomToExtent(bbox);",
        "\t\t\t",
        "\t\t}",
        "\t</script>",
        "\t",
        "\t<style type=\"text/css\">",
        "\thtml,body {",
        "\t\tbackground-color: #000000;",
        "\t\theight: 100%;",
        "\t\twidth: 100%;",
        "\t\tmargin: 0px; padding: 0px;",
        "\t\tfont-family: Helvetica,Arial,sans-serif;",
        "\t\toverflow: hidden;",
        "\t\tcolor: #000000;",
        "\t}",
        "",
        "\tdiv#map {",
        "\t\theight: 100%;",
        "\t\twidth: 100%;",
        "\t\tpadding: 0; ",
        "\t\tmargin: 0;",
        "\t}",
        // Above the banner and inside the window at any height; "div" so that the rule outweighs
        // the library's theme, which the map adds to the head after this style sheet.
        "\tdiv.olControlAttribution {",
        "\t\tfont-size: smaller;",
        "\t\tright: 3px;",
        "\t\tbottom: 22px;",
        "\t\tcolor: #000000;",
        "\t\tbackground-color: rgba(255, 255, 255, 0.7);",
        "\t\tpadding: 0px 3px;",
        "\t}",
        "\t</style>",
        "\t",
        "</head>",
        "<body onload=\"init();\">",
        "\t<div style=\"width:100%; height:100%; z-index: -1;\" id=\"map\"></div>",
        "// BANNER",
        "</body>",
        "</html>",
    };
    const auto lines = pageTemplateLines();
    ASSERT_GT(lines.size(), head.size() + tail.size());
    for (std::size_t i = 0; i < head.size(); ++i) {
        EXPECT_EQ(lines[i], head[i]) << "line " << i + 1;
    }
    const std::size_t tailStart = lines.size() - tail.size();
    for (std::size_t i = 0; i < tail.size(); ++i) {
        EXPECT_EQ(lines[tailStart + i], tail[i]) << "line " << tailStart + i + 1;
    }
    EXPECT_NE(lineNumberOf("\t\tvar map; //complex object of type OpenLayers.Map"), 0u);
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
    Class: function () {
        var made = function () {};
        for (var i = 0; i < arguments.length; i++) {
            var from = typeof arguments[i] == "function" ? arguments[i].prototype : arguments[i];
            for (var key in from) { made.prototype[key] = from[key]; }
        }
        return made;
    },
    Layer: { Markers: function () {}, Vector: function () {}, OSM: function () {} }
};
)" + script + R"(
var gpx = OpenLayers.Layer.GPX.prototype;
var xy = gpx.setToMercator("7.5", "50.9");
console.log([bbmin.lon, bbmin.lat, bbmax.lon, bbmax.lat, xy[0], xy[1]].join(" "));
console.log(gpx.CLASS_NAME, /^#[0-9A-F]{6}$/.test(gpx.randomColor()), typeof init, typeof map);
console.log(OpenLayers.Layer.OSM.Mapnik.prototype.CLASS_NAME,
    OpenLayers.Layer.OSM.OpenTopoMap.prototype.CLASS_NAME);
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
    EXPECT_NE(output.find("\nOpenLayers.Layer.GPX true function undefined\n"
                          "OpenLayers.Layer.OSM.Mapnik OpenLayers.Layer.OSM.OpenTopoMap\n"),
              std::string::npos)
        << output;
}
#endif

}  // namespace
}  // namespace tramkel
