#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "gpx/waypoint.h"
#include "page/language.h"

namespace tramkel {

/// What the window's fields hold when the user clicks Create; texts are UTF-8.
struct ExportRequest {
    /// The GPX files and zips to read into one map (gpxSourcesOf), at least one.
    std::vector<std::string> gpxPaths;
    std::string directory;
    std::string pageTitle;
    std::string layerTitle;
    std::string htmlName;
    std::string poiName;
    InterfaceLanguage language = InterfaceLanguage::German;
    char decimalSeparator = '.';  ///< the user's; "." in GPX numbers is read as this
    /// Writes only the page, carrying everything it needs besides map tiles; poiName is unused.
    bool singleFile = false;
    bool detailed = false;    ///< the detailed map instead of the plain one
    bool withFinals = false;  ///< the detailed map shows final locations too
};

/// What a completed run leaves behind.
struct ExportOutcome {
    ExportSummary summary;
    std::string outputDirectory;  ///< ends with the directory separator
    std::string pagePath;
    std::string poiPath;  ///< empty for a single-file page
    /// The detailed map's listings beside the POI file; empty for a single file or a plain page.
    std::string listingsPath;
};

/// Writes the POI file and the page for `request` (and a detailed map's listings beside them).
/// Each replaces the file of its name only when the whole run has succeeded, the page last.
/// Throws Error on the first failure; the earlier files then stay as they were, no temporary file
/// is left, and no file read is ever written.
ExportOutcome runExport(const ExportRequest& request);

/// "3 Wegpunkt(e) exportiert." or "3 Waypoint(s) exported.", then, when more than one file was
/// read, how many and how many duplicates were merged, then how many waypoints were left out for
/// having no position, or the news that the file holds no waypoints at all.
std::string completionMessage(const ExportSummary& summary, InterfaceLanguage language);

/// A failure's text as the error box and the terminal show it: outside text in it made visible
/// (see visibleText), and a full stop added when the last character sorts after ".".
std::string failureText(std::string_view message);

/// The window's side of a run: the completion message and the opening of the page.
class ExportUi {
  public:
    virtual ~ExportUi() = default;
    /// Shows the completion message and returns when the user has closed it.
    virtual void showInformation(const std::string& message) = 0;
    /// Opens the written page; `outcome` names both files and the output directory.
    virtual void openPage(const ExportOutcome& outcome) = 0;
};

/// One click on Create: runs the export, shows the completion message, then opens the page.
/// Failures propagate as Error before anything is shown.
ExportOutcome runExportCommand(const ExportRequest& request, ExportUi& ui);

}  // namespace tramkel
