#pragma once

#include <span>
#include <string_view>

#include "gpx/gpx_loader.h"
#include "gpx/waypoint.h"
#include "page/language.h"
#include "platform/line_sink.h"

namespace tramkel {

/// What a run makes of a GPX text, apart from where the output goes.
struct ExportSettings {
    std::string_view pageTitle;
    std::string_view layerTitle;
    std::string_view poiName;  ///< the page refers to the POI file by it; unused for a single file
    InterfaceLanguage language = InterfaceLanguage::German;
    char decimalSeparator = '.';  ///< the user's; "." in GPX numbers is read as this
    /// The page carries the waypoints and everything else it needs besides map tiles.
    bool singleFile = false;
    /// The detailed map: cache types, status, child waypoints, tracks, legend and filters.
    bool detailed = false;
    /// The detailed map shows final locations too, which a page on the web would give away.
    bool withFinals = false;
};

/// The whole export, from the texts of `sources` to the lines of the output: the POI file's lines
/// to `poi` while the waypoints are read, then the page's lines to `page`. Several sources make
/// one map, each waypoint once (readGpxFiles). For a single-file page only `page` is written, and
/// `poi` may be null. A detailed map of two files writes the caches' listings to `listings` (where
/// given), the file listingFileName() names beside the POI file. Returns the bounds, centre and
/// count the page was written with. Throws Error on the first failure, which may come after some
/// lines are written; a file too large for the memory left is named in the message.
ExportSummary exportGpx(std::span<const GpxSource> sources, const ExportSettings& settings,
                        LineSink* poi, LineSink& page, LineSink* listings = nullptr);

/// exportGpx of one source.
inline ExportSummary exportGpx(const GpxSource& source, const ExportSettings& settings,
                               LineSink* poi, LineSink& page, LineSink* listings = nullptr) {
    return exportGpx(std::span<const GpxSource>(&source, 1), settings, poi, page, listings);
}

}  // namespace tramkel
