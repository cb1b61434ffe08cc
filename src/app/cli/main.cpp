// tramkel-export: the window's export run for scripts, servers and tests.

#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/export_run.h"
#include "app/file_names.h"
#include "app/preview_server.h"
#include "platform/interrupt.h"
#include "platform/system.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: tramkel-export [OPTION]... GPXFILE\n"
    "\n"
    "Writes the POI file and the map page for GPXFILE into DIR.\n"
    "\n"
    "Options:\n"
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

/// A command line that cannot be used; its text names the first mistake in one line.
struct UsageError {
    std::string text;
};

/// The options in `arguments` (the program first). Throws UsageError.
Options parse(const std::vector<std::string>& arguments) {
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
        const std::string& argument = arguments[i];
        // The option's value; `expected` says what it must be when there is none.
        const auto value = [&](const char* expected) -> const std::string& {
            if (i + 1 >= argc) {
                throw UsageError{argument + " erwartet " + expected};
            }
            return arguments[++i];
        };
        const auto fileName = [&](std::string& target) {
            target = value("einen Dateinamen");
            if (tramkel::namesNothing(target)) {
                throw UsageError{argument + " erwartet einen Dateinamen, nicht \"" + target + "\""};
            }
        };
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--open" || argument == "--serve") {
            const Preview preview = argument == "--open" ? Preview::Open : Preview::Serve;
            if (options.preview != Preview::None && options.preview != preview) {
                throw UsageError{"--open und --serve schließen einander aus"};
            }
            options.preview = preview;
        } else if (argument == "--single-file") {
            request.singleFile = true;
        } else if (argument == "--dir") {
            request.directory = value("ein Verzeichnis");
            if (request.directory.empty()) {
                throw UsageError{"--dir erwartet ein Verzeichnis, nicht \"\""};
            }
        } else if (argument == "--title") {
            request.pageTitle = value("einen Text");
        } else if (argument == "--layer") {
            request.layerTitle = value("einen Text");
        } else if (argument == "--html") {
            fileName(request.htmlName);
        } else if (argument == "--poi") {
            fileName(request.poiName);
        } else if (argument == "--lang") {
            const std::string& language = value("de oder en");
            if (language != "de" && language != "en") {
                throw UsageError{"--lang erwartet de oder en, nicht \"" + language + "\""};
            }
            request.language = language == "en" ? tramkel::InterfaceLanguage::English
                                                : tramkel::InterfaceLanguage::German;
        } else if (argument.starts_with("-") && argument != "-") {
            throw UsageError{"unbekannte Option " + argument};
        } else if (!haveGpx) {
            request.gpxPath = argument;
            haveGpx = true;
        } else {
            throw UsageError{"nur eine GPX-Datei, nicht auch " + argument};
        }
    }
    if (!haveGpx && !options.help) {
        throw UsageError{"keine GPX-Datei angegeben"};
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<Options> options;
    try {
        options = parse(tramkel::commandLineArguments(argc, argv));
    } catch (const UsageError& mistake) {
        tramkel::printLine(stderr, "tramkel-export: " + mistake.text);
        std::cerr << kUsage.substr(0, kUsage.find("\n\n") + 1) << "More: tramkel-export --help"
                  << std::endl;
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
