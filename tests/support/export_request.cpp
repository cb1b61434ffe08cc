#include "support/export_request.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "platform/error.h"

namespace tramkel::test {
namespace {

namespace fs = std::filesystem;

/// The bytes of `path`, or nothing when it is no regular file.
std::optional<std::string> contentOf(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// A path from the UTF-8 text the core takes; a narrow path is in the ANSI code page on Windows.
fs::path utf8Path(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

}  // namespace

ExportRequest defaultRequest(std::string gpxPath, std::string directory) {
    ExportRequest request;
    request.gpxPaths = {std::move(gpxPath)};
    request.directory = std::move(directory);
    request.pageTitle = "tramkel";
    request.layerTitle = "Caches";
    request.htmlName = "gpx.html";
    request.poiName = "gpx.txt";
    return request;
}

std::string failureOf(const ExportRequest& request) {
    try {
        runExport(request);
    } catch (const Error& failure) {
        return failure.what();
    }
    return "no failure";
}

RecordingUi::RecordingUi(const ExportRequest& request) {
    const fs::path folder = utf8Path(request.directory);
    watched_.push_back(folder / utf8Path(request.htmlName));
    if (!request.singleFile) {
        watched_.push_back(folder / utf8Path(request.poiName));
    }
}

void RecordingUi::showInformation(const std::string& message) {
    record("message " + message);
}

void RecordingUi::openPage(const ExportOutcome& outcome) {
    record("open " + outcome.pagePath + " in " + outcome.outputDirectory);
}

void RecordingUi::record(std::string event) {
    events.push_back(std::move(event));
    Files files;
    for (const fs::path& path : watched_) {
        files[path] = contentOf(path);
    }
    seen_.push_back(std::move(files));
}

void RecordingUi::expectFilesCompleteAtEveryEvent() const {
    ASSERT_FALSE(seen_.empty()) << "the run showed and opened nothing";
    for (std::size_t i = 0; i < seen_.size(); ++i) {
        for (const auto& [path, content] : seen_[i]) {
            const std::optional<std::string> now = contentOf(path);
            ASSERT_TRUE(now.has_value()) << path << " is missing after the run";
            EXPECT_TRUE(content.has_value()) << path << " was not there at " << events[i];
            if (content) {
                EXPECT_TRUE(*content == *now)
                    << path << " at " << events[i] << " held " << content->size()
                    << " bytes, of the " << now->size() << " it holds after the run";
            }
        }
    }
}

}  // namespace tramkel::test
