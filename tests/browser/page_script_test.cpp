// The page's own script run in Node.js, which the browser suites need anyway: the core's tests
// run where no Node.js is installed. A Windows build writes the same script bytes.

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "page/page_writer.h"
#include "page/single_file_assets.h"
#include "platform/text_file_writer.h"
#include "support/example_summary.h"
#include "support/temp_dir.h"

namespace tramkel {
namespace {

using test::TempDir;

// Runs `command` through the shell; returns its exit status and what it wrote.
std::pair<int, std::string> run(const std::string& command) {
    // The shell's redirection puts stderr into the same pipe, so a syntax error or stack trace
    // from node ends up in the text that the assertions print on failure.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!pipe) {
        return {-1, "cannot run " + command};
    }
    std::string output;
    std::array<char, 4096> buffer;
    // Reading goes on until fread returns 0, so the command's whole output is taken before the
    // pipe is closed.
    while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) {
        output.append(buffer.data(), read);
    }
    // The pipe is released from the unique_ptr before pclose, because the deleter would otherwise
    // close it a second time. What pclose returns is a wait status, not the bare exit code;
    // callers compare it with 0 alone.
    return {pclose(pipe.release()), output};
}

// Works out in C++ the value the page's script has to reach by itself. Latitude 0 gives tan(45
// degrees) = 1, whose logarithm is 0; the result grows without bound towards the poles, so the
// argument must lie strictly between -90 and 90.
double mercatorY(double latitude) {
    constexpr double pi = std::numbers::pi;
    return std::log(std::tan((90 + latitude) * pi / 360)) / (pi / 180) * 20037508.34 / 180;
}

// The page's inline script, as written for a run, runs in node: it parses, the generated
// variables reach lonLatToMercator ahead of its text, and the GPX layer class is defined.
TEST(PageScript, InlineScriptOfAWrittenPageParsesAndRuns) {
    TempDir dir;
    const ExportSummary summary = test::exampleSummary();
    const PoiLayerStatement statement =
        PoiLayerStatement::build("My \"best\" </script> \\", "gpx.txt");
    const std::string pagePath = dir.file("page.html");
    TextFileWriter page(pagePath);
    writePage(page, PageContent{"tramkel", statement, summary, InterfaceLanguage::German});
    page.close();

    const std::string bytes = test::readBytes(pagePath);
    const std::size_t open = bytes.find("\t<script type=\"text/javascript\">\r\n");
    const std::size_t close = bytes.find("\t</script>\r\n", open);
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(close, std::string::npos);
    const std::size_t start = bytes.find('\n', open) + 1;
    const std::string script = bytes.substr(start, close - start);

    const std::string scriptPath = dir.file("script.js");
    test::writeBytes(scriptPath, script);
    const auto [checkStatus, checkOutput] =
        run(std::string(TRAMKEL_NODE) + " --check '" + scriptPath + "'");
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
    const auto [status, output] = run(std::string(TRAMKEL_NODE) + " '" + probePath + "'");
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

// The detailed page's inline script, with the map's script and the tracks in it, parses; the
// tracks' names, whatever the file holds, reach the script as the very texts they were.
TEST(PageScript, DetailedPageScriptParsesAndKeepsTheTrackNames) {
    TempDir dir;
    const ExportSummary summary = test::exampleSummary();
    const std::vector<TrackPoint> points = {{50.5, 7.25}, {-33.25, 151.5}};
    const std::vector<std::string> names = {"Runde \"1\" \\ </script><!--<script>", "a\tb\r\nc\x01",
                                            "K\xC3\xB6ln \xE2\x80\xA8 \xF0\x9F\x97\xBA"};
    TrackScriptLines tracks;
    for (const std::string& name : names) {
        tracks.add(TrackLine{false, name, points});
    }
    tracks.add(TrackLine{true, std::nullopt, points});
    const DetailedPageParts parts{detailedMapScript(), tracks, detailedMapLibrary()};
    const PoiLayerStatement statement =
        PoiLayerStatement::buildDetailed("</script>", "gpx.txt", InterfaceLanguage::English);
    const std::string pagePath = dir.file("page.html");
    TextFileWriter page(pagePath);
    writePage(page, PageContent{"tramkel", statement, summary, InterfaceLanguage::English, &parts});
    page.close();

    const std::string bytes = test::readBytes(pagePath);
    const std::size_t open = bytes.find("\t<script type=\"text/javascript\">\r\n");
    const std::size_t close = bytes.find("\t</script>\r\n", open);
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(close, std::string::npos);
    const std::size_t start = bytes.find('\n', open) + 1;
    const std::string script = bytes.substr(start, close - start);
    // Either would change where the browser takes the script element to end.
    for (const char* cut : {"</script", "<!--"}) {
        EXPECT_EQ(script.find(cut), std::string::npos) << cut;
    }
    const std::string scriptPath = dir.file("script.js");
    test::writeBytes(scriptPath, script);
    const auto [checkStatus, checkOutput] =
        run(std::string(TRAMKEL_NODE) + " --check '" + scriptPath + "'");
    ASSERT_EQ(checkStatus, 0) << checkOutput;

    const std::size_t from = script.find("var tramkelTracks = [");
    const std::size_t to = script.find("\n];", from);
    ASSERT_NE(to, std::string::npos);
    const std::string probePath = dir.file("probe.js");
    test::writeBytes(probePath,
                     script.substr(from, to + 4 - from) +
                         "\nfor (const t of tramkelTracks) {\n"
                         "    console.log(JSON.stringify([t.name, t.route, t.points]));\n}\n");
    const auto [status, output] = run(std::string(TRAMKEL_NODE) + " '" + probePath + "'");
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(output,
              "[\"Runde \\\"1\\\" \\\\ </script><!--<script>\",false,[7.25,50.5,151.5,-33.25]]\n"
              "[\"a\\tb\\r\\nc\\u0001\",false,[7.25,50.5,151.5,-33.25]]\n"
              "[\"K\xC3\xB6ln \xE2\x80\xA8 \xF0\x9F\x97\xBA\",false,[7.25,50.5,151.5,-33.25]]\n"
              "[null,true,[7.25,50.5,151.5,-33.25]]\n");
}

}  // namespace
}  // namespace tramkel
