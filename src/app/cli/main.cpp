// tramkel-export: the window's export run for scripts, servers and tests.

#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/command_line.h"
#include "app/export_run.h"
#include "app/preview_server.h"
#include "page/listing_file.h"
#include "platform/error.h"
#include "platform/interrupt.h"
#include "platform/system.h"

namespace {

using tramkel::cli::CommandLine;
using tramkel::cli::kUsage;
using tramkel::cli::Preview;
using tramkel::cli::UsageError;

class ConsoleUi : public tramkel::ExportUi {
  public:
    void showInformation(const std::string& message) override {
        tramkel::printLine(stdout, message);
    }

    // A page opened from disk shows no markers in today's browsers; the preview opens it instead.
    void openPage(const tramkel::ExportOutcome&) override {}
};

/// Serves the run's files on this machine until Ctrl+C, opening the page in the browser
/// when asked to.
void servePreview(const tramkel::ExportRequest& request, const tramkel::ExportOutcome& outcome,
                  bool openBrowser) {
    tramkel::catchInterrupts();
    tramkel::PreviewServer server;
    // A single-file page has no POI file: the preview then serves the page alone.
    server.setFiles(
        {request.htmlName, outcome.pagePath},
        {request.singleFile ? std::string() : request.poiName, outcome.poiPath},
        {outcome.listingsPath.empty() ? std::string() : tramkel::listingFileName(request.poiName),
         outcome.listingsPath});
    const std::string address = server.addressOf(request.htmlName);
    std::cout << "Preview: " << address << "\nPress Ctrl+C to stop." << std::endl;
    if (openBrowser) {
        tramkel::openWithDesktop(address, outcome.outputDirectory);
    }
    tramkel::waitForInterrupt();
}

/// Opens a single-file page, which needs no server, and stays until Ctrl+C as the preview does,
/// so that --open ends the same way with either kind of page.
void openSingleFile(const tramkel::ExportOutcome& outcome) {
    tramkel::catchInterrupts();
    tramkel::printLine(stdout,
                       "Page: " + tramkel::visibleText(tramkel::absolutePath(outcome.pagePath)));
    std::cout << "Press Ctrl+C to stop." << std::endl;
    tramkel::openWithDesktop(outcome.pagePath, outcome.outputDirectory);
    tramkel::waitForInterrupt();
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<CommandLine> options;
    try {
        options = tramkel::cli::parseCommandLine(tramkel::commandLineArguments(argc, argv));
    } catch (const UsageError& mistake) {
        tramkel::printLine(stderr, "tramkel-export: " + tramkel::visibleText(mistake.text));
        std::cerr << kUsage.substr(0, kUsage.find("\n\n") + 1) << "More: tramkel-export --help"
                  << std::endl;
        return 2;
    }
    if (options->help) {
        std::cout << kUsage;
        return 0;
    }
    if (options->version) {
        std::cout << "tramkel-export " TRAMKEL_VERSION "\n";
        return 0;
    }
    tramkel::ExportRequest request = options->request;
    request.decimalSeparator = tramkel::userDecimalSeparator();
    try {
        ConsoleUi ui;
        const tramkel::ExportOutcome outcome = tramkel::runExportCommand(request, ui);
        if (request.singleFile && options->preview == Preview::Open) {
            openSingleFile(outcome);
        } else if (options->preview != Preview::None) {
            servePreview(request, outcome, options->preview == Preview::Open);
        }
        return 0;
    } catch (const std::exception& failure) {
        tramkel::printLine(stderr, tramkel::failureText(failure.what()));
        return 1;
    }
}
