// Children joined to their caches, each with the line to its cache, and the caches by their
// codes: what the map keeps as page.data. Takes the features the row reader made
// (rows/row_reader.js) and OpenLayers' features for the lines.

// Joins children to their caches: by the parent column where it names a cache here, else by
// the child's code after its two-letter prefix against the caches' codes with or without
// theirs.
function prepare(features) {
	var byCode = new Map();
	var byTail = new Map();
	var caches = [];
	var children = [];
	for (var i = 0; i < features.length; ++i) {
		var feature = features[i];
		if (feature.tramkel.child) {
			children.push(feature);
			continue;
		}
		caches.push(feature);
		var upper = feature.tramkel.code.toUpperCase();
		if (upper && !byCode.has(upper)) {
			byCode.set(upper, feature);
		}
	}
	// Codes without their prefix only serve children: a file without any needs none.
	for (var k = 0; children.length && k < caches.length; ++k) {
		var code = caches[k].tramkel.code.toUpperCase();
		if (code.length > 2 && !byTail.has(code.substring(2))) {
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
		if (parent) {
			var line = new OpenLayers.Feature.Vector(new OpenLayers.Geometry.LineString([
				child.geometry.clone(), parent.geometry.clone()]), {kind: "line"});
			line.tramkel = {line: true, key: "line"};
			child.tramkel.link = line;
		}
	}
	return {caches: caches, children: children, all: features, byCode: byCode};
}
