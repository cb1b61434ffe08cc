#pragma once

#include "gpx/waypoint.h"

namespace tramkel::test {

/// Bounds, centre and count of two caches near Bonn, as the page tests write them.
inline ExportSummary exampleSummary() {
    ExportSummary summary;
    summary.minLatitude = 50.1;
    summary.minLongitude = 7;
    summary.maxLatitude = 50.9;
    summary.maxLongitude = 7.5;
    summary.centreLatitude = 50.5;
    summary.centreLongitude = 7.25;
    summary.waypointCount = 2;
    return summary;
}

}  // namespace tramkel::test
