// The glyphs under a click: a child drawn on or beside its cache lies under the cache's glyph,
// which alone would take the click, so where a click meets several glyphs the list of what
// stands there opens, as it does for caches on one spot. Needs nothing but the shown features,
// their pixels and the half sizes of their glyphs' hit boxes.

// The caches and children among `shown` whose hit box holds `xy` ({x, y} pixels), in the order
// they are drawn; `pixelOf` gives a feature's pixel and `halfOf` its hit box's half size.
function glyphsAt(shown, xy, pixelOf, halfOf) {
	var hits = [];
	for (var i = 0; i < shown.length; ++i) {
		var t = shown[i].tramkel;
		if (!t || t.line || t.cluster) {
			continue;
		}
		var p = pixelOf(shown[i]);
		var half = halfOf(shown[i]);
		if (Math.abs(p.x - xy.x) <= half && Math.abs(p.y - xy.y) <= half) {
			hits.push(shown[i]);
		}
	}
	return hits;
}

// What a click at `xy` meets on the page's cache layer, caches before children.
function glyphsUnder(page, xy) {
	var map = page.map;
	var hits = glyphsAt(page.strategy.clusters || [], xy, function (f) {
		return map.getPixelFromLonLat(new OpenLayers.LonLat(f.geometry.x, f.geometry.y));
	}, function (f) {
		// as the renderer draws the hit box: the glyph less four pixels on each side
		return glyphOf(f, false).width / 2 - 4;
	});
	return hits.filter(function (f) { return !f.tramkel.child; })
		.concat(hits.filter(function (f) { return f.tramkel.child; }));
}
