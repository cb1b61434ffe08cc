#pragma once

namespace tramkel::test {

/// A GPX file of two caches, as both windows' tests export it.
inline constexpr const char* kTwoWaypoints =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<gpx xmlns=\"http://www.topografix.com/GPX/1/0\" version=\"1.0\" creator=\"test\">\n"
    "  <bounds minlat=\"50.1\" minlon=\"8.1\" maxlat=\"50.3\" maxlon=\"8.4\"/>\n"
    "  <wpt lat=\"50.2\" lon=\"8.2\"><name>GC1</name></wpt>\n"
    "  <wpt lat=\"50.25\" lon=\"8.3\"><name>GC2</name></wpt>\n"
    "</gpx>\n";

/// A GPX file whose one waypoint has no number for its latitude: the run fails.
inline constexpr const char* kBadLatitude =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<gpx xmlns=\"http://www.topografix.com/GPX/1/0\" version=\"1.0\">\n"
    "  <wpt lat=\"abc\" lon=\"8.2\"><name>GC1</name></wpt>\n"
    "</gpx>\n";

}  // namespace tramkel::test
