#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gpx/gpx_loader.h"
#include "gpx/waypoints.h"

// Several GPX files as one map: what a list of named files stands for (zips, the companion
// file of a pocket query's waypoints), and reading them one after the other into one set of rows.
namespace tramkel {

/// The GPX texts the files at `paths` stand for, in the order named. A file whose name ends in
/// ".zip" (in any letter case) stands for each of its ".gpx" entries, in the archive's order;
/// its other entries, zips inside it among them, are passed over, and so is the folder of
/// resource forks a Mac adds. Any other file stands for itself and, where "NAME-wpts.gpx"
/// stands beside "NAME.gpx" (a pocket query's child waypoints), for that file too, right after
/// it. A file named more than once, or named besides being found as a companion, is taken the
/// first time only. Throws Error for a zip that cannot be read or holds no ".gpx" entry.
std::vector<GpxSource> gpxSourcesOf(const std::vector<std::string>& paths);

/// The file "NAME-wpts.gpx" that would stand beside "NAME.gpx" at `path`; empty when `path`
/// does not end in ".gpx" or is itself such a companion.
std::string companionPathOf(const std::string& path);

/// Microseconds since 1970 of an ISO 8601 date and time as GPX writes it
/// ("2011-03-04T12:34:56Z", with or without fractions of a second, or with an offset such as
/// "+01:00"; without a zone it counts as UTC); nothing when `text` is no such time.
std::optional<std::int64_t> gpxTimeValue(std::string_view text);

/// When the GPX text of `source` says it was made: its "time" below the root, or below the root's
/// "metadata" (GPX 1.1), before the first waypoint, route or track. Only the head of the file is
/// read. Nothing when it says none, or its head cannot be read.
std::optional<std::int64_t> gpxFileTime(const GpxSource& source);

/// Reads `sources` one after the other, as readGpx reads one, handing their waypoints to `sink`.
/// A waypoint whose code (its "name") a winning file holds as well is left out and counted in
/// duplicatesMerged: the file whose time (gpxFileTime) is the newest wins, a file with a time
/// over one without, and of files alike the one named last. Within one file every waypoint is
/// kept. The bounds are those of all the files together, the centre that of the waypoints
/// handed out. One source is read exactly as readGpx reads it. Throws Error as readGpx does,
/// and names the file that a shortage of memory stopped.
ExportSummary readGpxFiles(std::span<const GpxSource> sources, const GpxReadOptions& options,
                           const WaypointSink& sink);

}  // namespace tramkel
