#include "app/cli/command_line.h"

#include <optional>

#include "app/file_names.h"

namespace tramkel::cli {

const std::string_view kUsage =
    "Usage: tramkel-export [OPTION]... FILE...\n"
    "\n"
    "Writes the POI file and the map page for the GPX files into DIR: each FILE a .gpx (with\n"
    "NAME-wpts.gpx beside it, when there is one) or a .zip of them, such as a pocket query.\n"
    "Several files make one map, each cache once, from the newest file.\n"
    "\n"
    "Options:\n"
    "  --dir DIR      output directory (default: the current directory)\n"
    "  --title TEXT   page title (default: tramkel)\n"
    "  --layer TEXT   layer title (default: Caches)\n"
    "  --html NAME    page file name, without a folder (default: gpx.html)\n"
    "  --poi NAME     POI file name, without a folder (default: gpx.txt)\n"
    "  --lang de|en   language of the message, the found dates and the banner (default: de)\n"
    "  --single-file  write only the page, carrying OpenLayers and the waypoints itself: it\n"
    "                 works from disk and fetches nothing but map tiles (--poi is not used)\n"
    "  --detailed     write the detailed map: each cache's type, status, difficulty, terrain\n"
    "                 and size, its child waypoints, the tracks, a legend, filters and search\n"
    "  --with-finals  with --detailed: show final locations too. Without it they stay off\n"
    "                 the map, so that a page that goes on the web gives no puzzle's answer away\n"
    "  --open         then show the page in the browser through a preview on this machine\n"
    "                 (http://127.0.0.1:PORT/NAME), serving until Ctrl+C\n"
    "                 (a single-file page is opened as a file, until Ctrl+C as well)\n"
    "  --serve        the same preview without opening the browser\n"
    "  --help         show this text\n"
    "  --version      show the version\n"
    "\n"
    "An option's value may also follow it after \"=\": --dir=DIR.\n";

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    const std::size_t argc = arguments.size();
    CommandLine options;
    ExportRequest& request = options.request;
    request.directory = ".";
    request.pageTitle = "tramkel";
    request.layerTitle = "Caches";
    request.htmlName = "gpx.html";
    request.poiName = "gpx.txt";

    for (std::size_t i = 1; i < argc; ++i) {
        const std::string& given = arguments[i];
        // GNU's long form "--dir=DIR" says the same as "--dir DIR".
        std::string argument = given;
        std::optional<std::string> attached;
        if (const std::size_t equals = given.find('=');
            given.starts_with("--") && equals != std::string::npos) {
            argument = given.substr(0, equals);
            attached = given.substr(equals + 1);
        }
        // The option's value; `expected` says what it must be when there is none.
        const auto value = [&](const char* expected) -> std::string {
            if (attached) {
                return *attached;
            }
            if (i + 1 >= argc) {
                throw UsageError{argument + " erwartet " + expected};
            }
            return arguments[++i];
        };
        const auto noValue = [&] {
            if (attached) {
                throw UsageError{argument + " erwartet keinen Wert, nicht \"" + *attached + "\""};
            }
        };
        const auto fileName = [&](std::string& target) {
            target = value("einen Dateinamen");
            if (namesNothing(target)) {
                throw UsageError{argument + " erwartet einen Dateinamen, nicht \"" + target + "\""};
            }
            // Both files go into DIR, and the page asks for the POI file beside itself: a
            // folder in either name would part them. The window's fields take no separator.
            if (hasFolderPart(target)) {
                throw UsageError{argument +
                                 " erwartet einen Dateinamen ohne Verzeichnis, nicht \"" + target +
                                 "\""};
            }
        };
        if (argument == "--help" || argument == "-h") {
            noValue();
            options.help = true;
        } else if (argument == "--version") {
            noValue();
            options.version = true;
        } else if (argument == "--open" || argument == "--serve") {
            noValue();
            const Preview preview = argument == "--open" ? Preview::Open : Preview::Serve;
            if (options.preview != Preview::None && options.preview != preview) {
                throw UsageError{"--open und --serve schließen einander aus"};
            }
            options.preview = preview;
        } else if (argument == "--single-file") {
            noValue();
            request.singleFile = true;
        } else if (argument == "--detailed") {
            noValue();
            request.detailed = true;
        } else if (argument == "--with-finals") {
            noValue();
            request.withFinals = true;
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
            const std::string language = value("de oder en");
            if (language != "de" && language != "en") {
                throw UsageError{"--lang erwartet de oder en, nicht \"" + language + "\""};
            }
            request.language =
                language == "en" ? InterfaceLanguage::English : InterfaceLanguage::German;
        } else if (given.starts_with("-") && given != "-") {
            throw UsageError{"unbekannte Option " + given};
        } else {
            request.gpxPaths.push_back(given);
        }
    }
    // Final locations are left out of the detailed map only; the plain page shows every
    // waypoint, so the option alone would promise what it cannot change.
    if (request.withFinals && !request.detailed) {
        throw UsageError{"--with-finals gilt nur mit --detailed"};
    }
    if (request.gpxPaths.empty() && !options.help && !options.version) {
        throw UsageError{"keine GPX-Datei angegeben"};
    }
    return options;
}

}  // namespace tramkel::cli
