/*
 * What a page that stands on its own needs besides OpenLayers: the library's images, which it
 * would otherwise fetch from beside its script, OpenStreetMap's Mapnik layer, the waypoint layer
 * made from the rows the page carries, and the choice of tiles a page on disk can have.
 * Copyright (c) 2026 the tramkel authors; BSD licence (2-clause), see the LICENSE file of the
 * tramkel sources.
 */

// The images the map's controls and markers use, by file name, as data addresses.
var tramkelImages = {
@TRAMKEL_IMAGE_TABLE@
};

function tramkelImage(name) {
	return Object.prototype.hasOwnProperty.call(tramkelImages, name) ? tramkelImages[name] : null;
}

OpenLayers.Util.getImageLocation = function (name) {
	return tramkelImage(name) || tramkelImages["blank.gif"];
};

// The theme's style sheet stands in the page. A map adds a link to it beside the library's
// script, an address made from this function's answer: an empty style sheet by data address
// that swallows the rest as a comment, so that the link fetches nothing.
OpenLayers._getScriptLocation = function () {
	return "data:text/css,/*";
};

// Mapnik as OpenStreetMap's layer definitions make it.
OpenLayers.Layer.OSM.Mapnik = OpenLayers.Class(OpenLayers.Layer.OSM, {
	initialize: function (name, options) {
		OpenLayers.Layer.OSM.prototype.initialize.apply(this, [name,
			"https://tile.openstreetmap.org/${z}/${x}/${y}.png",
			OpenLayers.Util.extend({
				numZoomLevels: 20,
				attribution: "&copy; <a href=\"https://www.openstreetmap.org/copyright\">" +
					"OpenStreetMap</a> contributors",
				buffer: 0,
				transitionEffect: "resize"
			}, options)]);
	},
	CLASS_NAME: "OpenLayers.Layer.OSM.Mapnik"
});

/*
 * The waypoint layer, made from the rows of a POI file that the page carries instead of loading
 * it: the text layer reads them exactly as it reads the file. The markers get their images from
 * the page before the layer joins the map, so that no marker asks the web for its image.
 */
function tramkelCarriedTextLayer(name, map, rows) {
	var layer = new OpenLayers.Layer.Text(name, {
		projection: map.displayProjection,
		formatOptions: {
			externalProjection: map.displayProjection,
			internalProjection: map.getProjectionObject()
		}
	});
	layer.parseData({responseText: rows.join("\r\n") + "\r\n"});
	for (var i = 0; i < layer.markers.length; i++) {
		var icon = layer.markers[i].icon;
		var file = String(icon.url).substring(String(icon.url).lastIndexOf("/") + 1);
		icon.url = tramkelImage(file) || tramkelImages["marker.png"];
	}
	return layer;
}

/*
 * OpenStreetMap's tile server refuses tiles to requests without a Referer, and a page opened
 * from disk sends none: there the map opens on OpenTopoMap, whose server serves such requests.
 */
function tramkelShowTilesForDisk(map) {
	if (window.location.protocol == "file:") {
		var topo = map.getLayersByClass("OpenLayers.Layer.OSM.OpenTopoMap");
		if (topo.length > 0) {
			map.setBaseLayer(topo[0]);
		}
	}
}
