#include "gpx/extent.h"

#include <algorithm>
#include <cmath>

namespace tramkel {
namespace {

// A coordinate may be any finite number, so the sum of two can overflow where their mean cannot.
// The same sum scaled down by a power of two (exact for every double) has room for 2^64 of them.
constexpr double kOverflowScale = 0x1p-64;

/// The mean of `count` values (at least two) from their sum, or from their scaled sum when the
/// plain one overflowed; it lies between the smallest and the largest value.
double meanOf(double sum, double scaledSum, std::size_t count, double smallest, double largest) {
    const auto n = static_cast<double>(count);
    if (std::isfinite(sum)) {
        return sum / n;
    }
    return std::clamp(scaledSum / n / kOverflowScale, smallest, largest);
}

}  // namespace

void Extent::add(double latitude, double longitude) {
    latitudeSum_ += latitude;
    longitudeSum_ += longitude;
    scaledLatitudeSum_ += latitude * kOverflowScale;
    scaledLongitudeSum_ += longitude * kOverflowScale;
    if (count_ == 0) {
        minLatitude_ = maxLatitude_ = latitude;
        minLongitude_ = maxLongitude_ = longitude;
    } else {
        minLatitude_ = std::min(minLatitude_, latitude);
        maxLatitude_ = std::max(maxLatitude_, latitude);
        minLongitude_ = std::min(minLongitude_, longitude);
        maxLongitude_ = std::max(maxLongitude_, longitude);
    }
    ++count_;
}

void Extent::complete(ExportSummary& summary, bool boundsStated) const {
    summary.centreLatitude =
        count_ > 1 ? meanOf(latitudeSum_, scaledLatitudeSum_, count_, minLatitude_, maxLatitude_)
                   : latitudeSum_;
    summary.centreLongitude = count_ > 1 ? meanOf(longitudeSum_, scaledLongitudeSum_, count_,
                                                  minLongitude_, maxLongitude_)
                                         : longitudeSum_;
    // A map zoomed to the sea at 0,0 helps nobody: without stated bounds, show the points.
    if (!boundsStated && count_ > 0) {
        summary.minLatitude = minLatitude_;
        summary.minLongitude = minLongitude_;
        summary.maxLatitude = maxLatitude_;
        summary.maxLongitude = maxLongitude_;
    }
}

}  // namespace tramkel
