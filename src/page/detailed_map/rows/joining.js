// Children joined to their caches, each with the line to its cache, and the caches by their
// codes: what the map keeps as page.data. Takes the features the row reader made
// (rows/row_reader.js), the geodesy (position/geodesy.js) and OpenLayers' features for the
// lines.

// Joins children to their caches: by the parent column where it names a cache here, else by
// the child's code after its two-letter prefix against the caches' codes with or without
// theirs. On the way it notes what the legend and the opening view need of the caches: the
// classes and sizes they have, and their extent; a second pass over 50,000 rows for each, run
// once and so never made fast by the browser, cost a few milliseconds apiece.

// The farthest a child lies from its cache and still has a line to it.
var LINE_METRES = 5000;

function prepare(features) {
	var byCode = new Map();
	var byTail = new Map();
	var caches = [];
	var children = [];
	var classes = Object.create(null);
	var sizes = Object.create(null);
	var lastLogs = false;
	var extent = null;
	for (var i = 0; i < features.length; ++i) {
		var feature = features[i];
		if (feature.tramkel.child) {
			children.push(feature);
			continue;
		}
		caches.push(feature);
		classes[feature.tramkel.glyph] = true;
		sizes[feature.tramkel.size] = true;
		lastLogs = lastLogs || !!feature.tramkel.lastLog;
		var g = feature.geometry;
		if (!extent) {
			extent = {left: g.x, bottom: g.y, right: g.x, top: g.y};
		} else {
			extent.left = Math.min(extent.left, g.x);
			extent.right = Math.max(extent.right, g.x);
			extent.bottom = Math.min(extent.bottom, g.y);
			extent.top = Math.max(extent.top, g.y);
		}
		var upper = feature.tramkel.code.toUpperCase();
		if (upper && !byCode.has(upper)) {
			byCode.set(upper, feature);
		}
	}
	// Codes without their prefix only serve children: a file without any needs none.
	for (var k = 0; children.length && k < caches.length; ++k) {
		var code = caches[k].tramkel.code.toUpperCase();
		// where caches of two sites share a tail, geocaching.com's code is the one tried first
		var known = code.length > 2 && byTail.get(code.substring(2));
		if (code.length > 2 && (!known || (code.lastIndexOf("GC", 0) == 0 &&
			known.tramkel.code.toUpperCase().lastIndexOf("GC", 0) != 0))) {
			byTail.set(code.substring(2), caches[k]);
		}
	}
	for (var c = 0; c < children.length; ++c) {
		var child = children[c];
		var named = child.tramkel.parentCode.toUpperCase();
		var own = child.tramkel.code.toUpperCase().substring(2);
		var parent = (named && byCode.get(named)) || (own && byCode.get(own)) ||
			(own && byTail.get(own)) || null;
		child.tramkel.parent = parent;
		// A line across towns or continents would cross every street view: a child that far
		// from its cache gets none, and its popup says how far it is.
		var apart = parent ? distanceBetween(lonLatOfMercator(child.geometry.x, child.geometry.y),
			lonLatOfMercator(parent.geometry.x, parent.geometry.y)) : 0;
		if (apart > LINE_METRES) {
			child.tramkel.apart = apart;
		} else if (parent) {
			var line = new OpenLayers.Feature.Vector(new OpenLayers.Geometry.LineString([
				child.geometry.clone(), parent.geometry.clone()]), {kind: "line"});
			line.tramkel = {line: true, key: "line"};
			child.tramkel.link = line;
		}
	}
	return {caches: caches, children: children, all: features, byCode: byCode, classes: classes,
		sizes: sizes, lastLogs: lastLogs, extent: extent};
}
