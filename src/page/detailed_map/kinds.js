// The kinds the map tells apart: classes of caches, kinds of child waypoints, states, and the
// ratings of difficulty and terrain. The rows, the glyphs, the filters and the legend all count
// on these names. Takes nothing from the other modules.

var CLASSES = ["traditional", "multi", "mystery", "virtual", "event", "lab", "other"];
var CHILDREN = ["parking", "trailhead", "stage", "final", "reference", "waypoint"];
var STATES = ["available", "disabled", "archived"];
var RATINGS = ["1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5"];
// The kinds of log that say someone was there and found it, of the logs' kinds the rows carry.
var FIND_KINDS = ["found", "attended", "webcam"];
