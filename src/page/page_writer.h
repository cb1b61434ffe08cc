#pragma once

#include <span>
#include <string>
#include <string_view>

#include "gpx/waypoint.h"
#include "page/language.h"
#include "page/single_file_assets.h"
#include "platform/line_sink.h"

namespace tramkel {

/// The line of page script that makes the waypoint layer from the POI file and adds it to the
/// map: the layer title and, as an address relative to the page, the POI file name stand in
/// JavaScript string literals.
struct PoiLayerStatement {
    std::string text;
    /// A line for the page's head that asks for the POI file before the library is loaded, so
    /// that the file travels while the library is compiled; empty where the page asks for none.
    std::string earlyRequest;

    static PoiLayerStatement build(std::string_view layerTitle, std::string_view poiFileName);

    /// The detailed map's line: the map script makes the layer from the POI file and the tracks,
    /// and reads the caches' listings from the file `listingFileName` beside it (none if empty).
    static PoiLayerStatement buildDetailed(std::string_view layerTitle,
                                           std::string_view poiFileName, InterfaceLanguage language,
                                           std::string_view listingFileName = {});
};

/// The tracks and routes of a detailed map as lines of page script, kept until the page is
/// written: one object per line, its name (or null), whether it is a route, and its points as
/// longitude and latitude in turn. Lines without points are left out: they draw nothing.
class TrackScriptLines {
  public:
    void add(const TrackLine& line);

    /// Every line ended by "\n".
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

/// What the detailed map adds to the page: its script, the tracks, and the OpenLayers it carries
/// in place of the library the plain page loads.
struct DetailedPageParts {
    std::span<const TextPiece> script;
    const TrackScriptLines& tracks;
    std::span<const TextPiece> library;
};

/// What the page writer puts in place of the template's marker lines.
struct PageContent {
    std::string_view pageTitle;
    const PoiLayerStatement& layerStatement;
    const ExportSummary& summary;
    InterfaceLanguage language;
    /// The detailed map's parts; null for the plain page, where their marker writes nothing.
    const DetailedPageParts* detailed = nullptr;
};

/// The template lines that the page writer replaces. A line is one of them when, once every
/// character of code 32 or less is cut from both of its ends, it equals the marker text exactly.
enum class PageMarker { None, Variables, LayerStatement, Title, Banner, Details };

PageMarker pageMarkerOf(std::string_view line);

/// Writes the banner block: with a `site` (scheme and host), the language's link to it and its
/// banner image from there; without one, a banner image that the page carries itself.
void writeBanner(LineSink& out, InterfaceLanguage language, std::string_view site);

/// Writes the page from the template into `out`, each marker line replaced by its generated lines.
void writePage(LineSink& out, const PageContent& content);

}  // namespace tramkel
