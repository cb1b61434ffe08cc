/*
 * Checks where a finished run gets shown. PagePreview is given a function that starts the server,
 * and target() answers with the page's http address, or with the page file's path when no server
 * could start. The fixture writes a tiny page and POI file and builds the matching request and
 * outcome without an export. The starting functions count their calls, and real HTTP requests then
 * show what the returned addresses answer.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>

#include "app/page_preview.h"
#include "platform/error.h"
#include "support/temp_dir.h"

namespace tramkel {
namespace {

using test::TempDir;
using test::writeBytes;

class PagePreviewRuns : public testing::Test {
  protected:
    /// A finished run that wrote `page` and `poi` into the temporary directory.
    std::pair<ExportRequest, ExportOutcome> run(const std::string& page, const std::string& poi) {
        ExportRequest request;
        request.htmlName = page;
        request.poiName = poi;
        ExportOutcome outcome;
        outcome.outputDirectory = dir.path().string() + "/";
        outcome.pagePath = dir.file(page);
        outcome.poiPath = dir.file(poi);
        // Each body names its own file, so an answer shows which file was served.
        writeBytes(outcome.pagePath, "page " + page);
        writeBytes(outcome.poiPath, "poi " + poi);
        return {request, outcome};
    }

    /// The body behind `address`, fetched as a browser would.
    static std::string fetch(const std::string& address) {
        const std::size_t path = address.find('/', std::string("http://").size());
        httplib::Client client(address.substr(0, path));
        const auto got = client.Get(address.substr(path));
        return got ? std::to_string(got->status) + " " + got->body : "no answer";
    }

    TempDir dir;
    int starts = 0;
};

TEST_F(PagePreviewRuns, StartsOneServerAtTheFirstRunAndPointsItAtEachNewRun) {
    PagePreview preview([this] {
        ++starts;
        return std::make_unique<PreviewServer>();
    });
    // Constructing the preview starts nothing; only target() does.
    EXPECT_EQ(starts, 0);

    const auto [request1, outcome1] = run("gpx.html", "gpx.txt");
    const std::string first = preview.target(request1, outcome1);
    EXPECT_TRUE(first.starts_with("http://127.0.0.1:")) << first;
    EXPECT_TRUE(first.ends_with("/gpx.html")) << first;
    EXPECT_EQ(fetch(first), "200 page gpx.html");

    const auto [request2, outcome2] = run("karte.html", "karte.txt");
    const std::string second = preview.target(request2, outcome2);
    EXPECT_EQ(starts, 1);
    // Up to the last slash the addresses agree: same host, same port.
    EXPECT_EQ(second.substr(0, second.rfind('/')), first.substr(0, first.rfind('/')));
    EXPECT_EQ(fetch(second), "200 page karte.html");
    EXPECT_EQ(fetch(second.substr(0, second.rfind('/')) + "/karte.txt"), "200 poi karte.txt");
    // The first run's name is given up once the second run's files are set.
    EXPECT_EQ(fetch(first), "404 ");
}

TEST_F(PagePreviewRuns, OpensThePageFileWhenTheServerCannotStartAndTriesAgainNextRun) {
    PagePreview preview([this]() -> std::unique_ptr<PreviewServer> {
        if (++starts == 1) {
            throw Error("no socket");
        }
        return std::make_unique<PreviewServer>();
    });
    const auto [request, outcome] = run("gpx.html", "gpx.txt");
    // The Error stays inside target(), which falls back to the file path.
    EXPECT_EQ(preview.target(request, outcome), outcome.pagePath);
    const std::string second = preview.target(request, outcome);
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(fetch(second), "200 page gpx.html");
}

}  // namespace
}  // namespace tramkel
