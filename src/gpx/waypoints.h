#pragma once

#include <functional>

#include "gpx/waypoint.h"
#include "platform/xml_document_service.h"

namespace tramkel {

using WaypointSink = std::function<void(const Waypoint&)>;

/// Hands every "wpt" element below the root of `document` to `sink`, in document order, and
/// returns what the file says about them as a whole: the bounds of the first "bounds" element
/// below the root (or below its "metadata"; where neither states all four, the waypoints'
/// extent), the waypoints' centre and their count. `decimalSeparator` is how the user writes
/// numbers: "." in the file's numbers is read as it. Throws Error for a coordinate that is
/// missing or no number, naming the waypoint.
ExportSummary readWaypoints(const XmlDocumentService& document, char decimalSeparator,
                            const WaypointSink& sink);

}  // namespace tramkel
