// tramkel-export: the window's export run for scripts, servers and tests.

#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app/export_run.h"
#include "platform/system.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: tramkel-export [--dir DIR] [--title TEXT] [--layer TEXT] [--html NAME]\n"
    "                      [--poi NAME] [--lang de|en] [--open] GPXFILE\n"
    "\n"
    "Writes the POI file and the map page for GPXFILE into DIR.\n"
    "\n"
    "  --dir DIR      output directory (default: the current directory)\n"
    "  --title TEXT   page title (default: tramkel)\n"
    "  --layer TEXT   layer title (default: Caches)\n"
    "  --html NAME    page file name (default: gpx.html)\n"
    "  --poi NAME     POI file name (default: gpx.txt)\n"
    "  --lang de|en   language of the message, the found dates and the banner (default: de)\n"
    "  --open         open the page in the browser afterwards\n"
    "  --help         show this text\n";

class ConsoleUi : public tramkel::ExportUi {
  public:
    explicit ConsoleUi(bool open) : open_(open) {}

    void showInformation(const std::string& message) override { std::cout << message << '\n'; }

    void openPage(const std::string& pagePath, const std::string& outputDirectory) override {
        if (open_) {
            tramkel::openWithDesktop(pagePath, outputDirectory);
        }
    }

  private:
    bool open_;
};

struct Options {
    tramkel::ExportRequest request;
    bool open = false;
    bool help = false;
};

/// The options of `argv`, or nothing when they are not usable.
std::optional<Options> parse(int argc, char** argv) {
    Options options;
    tramkel::ExportRequest& request = options.request;
    request.directory = ".";
    request.pageTitle = "tramkel";
    request.layerTitle = "Caches";
    request.htmlName = "gpx.html";
    request.poiName = "gpx.txt";
    bool haveGpx = false;

    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const auto value = [&](std::string& target) {
            if (i + 1 >= argc) {
                return false;
            }
            target = argv[++i];
            return true;
        };
        bool ok = true;
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--open") {
            options.open = true;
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
    const std::optional<Options> options = parse(argc, argv);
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
        ConsoleUi ui(options->open);
        tramkel::runExportCommand(request, ui);
        return 0;
    } catch (const std::exception& failure) {
        std::cout.flush();
        std::cerr << tramkel::failureText(failure.what()) << '\n';
        return 1;
    }
}
