#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tramkel {

/// The language of the window, and of the parts of the output that follow it.
enum class InterfaceLanguage { German, English };

/// The values of one GPX waypoint for one POI row. Texts are UTF-8; title, description and
/// found dates are HTML (text from the GPX file escaped, tramkel's own markup not).
struct WaypointRow {
    std::string latitudeText;   ///< the "lat" attribute as written
    std::string longitudeText;  ///< the "lon" attribute as written
    double latitude = 0;
    double longitude = 0;
    std::string title;
    std::string description;
    std::string type;  ///< chooses the icon; not written
    std::string foundDates;
    std::string_view iconUrl;
};

/// The results of one run. Bounds and centre are in degrees.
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
