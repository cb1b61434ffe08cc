#include "app/export_run.h"

#include <filesystem>
#include <optional>
#include <span>
#include <system_error>

#include "app/export_pipeline.h"
#include "gpx/gpx_files.h"
#include "page/listing_file.h"
#include "platform/error.h"
#include "platform/system.h"
#include "platform/text_file_writer.h"

namespace tramkel {
namespace {

/// Refuses an output path that names a file read, however spelled, before anything is created.
void refuseOverwritingInput(const char* what, const std::string& outputPath,
                            std::span<const GpxSource> sources) {
    for (const GpxSource& source : sources) {
        if (sameFile(outputPath, source.path)) {
            const bool zip = source.name != absolutePath(source.path);  // an entry's name
            throw Error(std::string("Die ") + what + " " + absolutePath(outputPath) +
                        (zip ? " ist das ZIP-Archiv selbst und würde es überschreiben"
                             : " ist die GPX-Datei selbst und würde sie überschreiben"));
        }
    }
}

/// Refuses output paths that would overwrite the input or each other before anything is created.
void checkPathsApart(std::span<const GpxSource> sources, const std::string& poiPath,
                     const std::string& pagePath, const std::string& listingsPath) {
    refuseOverwritingInput("POI-Datei", poiPath, sources);
    refuseOverwritingInput("HTML-Datei", pagePath, sources);
    if (sameFile(pagePath, poiPath)) {
        throw Error("HTML-Datei und POI-Datei sind dieselbe Datei: " + absolutePath(pagePath));
    }
    if (listingsPath.empty()) {
        return;
    }
    refuseOverwritingInput("Listing-Datei", listingsPath, sources);
    if (sameFile(listingsPath, pagePath)) {
        throw Error("HTML-Datei und Listing-Datei sind dieselbe Datei: " +
                    absolutePath(listingsPath));
    }
    if (sameFile(listingsPath, poiPath)) {
        throw Error("POI-Datei und Listing-Datei sind dieselbe Datei: " +
                    absolutePath(listingsPath));
    }
}

/// Names the output folder itself when it is missing or no folder: a message about a file in
/// it would name a file the user never chose.
void requireOutputFolder(const std::string& directory) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(toPath(directory), error);
    if (status.type() == std::filesystem::file_type::not_found) {
        throw Error("Das Ausgabeverzeichnis " + absolutePath(directory) + " existiert nicht");
    }
    if (!error && !std::filesystem::is_directory(status)) {
        throw Error(absolutePath(directory) + " ist kein Verzeichnis");
    }
    // Anything else (no access to a folder above it, say) the file's own failure tells.
}

/// What the pipeline needs of `request`.
ExportSettings settingsOf(const ExportRequest& request) {
    return ExportSettings{request.pageTitle, request.layerTitle,       request.poiName,
                          request.language,  request.decimalSeparator, request.singleFile,
                          request.detailed,  request.withFinals};
}

}  // namespace

ExportOutcome runExport(const ExportRequest& request) {
    ExportOutcome outcome;
    requireOutputFolder(request.directory);
    outcome.outputDirectory = withTrailingSeparator(request.directory);
    outcome.pagePath = outcome.outputDirectory + request.htmlName;
    // What the files stand for is found before anything is written: a zip that cannot be read
    // ends the run here.
    if (request.gpxPaths.empty()) {
        throw Error("Keine GPX-Datei angegeben");
    }
    const std::vector<GpxSource> sources = gpxSourcesOf(request.gpxPaths);
    if (request.singleFile) {
        refuseOverwritingInput("HTML-Datei", outcome.pagePath, sources);
        // Written beside the earlier page and put in its place only once complete, as the two
        // files are; the name is checked before the GPX file is read.
        TextFileWriter page(outcome.pagePath);
        outcome.summary = exportGpx(sources, settingsOf(request), nullptr, page);
        page.close();
        return outcome;
    }
    outcome.poiPath = outcome.outputDirectory + request.poiName;
    if (request.detailed) {
        outcome.listingsPath = outcome.outputDirectory + listingFileName(request.poiName);
    }
    checkPathsApart(sources, outcome.poiPath, outcome.pagePath, outcome.listingsPath);

    // The files are written beside the earlier ones and take their place only once all are
    // complete on the disk: a run that fails, or is killed, costs the user nothing of the map
    // they had. Every name is checked before the GPX file is read.
    std::optional<TextFileWriter> listings;
    if (!outcome.listingsPath.empty()) {
        listings.emplace(outcome.listingsPath);
    }
    TextFileWriter poi(outcome.poiPath);
    TextFileWriter page(outcome.pagePath);
    outcome.summary =
        exportGpx(sources, settingsOf(request), &poi, page, listings ? &*listings : nullptr);
    if (listings) {
        listings->finish();
    }
    poi.finish();
    page.finish();

    // The page is put in place last, so that it never refers to rows that are not there yet,
    // and the rows after the listings they point into.
    if (listings) {
        listings->replace();
    }
    poi.replace();
    page.replace();
    return outcome;
}

std::string completionMessage(const ExportSummary& summary, InterfaceLanguage language) {
    const bool german = language == InterfaceLanguage::German;
    std::string message = std::to_string(summary.waypointCount) +
                          (german ? " Wegpunkt(e) exportiert." : " Waypoint(s) exported.");
    // Several files make one map: the count alone would not say whether all were read.
    if (summary.filesRead > 1) {
        message += ' ';
        message += std::to_string(summary.filesRead);
        message += german ? " Dateien gelesen, " : " files read, ";
        message += std::to_string(summary.duplicatesMerged);
        message += german ? " Duplikat(e) zusammengeführt." : " duplicate(s) merged.";
    }
    // The map shows fewer markers than the file has waypoints, or none: the user should not
    // have to wonder why.
    if (summary.waypointsWithoutPosition > 0) {
        message += ' ';
        message += std::to_string(summary.waypointsWithoutPosition);
        message += german ? " Wegpunkt(e) ohne Position ausgelassen."
                          : " Waypoint(s) without a position left out.";
    }
    if (summary.finalLocationsLeftOut > 0) {
        message += ' ';
        message += std::to_string(summary.finalLocationsLeftOut);
        message += german ? " Final-Wegpunkt(e) ausgelassen." : " Final location(s) left out.";
    }
    if (summary.waypointCount == 0 && summary.waypointsWithoutPosition == 0 &&
        summary.finalLocationsLeftOut == 0) {
        if (summary.filesRead > 1) {
            message += german ? " Die GPX-Dateien enthalten keine Wegpunkte."
                              : " The GPX files hold no waypoints.";
        } else {
            message += german ? " Die GPX-Datei enthält keine Wegpunkte."
                              : " The GPX file holds no waypoints.";
        }
    }
    return message;
}

std::string failureText(std::string_view message) {
    // The message may quote any name or text from outside; none of it may act where it shows.
    std::string text = visibleText(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    return text;
}

ExportOutcome runExportCommand(const ExportRequest& request, ExportUi& ui) {
    ExportOutcome outcome = runExport(request);
    ui.showInformation(completionMessage(outcome.summary, request.language));
    ui.openPage(outcome);
    return outcome;
}

}  // namespace tramkel
