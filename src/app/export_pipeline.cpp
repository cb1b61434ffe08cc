#include "app/export_pipeline.h"

#include <algorithm>
#include <new>

#include "gpx/waypoints.h"
#include "page/detailed_poi_file.h"
#include "page/page_writer.h"
#include "page/poi_file.h"
#include "page/single_file_page.h"
#include "platform/error.h"
#include "platform/xml_document_service.h"

namespace tramkel {
namespace {

/// Reads the waypoints of `source`, each handed to `sink` as it is read.
ExportSummary readInto(const GpxSource& source, const GpxReadOptions& options,
                       const WaypointSink& sink) {
    try {
        XmlDocumentService document;
        loadGpxDocument(source, document);
        return readWaypoints(document, options, sink);
    } catch (const std::bad_alloc&) {
        throw Error("Der Arbeitsspeicher reicht nicht, um die Datei " + source.name + " zu lesen");
    }
}

/// Where the waypoints a map shows and its tracks lie.
class ShownExtent {
  public:
    void addWaypoint(double latitude, double longitude) {
        ++waypoints_;
        // A running mean: sums of far-off numbers could overflow.
        centreLatitude_ += (latitude - centreLatitude_) / static_cast<double>(waypoints_);
        centreLongitude_ += (longitude - centreLongitude_) / static_cast<double>(waypoints_);
        addPoint(latitude, longitude);
    }

    void addPoint(double latitude, double longitude) {
        if (!any_) {
            minLatitude_ = maxLatitude_ = latitude;
            minLongitude_ = maxLongitude_ = longitude;
            any_ = true;
        }
        minLatitude_ = std::min(minLatitude_, latitude);
        maxLatitude_ = std::max(maxLatitude_, latitude);
        minLongitude_ = std::min(minLongitude_, longitude);
        maxLongitude_ = std::max(maxLongitude_, longitude);
    }

    /// `summary` with the bounds, centre and count of what is shown alone.
    ExportSummary appliedTo(ExportSummary summary) const {
        summary.minLatitude = minLatitude_;
        summary.minLongitude = minLongitude_;
        summary.maxLatitude = maxLatitude_;
        summary.maxLongitude = maxLongitude_;
        summary.centreLatitude = centreLatitude_;
        summary.centreLongitude = centreLongitude_;
        summary.waypointCount = waypoints_;
        return summary;
    }

  private:
    std::size_t waypoints_ = 0;
    bool any_ = false;
    double centreLatitude_ = 0, centreLongitude_ = 0;
    double minLatitude_ = 0, maxLatitude_ = 0, minLongitude_ = 0, maxLongitude_ = 0;
};

ExportSummary exportDetailedMap(const GpxSource& source, const ExportSettings& settings,
                                LineSink* poi, LineSink& page) {
    // A single page keeps the rows until the page that carries them is written.
    CarriedPoiRows carried;
    DetailedPoiRowWriter rows(settings.singleFile ? carried : *poi, settings.withFinals);
    TrackScriptLines tracks;
    ShownExtent shown;
    std::size_t leftOut = 0;
    GpxReadOptions options;
    options.decimalSeparator = settings.decimalSeparator;
    options.details = true;
    options.tracks = [&](const TrackLine& line) {
        tracks.add(line);
        for (const TrackPoint& point : line.points) {
            shown.addPoint(point.latitude, point.longitude);
        }
    };
    ExportSummary summary = readInto(source, options, [&](const Waypoint& waypoint) {
        if (rows.writeRow(waypoint)) {
            shown.addWaypoint(waypoint.latitude, waypoint.longitude);
        } else {
            ++leftOut;
        }
    });
    if (leftOut > 0) {
        // The file's bounds and the centre of all its waypoints would still point at a final
        // location left out: the map opens on what it shows, and counts only that.
        summary = shown.appliedTo(summary);
        summary.finalLocationsLeftOut = leftOut;
    }

    const DetailedPageParts parts{detailedMapScript(), tracks};
    if (settings.singleFile) {
        writeSingleFilePage(
            page, SingleFilePageContent{settings.pageTitle, settings.layerTitle, carried, summary,
                                        settings.language, &parts});
    } else {
        const PoiLayerStatement statement = PoiLayerStatement::buildDetailed(
            settings.layerTitle, settings.poiName, settings.language);
        writePage(page,
                  PageContent{settings.pageTitle, statement, summary, settings.language, &parts});
    }
    return summary;
}

}  // namespace

ExportSummary exportGpx(const GpxSource& source, const ExportSettings& settings, LineSink* poi,
                        LineSink& page) {
    if (settings.detailed) {
        return exportDetailedMap(source, settings, poi, page);
    }
    GpxReadOptions options;
    options.decimalSeparator = settings.decimalSeparator;
    if (settings.singleFile) {
        // The rows are kept until the page that carries them is written.
        CarriedPoiRows carried;
        PoiRowWriter rows(carried, settings.language);
        const ExportSummary summary = readInto(
            source, options, [&rows](const Waypoint& waypoint) { rows.writeRow(waypoint); });
        writeSingleFilePage(page, SingleFilePageContent{settings.pageTitle, settings.layerTitle,
                                                        carried, summary, settings.language});
        return summary;
    }
    const PoiLayerStatement layerStatement =
        PoiLayerStatement::build(settings.layerTitle, settings.poiName);
    PoiRowWriter rows(*poi, settings.language);
    const ExportSummary summary =
        readInto(source, options, [&rows](const Waypoint& waypoint) { rows.writeRow(waypoint); });
    writePage(page, PageContent{settings.pageTitle, layerStatement, summary, settings.language});
    return summary;
}

}  // namespace tramkel
