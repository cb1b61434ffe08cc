// Where the map opens when its address asks for no view: on the caches and the tracks, not on
// the whole file, whose child waypoints may lie continents away (reference points in another
// town), and never closer than a street's zoom, so that a single cache shows its surroundings.
// The caches' extent comes with the rows' data (rows/joining.js); setting the view takes the
// map.

var OPENING_MAX_ZOOM = 16;

// The extent {left, bottom, right, top} of both extents, the caches' and the tracks' (either
// may be null), in the map's units; null where there is neither.
function openingExtent(caches, tracks) {
	if (!caches || !tracks) {
		return caches || tracks || null;
	}
	return {left: Math.min(caches.left, tracks.left), bottom: Math.min(caches.bottom, tracks.bottom),
		right: Math.max(caches.right, tracks.right), top: Math.max(caches.top, tracks.top)};
}

// Shows the opening extent; a view that shows it already stays as it is.
function openOnCaches(page) {
	var map = page.map;
	var e = openingExtent(page.data.extent, page.tracksBounds);
	if (!e) {
		return;
	}
	var bounds = new OpenLayers.Bounds(e.left, e.bottom, e.right, e.top);
	var zoom = Math.min(map.getZoomForExtent(bounds), OPENING_MAX_ZOOM);
	var centre = bounds.getCenterLonLat();
	var now = map.getCenter();
	if (now && map.getZoom() == zoom && Math.abs(now.lon - centre.lon) < map.getResolution() &&
		Math.abs(now.lat - centre.lat) < map.getResolution()) {
		return;
	}
	map.setCenter(centre, zoom);
}
