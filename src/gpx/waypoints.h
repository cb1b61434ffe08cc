#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "gpx/waypoint.h"
#include "platform/xml_document_service.h"

namespace tramkel {

using WaypointSink = std::function<void(const Waypoint&)>;
using TrackSink = std::function<void(const TrackLine&)>;

/// How to read a GPX file, and what to read besides its waypoints.
struct GpxReadOptions {
    /// How the user writes numbers: "." in the file's numbers is read as it.
    char decimalSeparator = '.';
    /// also fill symbol, comment, parent, cache and listing (the detailed map)
    bool details = false;
    TrackSink tracks;  ///< gets every track segment and route; may be empty
};

/// Hands every "wpt" element below the root of `document` that has a position to `sink`, in
/// document order, and returns what the file says about them as a whole: the bounds of the first
/// "bounds" element below the root (or below its "metadata"; where neither states all four, the
/// waypoints' extent, or without waypoints that of the track and route points), the waypoints'
/// centre and their count. A waypoint whose "lat" and "lon" are both 0, or both empty, has no
/// position: it is only counted. Track segments and routes go to `options.tracks`, in document
/// order, without their points that have no position or no readable coordinates. Throws Error
/// for a waypoint's coordinate that is missing or no number, naming the waypoint.
ExportSummary readWaypoints(const XmlDocumentService& document, const GpxReadOptions& options,
                            const WaypointSink& sink);

/// What readWaypoints does, one element child of the root at a time, for a document that is never
/// built whole (XmlDocumentService::readRootChildren): hand it the children in document order,
/// then ask for the summary.
class GpxReader {
  public:
    GpxReader(const GpxReadOptions& options, const WaypointSink& sink);
    GpxReader(const GpxReader&) = delete;
    GpxReader& operator=(const GpxReader&) = delete;
    ~GpxReader();

    /// An element child of the root named `rootName` as written; only a "gpx" root has
    /// waypoints, tracks and bounds. Throws Error as readWaypoints does.
    void readRootChild(std::string_view rootName, XmlNode element);

    /// What readWaypoints returns, once every child has been read.
    ExportSummary finish();

  private:
    class State;
    std::unique_ptr<State> state_;
};

}  // namespace tramkel
