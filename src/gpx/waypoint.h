#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace tramkel {

/// A waypoint's found-date texts keep at most this many bytes each. A date needs its first ten
/// characters; the cut keeps the text of nested date elements, each of which holds all the text
/// of those inside it, from costing time by the square of their depth.
inline constexpr std::size_t kFoundDateTextBytes = 64;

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
};

/// What a GPX file says about its waypoints as a whole. Bounds and centre are in degrees.
struct ExportSummary {
    double minLatitude = 0;
    double minLongitude = 0;
    double maxLatitude = 0;
    double maxLongitude = 0;
    double centreLatitude = 0;
    double centreLongitude = 0;
    std::size_t waypointCount = 0;
};

}  // namespace tramkel
