#include "app/export_pipeline.h"

#include <optional>

#include "gpx/extent.h"
#include "gpx/gpx_files.h"
#include "gpx/waypoints.h"
#include "page/detailed_poi_file.h"
#include "page/listing_file.h"
#include "page/page_writer.h"
#include "page/poi_file.h"
#include "page/single_file_page.h"

namespace tramkel {
namespace {

using Sources = std::span<const GpxSource>;

ExportSummary exportDetailedMap(Sources sources, const ExportSettings& settings, LineSink* poi,
                                LineSink& page, LineSink* listingFile) {
    // A single page keeps the rows, packed, until the page that carries them is written; it
    // carries none as script.
    const CarriedPoiRows noScriptRows;
    PackedPoiRows packed;
    CarriedListings carriedListings;
    std::optional<ListingFileWriter> listingWriter;
    ListingSink* listings = nullptr;
    if (settings.singleFile) {
        listings = &carriedListings;
    } else if (listingFile != nullptr) {
        listings = &listingWriter.emplace(*listingFile);
    }
    DetailedPoiRowWriter rows(settings.singleFile ? packed : *poi, settings.withFinals, listings);
    TrackScriptLines tracks;
    Extent shownWaypoints;  // the centre and the count
    Extent shownPoints;     // the bounds: waypoints and track points
    std::size_t leftOut = 0;
    GpxReadOptions options;
    options.decimalSeparator = settings.decimalSeparator;
    options.details = true;
    options.tracks = [&](const TrackLine& line) {
        tracks.add(line);
        for (const TrackPoint& point : line.points) {
            shownPoints.add(point.latitude, point.longitude);
        }
    };
    ExportSummary summary = readGpxFiles(sources, options, [&](const Waypoint& waypoint) {
        if (rows.writeRow(waypoint)) {
            shownWaypoints.add(waypoint.latitude, waypoint.longitude);
            shownPoints.add(waypoint.latitude, waypoint.longitude);
        } else {
            ++leftOut;
        }
    });
    if (leftOut > 0) {
        // The file's bounds and the centre of all its waypoints would still point at a final
        // location left out: the map opens on what it shows, and counts only that.
        ExportSummary shown;  // bounds and centre at 0,0 while nothing is shown
        shownPoints.complete(shown, false);
        shownWaypoints.complete(shown, true);
        summary.minLatitude = shown.minLatitude;
        summary.minLongitude = shown.minLongitude;
        summary.maxLatitude = shown.maxLatitude;
        summary.maxLongitude = shown.maxLongitude;
        summary.centreLatitude = shown.centreLatitude;
        summary.centreLongitude = shown.centreLongitude;
        summary.waypointCount = shownWaypoints.count();
        summary.finalLocationsLeftOut = leftOut;
    }

    const DetailedPageParts parts{detailedMapScript(), tracks, detailedMapLibrary()};
    if (settings.singleFile) {
        SingleFilePageContent content{settings.pageTitle, settings.layerTitle,
                                      noScriptRows,       summary,
                                      settings.language,  &parts};
        content.packedRows = &packed;
        content.listings = &carriedListings;
        writeSingleFilePage(page, content);
    } else {
        const PoiLayerStatement statement = PoiLayerStatement::buildDetailed(
            settings.layerTitle, settings.poiName, settings.language,
            listingFile != nullptr ? listingFileName(settings.poiName) : std::string());
        writePage(page,
                  PageContent{settings.pageTitle, statement, summary, settings.language, &parts});
    }
    return summary;
}

}  // namespace

ExportSummary exportGpx(Sources sources, const ExportSettings& settings, LineSink* poi,
                        LineSink& page, LineSink* listings) {
    if (settings.detailed) {
        return exportDetailedMap(sources, settings, poi, page, listings);
    }
    GpxReadOptions options;
    options.decimalSeparator = settings.decimalSeparator;
    if (settings.singleFile) {
        // The rows are kept until the page that carries them is written.
        CarriedPoiRows carried;
        PoiRowWriter rows(carried, settings.language);
        const ExportSummary summary = readGpxFiles(
            sources, options, [&rows](const Waypoint& waypoint) { rows.writeRow(waypoint); });
        writeSingleFilePage(page, SingleFilePageContent{settings.pageTitle, settings.layerTitle,
                                                        carried, summary, settings.language});
        return summary;
    }
    const PoiLayerStatement layerStatement =
        PoiLayerStatement::build(settings.layerTitle, settings.poiName);
    PoiRowWriter rows(*poi, settings.language);
    const ExportSummary summary = readGpxFiles(
        sources, options, [&rows](const Waypoint& waypoint) { rows.writeRow(waypoint); });
    writePage(page, PageContent{settings.pageTitle, layerStatement, summary, settings.language});
    return summary;
}

}  // namespace tramkel
