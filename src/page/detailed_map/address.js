// The address: the view, the open cache, the base layer and the filters in the page address's
// hash, so that a link reopens them all. Reading and writing the hash's text need nothing but
// strings (viewOfHash, hashOf); the rest takes the map, filtersText and filtersOfText
// (panel/filters.js) and, of its other parts, page.openFeature and page.openPopup
// (popup/popup.js), page.findByCode (search/search.js), page.filters and page.setFilters
// (panel/panel.js) and page.addressHeld (listing/listing.js).

// What a hash asks for: the code of a cache, if any, and the zoom (within 0..maxZoom) with the
// centre's lat and lon where all three are numbers and the centre one the map can show. A
// broken part of the hash is left out.
function viewOfHash(hash, maxZoom) {
	var view = {};
	String(hash || "").replace(/^#/, "").split("&").forEach(function (part) {
		var equals = part.indexOf("=");
		if (equals > 0) {
			try {
				view[part.substring(0, equals)] = decodeURIComponent(part.substring(equals + 1));
			} catch (e) {
				// a broken part of the address is left out
			}
		}
	});
	var zoom = parseInt(view.zoom, 10);
	var lat = parseFloat(view.lat);
	var lon = parseFloat(view.lon);
	var result = {cache: view.cache || null};
	// the base layer by its name and the filters as filtersText writes them, where given
	if (view.layer) {
		result.layer = view.layer;
	}
	if (view.filter !== undefined) {
		result.filter = view.filter;
	}
	if (!isNaN(zoom) && !isNaN(lat) && !isNaN(lon) && Math.abs(lat) <= 85.06 && Math.abs(lon) <= 180) {
		result.zoom = Math.max(0, Math.min(zoom, maxZoom));
		result.lat = lat;
		result.lon = lon;
	}
	return result;
}

// The hash of a view: zoom, centre to five places (about a metre), the open cache's code, the
// base layer's name and the filters' text, the last three where given.
function hashOf(zoom, lat, lon, code, layer, filter) {
	var hash = "#zoom=" + zoom + "&lat=" + lat.toFixed(5) + "&lon=" + lon.toFixed(5);
	if (code) {
		hash += "&cache=" + encodeURIComponent(code);
	}
	if (layer) {
		hash += "&layer=" + encodeURIComponent(layer);
	}
	if (filter) {
		hash += "&filter=" + encodeURIComponent(filter);
	}
	return hash;
}

// What the page's address asks of `map`: {cache}, and {zoom, centre} in the map's projection
// where it gives a view.
function readAddress(map) {
	var view = viewOfHash(window.location.hash, map.getNumZoomLevels() - 1);
	var result = {cache: view.cache, layer: view.layer, filter: view.filter};
	if (view.zoom !== undefined) {
		result.zoom = view.zoom;
		result.centre = new OpenLayers.LonLat(view.lon, view.lat).transform(map.displayProjection,
			map.getProjectionObject());
	}
	return result;
}

// Gives the page page.writeAddress and page.applyAddress, and keeps the address following the
// view and the view following the address.
function addAddress(page) {
	var map = page.map;
	var reading = false;

	function writeAddress() {
		// held while a listing is open (listing/listing.js)
		if (!map.getCenter() || reading || page.addressHeld) {
			return;
		}
		var centre = map.getCenter().clone().transform(map.getProjectionObject(), map.displayProjection);
		var openFeature = page.openFeature;
		// The base layer only where it is not the one a page opens on: a link sent from the
		// two-file page and one from the single file on disk keep their own.
		var base = map.baseLayer;
		var hash = hashOf(map.getZoom(), centre.lat, centre.lon,
			openFeature && openFeature.tramkel.code,
			base && base != firstBaseLayer() ? base.name : null,
			page.filters ? filtersText(page.filters) : "");
		if (window.location.hash != hash && window.history && window.history.replaceState) {
			try {
				window.history.replaceState(null, "", hash);
			} catch (e) {
				// a page where the address cannot change keeps working without it
			}
		}
	}

	function firstBaseLayer() {
		for (var i = 0; i < map.layers.length; ++i) {
			if (map.layers[i].isBaseLayer) {
				return map.layers[i];
			}
		}
		return null;
	}

	function applyAddress(view) {
		reading = true;
		try {
			if (view.layer) {
				var named = map.getLayersByName(view.layer).filter(function (l) { return l.isBaseLayer; });
				if (named.length) {
					map.setBaseLayer(named[0]);
				}
			}
			if (view.filter !== undefined && page.setFilters) {
				page.setFilters(filtersOfText(view.filter));
			}
			if (view.centre) {
				map.setCenter(view.centre, view.zoom);
			}
			if (view.cache) {
				var feature = page.findByCode(view.cache);
				if (feature) {
					if (!view.centre) {
						map.setCenter(new OpenLayers.LonLat(feature.geometry.x, feature.geometry.y),
							Math.max(map.getZoom(), 16));
					}
					reading = false;
					page.openPopup(feature);
				}
			}
		} finally {
			reading = false;
		}
		writeAddress();
	}

	// The address follows the view once the map rests, not within each step: writing it took
	// up to a third of a zoom step, and browsers limit how often a page may change it.
	var addressTimer = null;
	map.events.register("moveend", null, function () {
		window.clearTimeout(addressTimer);
		addressTimer = window.setTimeout(writeAddress, 250);
	});
	map.events.register("changebaselayer", null, function () { writeAddress(); });
	window.addEventListener("hashchange", function () {
		var view = readAddress(map);
		if (view.centre || view.cache || view.layer || view.filter !== undefined) {
			applyAddress(view);
		}
	});

	page.writeAddress = writeAddress;
	page.applyAddress = applyAddress;
}
