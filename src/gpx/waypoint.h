#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "gpx/listing.h"

namespace tramkel {

/// A waypoint's found-date texts keep at most this many bytes each. A date needs its first ten
/// characters; the cut keeps the text of nested date elements, each of which holds all the text
/// of those inside it, from costing time by the square of their depth.
inline constexpr std::size_t kFoundDateTextBytes = 64;

/// What the geocaching extension ("groundspeak:cache", a child of the waypoint) says of a cache:
/// texts as written, empty where the file has no such element or attribute.
struct CacheDetails {
    std::string_view available;  ///< the "available" attribute ("True"/"False")
    std::string_view archived;   ///< the "archived" attribute ("True"/"False")
    std::string_view name;       ///< "groundspeak:name"
    std::string_view type;       ///< "groundspeak:type"
    std::string_view container;  ///< "groundspeak:container"
    std::string_view difficulty;
    std::string_view terrain;
    std::string_view owner;  ///< "groundspeak:owner", else "groundspeak:placed_by"
    std::string_view shortDescription;
    std::string_view encodedHints;
};

/// One "wpt" element of a GPX file as read: texts are UTF-8, as they stand in the file once its
/// character references are resolved. The views are valid until the reader's sink returns.
struct Waypoint {
    std::string_view latitudeText;   ///< the "lat" attribute as written
    std::string_view longitudeText;  ///< the "lon" attribute as written
    double latitude = 0;
    double longitude = 0;
    /// The text of the first "name", "urlname" and "url" child, where there is one.
    std::optional<std::string_view> name;
    std::optional<std::string_view> urlName;
    std::optional<std::string_view> url;
    std::string_view description;  ///< of the first "desc" child; empty without one
    std::string_view type;         ///< of the first "type" child; empty without one
    /// The start of each "groundspeak:date" text below the waypoint (see kFoundDateTextBytes):
    /// in document order, an enclosing date element after those inside it.
    std::span<const std::string_view> foundDates;

    // Read only when the reader is asked for details (the detailed map); empty otherwise.
    std::string_view symbol;   ///< of the first "sym" child
    std::string_view comment;  ///< of the first "cmt" child
    /// of the first "gsak:Parent" below the waypoint, else of Cachebox's
    /// "cachebox-extension/Parent"
    std::string_view parent;
    std::optional<CacheDetails> cache;
    /// The cache's whole listing, where the waypoint's extensions give one; null otherwise.
    const CacheListing* listing = nullptr;
};

/// A point of a track or a route, in degrees.
struct TrackPoint {
    double latitude = 0;
    double longitude = 0;
};

/// One line of a GPX file: a "trkseg" of a "trk", or a whole "rte". Valid until the sink returns.
struct TrackLine {
    bool route = false;
    std::optional<std::string_view> name;  ///< the track's or route's "name"
    std::span<const TrackPoint> points;
};

/// What a GPX file says about its waypoints as a whole. Bounds and centre are in degrees.
struct ExportSummary {
    double minLatitude = 0;
    double minLongitude = 0;
    double maxLatitude = 0;
    double maxLongitude = 0;
    double centreLatitude = 0;
    double centreLongitude = 0;
    std::size_t waypointCount = 0;  ///< waypoints with a position: those handed out
    /// Waypoints left out because the file gives them no position (see the reader).
    std::size_t waypointsWithoutPosition = 0;
    /// Final locations a detailed map left out (the run counts them; the reader hands them out).
    std::size_t finalLocationsLeftOut = 0;
    /// Whether the bounds say where anything is: stated by the file, or the extent of its points.
    bool hasBounds = false;
    /// The GPX files read for the map (a zip's entries and companions each count as one).
    std::size_t filesRead = 1;
    /// Waypoints left out because a file that wins over theirs holds the same code.
    std::size_t duplicatesMerged = 0;
};

}  // namespace tramkel
