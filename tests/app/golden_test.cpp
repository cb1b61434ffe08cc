// Reference cases: every folder below golden/ holds an input GPX file (or names one), the
// run's options, and the POI file and page (and a detailed map's listings) that the run must write
// byte for byte — or the failure it must report, after which the earlier files must be as they
// were. A detailed page's expected file holds one line "// detailed_map.js" where the page carries
// the map's script, so that the cases say what this program writes, not what the script holds.
// TRAMKEL_UPDATE_GOLDEN=1 rewrites the expected files from the actual ones, for review with git
// diff.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/export_run.h"
#include "platform/error.h"
#include "support/export_request.h"
#include "support/golden.h"
#include "support/temp_dir.h"

namespace tramkel {
namespace {

namespace fs = std::filesystem;
using test::readBytes;

const fs::path kGolden = TRAMKEL_GOLDEN;
constexpr std::string_view kEarlierPoi =
    "lat\tlon\ttitle\tdescription\ticon\ticonSize\ticonOffset\r\n";
constexpr std::string_view kEarlierPage = "<html>earlier</html>\r\n";

class Golden : public testing::TestWithParam<std::string> {};

TEST_P(Golden, WritesTheExpectedFiles) {
    const test::GoldenCase golden = test::goldenCase(kGolden, GetParam());
    test::TempDir output;

    ExportRequest request = test::defaultRequest(golden.input.string(), output.path().string());
    request.language = golden.language;
    request.decimalSeparator = golden.decimalSeparator;
    request.detailed = golden.detailed;
    request.withFinals = golden.withFinals;

    const bool failureExpected = fs::exists(golden.folder / "expected-failure.txt");
    if (failureExpected) {
        test::writeBytes(output.path() / "gpx.txt", kEarlierPoi);
        test::writeBytes(output.path() / "gpx.html", kEarlierPage);
    }
    const std::string input = readBytes(request.gpxPaths.front());
    std::string failure;
    try {
        runExport(request);
    } catch (const Error& e) {
        // The folders differ from run to run; the expected text names them neutrally, with "/".
        failure = test::withNeutralPaths(
            e.what(), {{request.directory, "<output>"}, {kGolden.string(), "<golden>"}});
    }

    if (!failure.empty() || failureExpected) {
        test::expectGoldenFile(golden, "expected-failure.txt", failure);
        EXPECT_EQ(test::filesIn(output.path()), (std::vector<std::string>{"gpx.html", "gpx.txt"}));
        EXPECT_EQ(readBytes(output.path() / "gpx.txt"), kEarlierPoi);
        EXPECT_EQ(readBytes(output.path() / "gpx.html"), kEarlierPage);
    } else {
        const std::string page = readBytes(output.path() / "gpx.html");
        test::expectGoldenFile(golden, "expected.html",
                               golden.detailed ? test::withScriptStandIn(page) : page);
        test::expectGoldenFile(golden, "expected.txt", readBytes(output.path() / "gpx.txt"));
        if (golden.detailed) {
            test::expectGoldenFile(golden, "expected.listings.json",
                                   readBytes(output.path() / "gpx.txt.listings.json"));
        }
    }
    EXPECT_EQ(readBytes(request.gpxPaths.front()), input) << "the input was changed";
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, testing::ValuesIn(test::goldenCaseNames(kGolden)),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace tramkel
