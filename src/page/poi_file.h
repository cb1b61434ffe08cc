#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gpx/waypoint.h"
#include "page/language.h"
#include "platform/line_sink.h"

namespace tramkel {

/// The marker image for a cache type: green, blue or gold for traditional, unknown and multi
/// caches (exact, case-sensitive, a trailing "|Found" aside), the default marker for every other
/// type.
std::string_view iconUrlForType(std::string_view type);

/// Appends the HTML title of a POI row from the first "name", "urlname" and "url" texts: the name
/// (or "unbekannt / unknown"), replaced by the link name where there is one, as a link to the url
/// when that is an http or https address. Text from the file is escaped.
void appendTitle(std::string& out, std::optional<std::string_view> name,
                 std::optional<std::string_view> urlName, std::optional<std::string_view> url);

/// The rows of the tab-separated file that the page's text layer reads: a header row, then one
/// row per waypoint with its coordinates as written, its title and description as HTML (the
/// description followed by the found dates in the chosen language) and its marker image. A tab,
/// CR or LF inside a value becomes a blank so that every row keeps its seven fields.
class PoiRowWriter {
  public:
    /// Writes the header row to `out`, which must outlive the writer.
    PoiRowWriter(LineSink& out, InterfaceLanguage language);

    /// Writes the row of `waypoint`.
    void writeRow(const Waypoint& waypoint);

  private:
    LineSink& out_;
    InterfaceLanguage language_;
    std::string line_;
};

}  // namespace tramkel
