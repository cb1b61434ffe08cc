#pragma once

#include <string>
#include <string_view>

#include "gpx/waypoint.h"
#include "page/listing_file.h"
#include "platform/line_sink.h"

namespace tramkel {

/// How the detailed map draws a waypoint: its glyph, one of "traditional", "multi", "mystery",
/// "virtual", "event", "lab" and "other" for a cache, or "parking", "trailhead", "stage",
/// "final", "reference" and "waypoint" for a waypoint that belongs to a cache; and the type text
/// it shows, without "Geocache|" or "Waypoint|" in front and "|Found" behind (may be empty).
struct WaypointKind {
    std::string_view glyph;
    std::string_view type;
};

WaypointKind kindOf(const Waypoint& waypoint);

/// A type's words as the tables of types hold them: lower case, "-", "_" and blanks as one blank
/// between words, none around them ("Didn't_find it " is "didn't find it").
std::string wordsKey(std::string_view text);

/// "archived", "disabled" or "available", as the cache extension says; archived wins.
std::string_view statusOf(const Waypoint& waypoint);

/// Whether the file marks the waypoint as found by its symbol or its type.
bool isFound(const Waypoint& waypoint);

/// Appends the text a reader sees of `html`: tags, comments, scripts and style sheets left out
/// (a tag as a blank, so that words stay apart), character references resolved. A "<" that
/// starts no tag stays text.
void appendPlainText(std::string& out, std::string_view html);

/// The rows of the tab-separated file that the detailed map reads: a header row naming the
/// columns, then one row per waypoint. Every value is plain text, never markup; no value is
/// empty ("-" stands for none), and none holds a tab or a line break, so that every row keeps
/// its columns for a reader that skips empty fields.
class DetailedPoiRowWriter {
  public:
    /// Writes the header row to `out`, which must outlive the writer. Without `withFinals`, final
    /// locations get no row: a page on the web would give a puzzle's answer away. Each cache's
    /// listing goes to `listings` (where given, which must outlive the writer too), and its row
    /// refers to it.
    DetailedPoiRowWriter(LineSink& out, bool withFinals, ListingSink* listings = nullptr);

    /// Writes the row of `waypoint` and returns true, or returns false for a final location that
    /// is left out.
    bool writeRow(const Waypoint& waypoint);

  private:
    template <typename Append>
    void field(const Append& append);

    LineSink& out_;
    bool withFinals_;
    ListingSink* listings_;
    std::string line_;
};

}  // namespace tramkel
