// Where the map opens when its address asks for no view: on the caches and the tracks, not on
// the whole file, whose child waypoints may lie continents away (reference points in another
// town), and never closer than a street's zoom, so that a single cache shows its surroundings.
// The extent itself needs nothing but the features' places (openingExtent); setting the view
// takes the map.

var OPENING_MAX_ZOOM = 16;

// The extent {left, bottom, right, top} of the caches and of `tracks` (one such extent, or
// null), in the map's units; null where there is neither.
function openingExtent(caches, tracks) {
	var e = tracks ? {left: tracks.left, bottom: tracks.bottom, right: tracks.right, top: tracks.top} : null;
	for (var i = 0; i < caches.length; ++i) {
		var g = caches[i].geometry;
		if (!e) {
			e = {left: g.x, bottom: g.y, right: g.x, top: g.y};
		} else {
			e.left = Math.min(e.left, g.x);
			e.right = Math.max(e.right, g.x);
			e.bottom = Math.min(e.bottom, g.y);
			e.top = Math.max(e.top, g.y);
		}
	}
	return e;
}

// Shows the opening extent; a view that shows it already stays as it is.
function openOnCaches(page) {
	var map = page.map;
	var e = openingExtent(page.data.caches, page.tracksBounds);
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
