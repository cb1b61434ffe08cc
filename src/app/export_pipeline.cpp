#include "app/export_pipeline.h"

#include <new>

#include "gpx/waypoints.h"
#include "page/page_writer.h"
#include "page/poi_file.h"
#include "page/single_file_page.h"
#include "platform/error.h"
#include "platform/xml_document_service.h"

namespace tramkel {
namespace {

/// Reads the waypoints of `source` into `rows`, one row each as it is read.
ExportSummary readInto(const GpxSource& source, const ExportSettings& settings,
                       PoiRowWriter& rows) {
    try {
        XmlDocumentService document;
        loadGpxDocument(source, document);
        GpxReadOptions options;
        options.decimalSeparator = settings.decimalSeparator;
        return readWaypoints(document, options,
                             [&rows](const Waypoint& waypoint) { rows.writeRow(waypoint); });
    } catch (const std::bad_alloc&) {
        throw Error("Der Arbeitsspeicher reicht nicht, um die Datei " + source.name + " zu lesen");
    }
}

}  // namespace

ExportSummary exportGpx(const GpxSource& source, const ExportSettings& settings, LineSink* poi,
                        LineSink& page) {
    if (settings.singleFile) {
        // The rows are kept until the page that carries them is written.
        CarriedPoiRows carried;
        PoiRowWriter rows(carried, settings.language);
        const ExportSummary summary = readInto(source, settings, rows);
        writeSingleFilePage(page, SingleFilePageContent{settings.pageTitle, settings.layerTitle,
                                                        carried, summary, settings.language});
        return summary;
    }
    const PoiLayerStatement layerStatement =
        PoiLayerStatement::build(settings.layerTitle, settings.poiName);
    PoiRowWriter rows(*poi, settings.language);
    const ExportSummary summary = readInto(source, settings, rows);
    writePage(page, PageContent{settings.pageTitle, layerStatement, summary, settings.language});
    return summary;
}

}  // namespace tramkel
