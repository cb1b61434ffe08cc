// tramkel-export: the window's export run for scripts, servers and tests.

#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/export_run.h"
#include "app/preview_server.h"
#include "platform/interrupt.h"
#include "platform/system.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: tramkel-export [--dir DIR] [--title TEXT] [--layer TEXT] [--html NAME]\n"
    "                      [--poi NAME] [--lang de|en] [--single-file] [--open | --serve]\n"
    "                      GPXFILE\n"
    "\n"
    "Writes the POI file and the map page for GPXFILE into DIR.\n"
    "\n"
    "  --dir DIR      output directory (default: the current directory)\n"
    "  --title TEXT   page title (default: tramkel)\n"
    "  --layer TEXT   layer title (default: Caches)\n"
    "  --html NAME    page file name (default: gpx.html)\n"
    "  --poi NAME     POI file name (default: gpx.txt)\n"
    "  --lang de|en   language of the message, the found dates and the banner (default: de)\n"
    "  --single-file  write only the page, carrying OpenLayers and the waypoints itself: it\n"
    "                 works from disk and fetches nothing but map tiles (--poi is not used)\n"
    "  --open         then show the page in the browser through a preview on this machine\n"
    "                 (http://127.0.0.1:PORT/NAME), serving until Ctrl+C\n"
    "                 (a single-file page is opened as a file)\n"
    "  --serve        the same preview without opening the browser\n"
    "  --help         show this text\n";

class ConsoleUi : public tramkel::ExportUi {
  public:
    void showInformation(const std::string& message) override {
        tramkel::printLine(stdout, message);
    }

    // A page opened from disk shows no markers in today's browsers; the preview opens it instead.
    void openPage(const tramkel::ExportOutcome&) override {}
};

enum class Preview { None, Serve, Open };

struct Options {
    tramkel::ExportRequest request;
    Preview preview = Preview::None;
    bool help = false;
};

/// Serves the run's two files on this machine until Ctrl+C, opening the page in the browser
/// when asked to.
void servePreview(const tramkel::ExportRequest& request, const tramkel::ExportOutcome& outcome,
                  bool openBrowser) {
    tramkel::catchInterrupts();
    tramkel::PreviewServer server;
    // A single-file page has no POI file: the preview then serves the page alone.
    server.setFiles({request.htmlName, outcome.pagePath},
                    {request.singleFile ? std::string() : request.poiName, outcome.poiPath});
    const std::string address = server.addressOf(request.htmlName);
    std::cout << "Preview: " << address << "\nPress Ctrl+C to stop." << std::endl;
    if (openBrowser) {
        tramkel::openWithDesktop(address, outcome.outputDirectory);
    }
    tramkel::waitForInterrupt();
}

/// The options in `arguments` (the program first), or nothing when they are not usable.
std::optional<Options> parse(const std::vector<std::string>& arguments) {
    const std::size_t argc = arguments.size();
    Options options;
    tramkel::ExportRequest& request = options.request;
    request.directory = ".";
    request.pageTitle = "tramkel";
    request.layerTitle = "Caches";
    request.htmlName = "gpx.html";
    request.poiName = "gpx.txt";
    bool haveGpx = false;

    for (std::size_t i = 1; i < argc; ++i) {
        const std::string_view argument = arguments[i];
        const auto value = [&](std::string& target) {
            if (i + 1 >= argc) {
                return false;
            }
            target = arguments[++i];
            return true;
        };
        bool ok = true;
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--open") {
            options.preview = Preview::Open;
        } else if (argument == "--serve") {
            if (options.preview == Preview::None) {
                options.preview = Preview::Serve;
            }
        } else if (argument == "--single-file") {
            request.singleFile = true;
        } else if (argument == "--dir") {
            ok = value(request.directory);
        } else if (argument == "--title") {
            ok = value(request.pageTitle);
        } else if (argument == "--layer") {
            ok = value(request.layerTitle);
        } else if (argument == "--html") {
            ok = value(request.htmlName);
        } else if (argument == "--poi") {
            ok = value(request.poiName);
        } else if (argument == "--lang") {
            std::string language;
            ok = value(language) && (language == "de" || language == "en");
            request.language = language == "en" ? tramkel::InterfaceLanguage::English
                                                : tramkel::InterfaceLanguage::German;
        } else if (argument.starts_with("-") && argument != "-" && !haveGpx) {
            ok = false;
        } else if (!haveGpx) {
            request.gpxPath = argument;
            haveGpx = true;
        } else {
            ok = false;
        }
        if (!ok) {
            return std::nullopt;
        }
    }
    if (!haveGpx && !options.help) {
        return std::nullopt;
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parse(tramkel::commandLineArguments(argc, argv));
    if (!options) {
        std::cerr << kUsage;
        return 2;
    }
    if (options->help) {
        std::cout << kUsage;
        return 0;
    }
    tramkel::ExportRequest request = options->request;
    request.decimalSeparator = tramkel::userDecimalSeparator();
    try {
        ConsoleUi ui;
        const tramkel::ExportOutcome outcome = tramkel::runExportCommand(request, ui);
        if (request.singleFile && options->preview == Preview::Open) {
            // The page needs no server: it opens from disk as it is.
            tramkel::openWithDesktop(outcome.pagePath, outcome.outputDirectory);
        } else if (options->preview != Preview::None) {
            servePreview(request, outcome, options->preview == Preview::Open);
        }
        return 0;
    } catch (const std::exception& failure) {
        tramkel::printLine(stderr, tramkel::failureText(failure.what()));
        return 1;
    }
}
