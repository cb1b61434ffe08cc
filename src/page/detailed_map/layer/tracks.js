// Tracks and routes: their own layer below the caches', each line in its colour with its name
// halfway along it, or where along it the name covers neither another name nor a glyph, else
// none at this zoom. Takes the page's texts (texts.js), the looks (glyphs/looks.js) and, of the
// map's other parts, page.trackLayer (map.js) and the clusters' strategy (clusters/grid.js).

function trackLayerOf(texts) {
	return new OpenLayers.Layer.Vector(texts.track + " / " + texts.route, {
		renderers: ["Canvas"],
		rendererOptions: {hitDetection: false},
		displayInLayerSwitcher: false,
		styleMap: new OpenLayers.StyleMap({"default": new OpenLayers.Style({
			strokeColor: "${colour}", strokeWidth: 4, strokeOpacity: 0.75,
			label: "${label}", fontSize: "12px", fontWeight: "bold", fontColor: "#202020",
			labelOutlineColor: "#ffffff", labelOutlineWidth: 3, pointRadius: 0,
			labelAlign: "cm", fill: false, stroke: "${stroke}"
		}, {context: {
			colour: function (f) { return f.attributes.route ? "#1565c0" : "#d81b60"; },
			label: function (f) { return f.attributes.label || ""; },
			stroke: function (f) { return !f.tramkelLabel; }
		}})})
	});
}

// Tracks and routes as lines, each with its name at its middle; their bounds, or null.
function addTracks(layer, tracks, map) {
	var bounds = null;
	var from = map.displayProjection;
	var to = map.getProjectionObject();
	var features = [];
	tracks.forEach(function (track) {
		var points = [];
		var p = track.points || [];
		for (var i = 0; i + 1 < p.length; i += 2) {
			var xy = OpenLayers.Projection.transform({x: p[i], y: p[i + 1]}, from, to);
			points.push(new OpenLayers.Geometry.Point(xy.x, xy.y));
		}
		if (!points.length) {
			return;
		}
		var line = new OpenLayers.Feature.Vector(new OpenLayers.Geometry.LineString(points),
			{route: !!track.route, name: track.name || null});
		features.push(line);
		if (track.name) {
			var at = pointAlong(points, 0.5);
			var label = new OpenLayers.Feature.Vector(new OpenLayers.Geometry.Point(at.x, at.y),
				{route: !!track.route, label: String(track.name)});
			label.tramkelLabel = {name: String(track.name), points: points};
			features.push(label);
		}
		var b = line.geometry.getBounds();
		if (bounds) {
			bounds.extend(b);
		} else {
			bounds = b.clone();
		}
	});
	layer.addFeatures(features);
	return bounds;
}

// The point at `share` of the way along `points` (the map's points), by length.
function pointAlong(points, share) {
	var total = 0;
	for (var i = 1; i < points.length; ++i) {
		total += points[i].distanceTo(points[i - 1]);
	}
	var left = total * share;
	for (var k = 1; k < points.length; ++k) {
		var step = points[k].distanceTo(points[k - 1]);
		if (step >= left && step > 0) {
			var f = left / step;
			return {x: points[k - 1].x + (points[k].x - points[k - 1].x) * f,
				y: points[k - 1].y + (points[k].y - points[k - 1].y) * f};
		}
		left -= step;
	}
	return {x: points[0].x, y: points[0].y};
}

// Where along its track a name is tried, best first: halfway, then outwards by twentieths.
var LABEL_SHARES = [0.5];
for (var share = 1; share < 10; ++share) {
	LABEL_SHARES.push(0.5 - share / 20, 0.5 + share / 20);
}

// Places each track's name where it overlaps no other name and no glyph in the view, trying
// the places of LABEL_SHARES; a name with no such place shows at none at this view.
function placeTrackLabels(page) {
	var layer = page.trackLayer;
	var labels = layer.features.filter(function (f) { return f.tramkelLabel; });
	if (!labels.length || !layer.getVisibility()) {
		return;
	}
	var map = page.map;
	// glyphs just outside the view still reach into it, as names do
	var extent = map.getExtent();
	var margin = 200 * map.getResolution();
	extent = new OpenLayers.Bounds(extent.left - margin, extent.bottom - margin, extent.right + margin,
		extent.top + margin);
	var pixel = function (x, y) { return map.getPixelFromLonLat(new OpenLayers.LonLat(x, y)); };
	var taken = [];
	(page.strategy.clusters || []).forEach(function (f) {
		var g = f.geometry;
		if (f.tramkel && !f.tramkel.line && extent.contains(g.x, g.y)) {
			var half = glyphOf(f, false).width / 2 - 4;
			var p = pixel(g.x, g.y);
			taken.push({left: p.x - half, right: p.x + half, top: p.y - half, bottom: p.y + half});
		}
	});
	var free = function (box) {
		return taken.every(function (t) {
			return box.right <= t.left || box.left >= t.right || box.bottom <= t.top || box.top >= t.bottom;
		});
	};
	labels.forEach(function (label) {
		var l = label.tramkelLabel;
		// bold 12 px letters with their outline: about 7.5 pixels a letter, 16 high
		var halfWidth = l.name.length * 3.75 + 4;
		var place = null;
		for (var i = 0; i < LABEL_SHARES.length && !place; ++i) {
			var at = pointAlong(l.points, LABEL_SHARES[i]);
			var p = pixel(at.x, at.y);
			var box = {left: p.x - halfWidth, right: p.x + halfWidth, top: p.y - 8, bottom: p.y + 8};
			if (free(box)) {
				place = at;
				taken.push(box);
			}
		}
		label.attributes.label = place ? l.name : "";
		if (place) {
			label.geometry.x = place.x;
			label.geometry.y = place.y;
			label.geometry.clearBounds();
		}
	});
	layer.redraw();
}
