// Reference cases: every folder below golden/ holds an input GPX file (or names one), the
// run's options, and the POI file and page that the run must write byte for byte — or the
// failure it must report. TRAMKEL_UPDATE_GOLDEN=1 rewrites the expected files from the actual
// ones, for review with git diff.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/export_run.h"
#include "platform/error.h"
#include "support/temp_dir.h"

namespace tramkel {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::writeBytes;

const fs::path kGolden = TRAMKEL_GOLDEN;

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kGolden)) {
        if (entry.is_directory()) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool updating() {
    const char* value = std::getenv("TRAMKEL_UPDATE_GOLDEN");
    return value != nullptr && std::string(value) == "1";
}

/// Compares `actual` with the expected file, or replaces it when updating.
void expectFile(const fs::path& expected, const std::string& actual) {
    if (updating()) {
        writeBytes(expected, actual);
        return;
    }
    ASSERT_TRUE(fs::exists(expected)) << expected;
    const std::string wanted = readBytes(expected);
    if (wanted == actual) {
        return;
    }
    std::size_t at = 0;
    while (at < wanted.size() && at < actual.size() && wanted[at] == actual[at]) {
        ++at;
    }
    const std::size_t from = at > 80 ? at - 80 : 0;
    ADD_FAILURE() << expected << " differs at byte " << at << "\nexpected: …"
                  << wanted.substr(from, 160) << "\nactual:   …" << actual.substr(from, 160);
}

class Golden : public testing::TestWithParam<std::string> {};

TEST_P(Golden, WritesTheExpectedFiles) {
    const fs::path folder = kGolden / GetParam();
    test::TempDir output;

    ExportRequest request;
    request.gpxPath = (folder / "input.gpx").string();
    request.directory = output.path().string();
    request.pageTitle = "tramkel";
    request.layerTitle = "Caches";
    request.htmlName = "gpx.html";
    request.poiName = "gpx.txt";
    std::istringstream options(readBytes(folder / "args"));
    for (std::string option; options >> option;) {
        const std::string key = option.substr(0, option.find('='));
        const std::string value = option.substr(option.find('=') + 1);
        if (key == "input") {
            request.gpxPath = (kGolden / value).string();
        } else if (key == "lang") {
            request.language =
                value == "en" ? InterfaceLanguage::English : InterfaceLanguage::German;
        } else if (key == "separator") {
            request.decimalSeparator = value.at(0);
        } else {
            FAIL() << "unknown option " << option;
        }
    }

    const std::string input = readBytes(request.gpxPath);
    std::string failure;
    try {
        runExport(request);
    } catch (const Error& e) {
        failure = e.what();
        // The folders differ from run to run; the expected text names them neutrally.
        for (const auto& [path, name] : {std::pair{request.directory, std::string("<output>")},
                                         std::pair{kGolden.string(), std::string("<golden>")}}) {
            for (std::size_t at; (at = failure.find(path)) != std::string::npos;) {
                failure.replace(at, path.size(), name);
            }
        }
    }

    if (!failure.empty() || fs::exists(folder / "expected-failure.txt")) {
        expectFile(folder / "expected-failure.txt", failure);
        EXPECT_FALSE(fs::exists(output.path() / "gpx.html"));
    } else {
        expectFile(folder / "expected.html", readBytes(output.path() / "gpx.html"));
    }
    expectFile(folder / "expected.txt", readBytes(output.path() / "gpx.txt"));
    EXPECT_EQ(readBytes(request.gpxPath), input) << "the input was changed";
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, testing::ValuesIn(caseNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace tramkel
