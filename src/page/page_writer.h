#pragma once

#include <string>
#include <string_view>

#include "gpx/waypoint.h"
#include "page/language.h"
#include "platform/line_sink.h"

namespace tramkel {

/// The line of page script that makes the waypoint layer from the POI file and adds it to the
/// map: the layer title and, as an address relative to the page, the POI file name stand in
/// JavaScript string literals.
struct PoiLayerStatement {
    std::string text;

    static PoiLayerStatement build(std::string_view layerTitle, std::string_view poiFileName);
};

/// What the page writer puts in place of the template's marker lines.
struct PageContent {
    std::string_view pageTitle;
    const PoiLayerStatement& layerStatement;
    const ExportSummary& summary;
    InterfaceLanguage language;
};

/// The template lines that the page writer replaces. A line is one of them when, once every
/// character of code 32 or less is cut from both of its ends, it equals the marker text exactly.
enum class PageMarker { None, Variables, LayerStatement, Title, Banner };

PageMarker pageMarkerOf(std::string_view line);

/// Writes the banner block: with a `site` (scheme and host), the language's link to it and its
/// banner image from there; without one, a banner image that the page carries itself.
void writeBanner(LineSink& out, InterfaceLanguage language, std::string_view site);

/// Writes the page from the template into `out`, each marker line replaced by its generated lines.
void writePage(LineSink& out, const PageContent& content);

}  // namespace tramkel
