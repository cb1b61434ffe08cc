#include "app/export_run.h"

#include "app/export_pipeline.h"
#include "platform/error.h"
#include "platform/system.h"
#include "platform/text_file_writer.h"

namespace tramkel {
namespace {

/// Refuses an output path that names the GPX file, however spelled, before anything is created.
void refuseOverwritingInput(const char* what, const std::string& outputPath,
                            const std::string& gpxPath) {
    if (sameFile(outputPath, gpxPath)) {
        throw Error(std::string("Die ") + what + " " + absolutePath(outputPath) +
                    " ist die GPX-Datei selbst und würde sie überschreiben");
    }
}

/// Refuses output paths that would overwrite the input or each other before anything is created.
void checkPathsApart(const std::string& gpxPath, const std::string& poiPath,
                     const std::string& pagePath) {
    refuseOverwritingInput("POI-Datei", poiPath, gpxPath);
    refuseOverwritingInput("HTML-Datei", pagePath, gpxPath);
    if (sameFile(pagePath, poiPath)) {
        throw Error("HTML-Datei und POI-Datei sind dieselbe Datei: " + absolutePath(pagePath));
    }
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
    outcome.outputDirectory = withTrailingSeparator(request.directory);
    outcome.pagePath = outcome.outputDirectory + request.htmlName;
    const GpxSource source = GpxSource::file(request.gpxPath);
    if (request.singleFile) {
        refuseOverwritingInput("HTML-Datei", outcome.pagePath, request.gpxPath);
        // Written beside the earlier page and put in its place only once complete, as the two
        // files are; the name is checked before the GPX file is read.
        TextFileWriter page(outcome.pagePath);
        outcome.summary = exportGpx(source, settingsOf(request), nullptr, page);
        page.close();
        return outcome;
    }
    outcome.poiPath = outcome.outputDirectory + request.poiName;
    checkPathsApart(request.gpxPath, outcome.poiPath, outcome.pagePath);

    // Both files are written beside the earlier ones and take their place only once both are
    // complete on the disk: a run that fails, or is killed, costs the user nothing of the map
    // they had. Both names are checked before the GPX file is read.
    TextFileWriter poi(outcome.poiPath);
    TextFileWriter page(outcome.pagePath);
    outcome.summary = exportGpx(source, settingsOf(request), &poi, page);
    poi.finish();
    page.finish();

    // The page is put in place last, so that it never refers to rows that are not there yet.
    poi.replace();
    page.replace();
    return outcome;
}

std::string completionMessage(std::size_t waypointCount, InterfaceLanguage language) {
    return std::to_string(waypointCount) + (language == InterfaceLanguage::German
                                                ? " Wegpunkt(e) exportiert."
                                                : " Waypoint(s) exported.");
}

std::string failureText(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    return text;
}

ExportOutcome runExportCommand(const ExportRequest& request, ExportUi& ui) {
    ExportOutcome outcome = runExport(request);
    ui.showInformation(completionMessage(outcome.summary.waypointCount, request.language));
    ui.openPage(outcome);
    return outcome;
}

}  // namespace tramkel
