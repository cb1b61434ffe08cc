#pragma once

#include <cstddef>

#include "gpx/waypoint.h"

namespace tramkel {

/// Where a set of points lies: their bounds and their centre, added one point at a time.
class Extent {
  public:
    bool empty() const { return count_ == 0; }
    std::size_t count() const { return count_; }

    void add(double latitude, double longitude);

    /// Sets the centre (0,0 without points) and, unless `boundsStated` or without points, the
    /// bounds of `summary`.
    void complete(ExportSummary& summary, bool boundsStated) const;

  private:
    std::size_t count_ = 0;
    double latitudeSum_ = 0;
    double longitudeSum_ = 0;
    double scaledLatitudeSum_ = 0;  ///< the sums scaled down, for when they overflow
    double scaledLongitudeSum_ = 0;
    double minLatitude_ = 0, maxLatitude_ = 0, minLongitude_ = 0, maxLongitude_ = 0;
};

}  // namespace tramkel
