#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "gpx/records.h"
#include "platform/xml_document_service.h"

namespace tramkel {

/// The marker image for a cache type: green, blue or gold for traditional, unknown and multi
/// caches (exact, case-sensitive), the default marker for every other type.
std::string_view iconUrlForType(std::string_view type);

/// The title of a POI row from the first "name", "urlname" and "url" children: the name (or
/// "unbekannt / unknown"), replaced by the link name where there is one, as a link to the url when
/// that is an http or https address. Text from the file is escaped.
std::string makeTitle(std::optional<std::string_view> name, std::optional<std::string_view> urlName,
                      std::optional<std::string_view> url);

/// Reads bounds and waypoints of a loaded GPX document.
class WaypointReader {
  public:
    using RowSink = std::function<void(const WaypointRow&)>;

    WaypointReader(const XmlDocumentService& document, char decimalSeparator,
                   InterfaceLanguage language);

    /// Reads the bounds of the first "bounds" element below the root; failures leave zeros.
    void readBounds(ExportSummary& summary);

    /// Hands every "wpt" element below the root to `sink` as a row, in document order, and
    /// counts them. Throws Error for a coordinate that is missing or no number.
    void readWaypoints(ExportSummary& summary, const RowSink& sink);

    /// Sets the centre and, where the file stated no usable bounds, the waypoints' extent.
    void completeSummary(ExportSummary& summary) const;

  private:
    const XmlDocumentService& document_;
    char decimalSeparator_;
    InterfaceLanguage language_;
    bool boundsComplete_ = false;
    double latitudeSum_ = 0;
    double longitudeSum_ = 0;
    double scaledLatitudeSum_ = 0;  ///< the sums scaled down, for when they overflow
    double scaledLongitudeSum_ = 0;
    double minLatitude_ = 0, maxLatitude_ = 0, minLongitude_ = 0, maxLongitude_ = 0;
};

}  // namespace tramkel
