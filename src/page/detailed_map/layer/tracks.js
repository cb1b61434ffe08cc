// Tracks and routes: their own layer below the caches', each line in its colour with its name
// at its middle. Takes the page's texts (texts.js).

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
			stroke: function (f) { return !f.attributes.label; }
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
			features.push(new OpenLayers.Feature.Vector(points[Math.floor(points.length / 2)].clone(),
				{route: !!track.route, label: String(track.name)}));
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
