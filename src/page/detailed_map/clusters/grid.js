// Clusters on a grid of cells, once per zoom level and never on a pan: one pass over the
// caches, where the library's strategy compares every cache with every cluster so far and takes
// seconds for 50,000. The grid itself (gridOf) needs nothing of the library; the strategy on
// OpenLayers' own is defined by defineClasses (layer/classes.js). Caches hidden by the filters
// take no part; children and their lines join from CHILD_ZOOM on.

// From this zoom on child waypoints and their lines show; farther out they only clutter.
var CHILD_ZOOM = 14;
// Cluster cells in pixels: wide while whole regions show, a glyph wide once streets show.
function clusterCell(zoom) { return zoom >= 15 ? 26 : 52; }

// The visible features in cells of `cell` map units: the children and their lines where
// `withChildren`, and the caches' places, each with its members and the sums of their
// coordinates, in the order of their first cache.
function gridOf(features, cell, withChildren) {
	var lines = [];
	var children = [];
	var cells = new Map();
	for (var i = 0; i < features.length; ++i) {
		var feature = features[i];
		var t = feature.tramkel;
		if (!t.visible) {
			continue;
		}
		if (t.child) {
			if (withChildren) {
				children.push(feature);
				if (t.link) {
					lines.push(t.link);
				}
			}
			continue;
		}
		var g = feature.geometry;
		var gx = Math.floor(g.x / cell);
		var gy = Math.floor(g.y / cell);
		// |gy| stays below 2^22 at every zoom the map has
		var key = gx * 8388608 + gy;
		var place = cells.get(key);
		if (place) {
			place.members.push(feature);
			place.x += g.x;
			place.y += g.y;
		} else {
			cells.set(key, {gx: gx, gy: gy, members: [feature], x: g.x, y: g.y, gone: false});
		}
	}
	// Caches close to each other on both sides of a cell's edge would overlap: a cell
	// takes in a neighbour whose caches lie within a cell's width of its own.
	cells.forEach(function (place) {
		if (place.gone) {
			return;
		}
		for (var dx = -1; dx <= 1; ++dx) {
			for (var dy = -1; dy <= 1; ++dy) {
				var other = (dx || dy) && cells.get((place.gx + dx) * 8388608 + place.gy + dy);
				if (!other || other.gone) {
					continue;
				}
				var n = place.members.length;
				var o = other.members.length;
				if (Math.abs(place.x / n - other.x / o) < cell &&
					Math.abs(place.y / n - other.y / o) < cell) {
					other.gone = true;
					place.members = place.members.concat(other.members);
					place.x += other.x;
					place.y += other.y;
				}
			}
		}
	});
	var places = [];
	cells.forEach(function (place) {
		if (!place.gone) {
			places.push(place);
		}
	});
	return {lines: lines, children: children, places: places};
}

function defineCluster() {
	return OpenLayers.Class(OpenLayers.Strategy.Cluster, {
		cluster: function (event) {
			if ((event && !event.zoomChanged) || !this.features || !this.layer.map) {
				return;
			}
			var resolution = this.layer.map.getResolution();
			if (resolution == this.resolution && this.clustersExist()) {
				return;
			}
			this.recluster(true);
		},
		recluster: function (draw) {
			var map = this.layer.map;
			var resolution = map.getResolution();
			var zoom = map.getZoom();
			this.resolution = resolution;
			var grid = gridOf(this.features, clusterCell(zoom) * resolution, zoom >= CHILD_ZOOM);
			var clusters = [];
			grid.places.forEach(function (place) {
				var members = place.members;
				if (members.length == 1) {
					clusters.push(members[0]);
					return;
				}
				var cluster = new OpenLayers.Feature.Vector(new OpenLayers.Geometry.Point(
					place.x / members.length, place.y / members.length),
					{count: members.length, kind: "cluster"});
				cluster.cluster = members;
				cluster.tramkel = {cluster: true, count: members.length, key: "cluster|" +
					members.length};
				clusters.push(cluster);
			});
			// Lines below their glyphs, children below the caches.
			var shown = grid.lines.concat(grid.children, clusters);
			var layer = this.layer;
			this.clustering = true;
			layer.removeAllFeatures({silent: true});
			// What the layer's addFeatures does for features added without events, without its
			// checks per feature: a fifth of a zoom step for 5,000 glyphs.
			for (var s = 0; s < shown.length; ++s) {
				shown[s].layer = layer;
				shown[s].renderIntent = "default";
			}
			layer.features = shown.slice();
			this.clustering = false;
			this.clusters = shown;
			if (this.onClustered) {
				this.onClustered(shown);
			}
			if (draw && layer.drawn) {
				var renderer = layer.renderer;
				for (var d = 0; d < shown.length; ++d) {
					renderer.locked = d != shown.length - 1;
					layer.drawFeature(shown[d]);
				}
				renderer.locked = false;
			}
		},
		CLASS_NAME: "OpenLayers.Strategy.Cluster"
	});
}
