#include "app/export_run.h"

#include <new>

#include "gpx/gpx_loader.h"
#include "gpx/waypoints.h"
#include "page/page_writer.h"
#include "page/poi_file.h"
#include "platform/error.h"
#include "platform/system.h"
#include "platform/text_file_writer.h"
#include "platform/xml_document_service.h"

namespace tramkel {
namespace {

/// Refuses output paths that would overwrite the input or each other before anything is created:
/// the POI file is truncated before the GPX file is read.
void checkPathsApart(const std::string& gpxPath, const std::string& poiPath,
                     const std::string& pagePath) {
    if (sameFile(poiPath, gpxPath)) {
        throw Error("Die POI-Datei " + absolutePath(poiPath) +
                    " ist die GPX-Datei selbst und würde sie überschreiben");
    }
    if (sameFile(pagePath, gpxPath)) {
        throw Error("Die HTML-Datei " + absolutePath(pagePath) +
                    " ist die GPX-Datei selbst und würde sie überschreiben");
    }
    if (sameFile(pagePath, poiPath)) {
        throw Error("HTML-Datei und POI-Datei sind dieselbe Datei: " + absolutePath(pagePath));
    }
}

}  // namespace

ExportOutcome runExport(const ExportRequest& request) {
    ExportOutcome outcome;
    outcome.outputDirectory = withTrailingSeparator(request.directory);
    outcome.poiPath = outcome.outputDirectory + request.poiName;
    outcome.pagePath = outcome.outputDirectory + request.htmlName;
    const PoiLayerStatement layerStatement =
        PoiLayerStatement::build(request.layerTitle, request.poiName);
    checkPathsApart(request.gpxPath, outcome.poiPath, outcome.pagePath);

    // Both files are written beside the earlier ones and take their place only once both are
    // complete on the disk: a run that fails, or is killed, costs the user nothing of the map
    // they had. Both names are checked before the GPX file is read.
    PoiFile poi(outcome.poiPath);
    TextFileWriter page(outcome.pagePath);
    try {
        XmlDocumentService document;
        loadGpxDocument(request.gpxPath, document);
        WaypointReader reader(document, request.decimalSeparator, request.language);
        reader.readBounds(outcome.summary);
        reader.readWaypoints(outcome.summary,
                             [&poi](const WaypointRow& row) { poi.writeRow(row); });
        poi.finish();
        reader.completeSummary(outcome.summary);
    } catch (const std::bad_alloc&) {
        throw Error("Der Arbeitsspeicher reicht nicht, um die Datei " +
                    absolutePath(request.gpxPath) + " zu lesen");
    }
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
