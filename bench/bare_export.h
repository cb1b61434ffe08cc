#pragma once

#include <cstddef>

namespace tramkel::bench {

struct BareOutcome {
    std::size_t waypointCount = 0;
    double latitudeSum = 0;
    double longitudeSum = 0;
};

/// The yardstick for the export run: pugixml's own file loading, a direct walk of "/gpx/wpt" with
/// child(), and the same POI rows as tramkel writes for a German run, through one buffered
/// stream. It knows nothing but the shape of a pocket query; throws std::runtime_error on failure.
BareOutcome bareExport(const char* gpxPath, const char* poiPath);

}  // namespace tramkel::bench
