#include "app/export_run.h"

#include <new>
#include <utility>

#include "gpx/gpx_loader.h"
#include "gpx/waypoints.h"
#include "page/page_writer.h"
#include "page/poi_file.h"
#include "page/single_file_page.h"
#include "platform/error.h"
#include "platform/system.h"
#include "platform/text_file_writer.h"
#include "platform/xml_document_service.h"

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

/// Reads the GPX file: its bounds and centre into `summary`, each waypoint's row to `rows` as it
/// is read (`rows` is a PoiRowWriter or a PoiFile). A file too large for the memory left ends the
/// run with a message that names it.
template <typename Rows>
void readGpx(const ExportRequest& request, ExportSummary& summary, Rows& rows) {
    try {
        XmlDocumentService document;
        loadGpxDocument(request.gpxPath, document);
        WaypointReader reader(document, request.decimalSeparator, request.language);
        reader.readBounds(summary);
        reader.readWaypoints(summary, [&rows](const WaypointRow& row) { rows.writeRow(row); });
        reader.completeSummary(summary);
    } catch (const std::bad_alloc&) {
        throw Error("Der Arbeitsspeicher reicht nicht, um die Datei " +
                    absolutePath(request.gpxPath) + " zu lesen");
    }
}

/// The page that carries its waypoints: the rows are kept until the page is written.
ExportOutcome runSingleFileExport(const ExportRequest& request, ExportOutcome outcome) {
    refuseOverwritingInput("HTML-Datei", outcome.pagePath, request.gpxPath);
    // Written beside the earlier page and put in its place only once complete, as the two files
    // are; the name is checked before the GPX file is read.
    TextFileWriter page(outcome.pagePath);
    CarriedPoiRows carried;
    PoiRowWriter rows(carried);
    readGpx(request, outcome.summary, rows);
    writeSingleFilePage(page, SingleFilePageContent{request.pageTitle, request.layerTitle, carried,
                                                    outcome.summary, request.language});
    page.close();
    return outcome;
}

}  // namespace

ExportOutcome runExport(const ExportRequest& request) {
    ExportOutcome outcome;
    outcome.outputDirectory = withTrailingSeparator(request.directory);
    outcome.pagePath = outcome.outputDirectory + request.htmlName;
    if (request.singleFile) {
        return runSingleFileExport(request, std::move(outcome));
    }
    outcome.poiPath = outcome.outputDirectory + request.poiName;
    const PoiLayerStatement layerStatement =
        PoiLayerStatement::build(request.layerTitle, request.poiName);
    checkPathsApart(request.gpxPath, outcome.poiPath, outcome.pagePath);

    // Both files are written beside the earlier ones and take their place only once both are
    // complete on the disk: a run that fails, or is killed, costs the user nothing of the map
    // they had. Both names are checked before the GPX file is read.
    PoiFile poi(outcome.poiPath);
    TextFileWriter page(outcome.pagePath);
    readGpx(request, outcome.summary, poi);
    poi.finish();
    writePage(page,
              PageContent{request.pageTitle, layerStatement, outcome.summary, request.language});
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
