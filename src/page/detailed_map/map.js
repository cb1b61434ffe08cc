// The assembly: tramkelDetailedMap(map, options) makes the cache and track layers on `map` and
// wires the map's parts together through one object, `page`, that they all share: the map, its
// texts and language, the layers, the clusters' strategy, the rows (page.data), and each part's
// functions as it gives them (popup/popup.js, listing/listing.js, address.js, panel/panel.js,
// search.js). A new part is a function of `page` called here in its place.
//
// options: title (the cache layer's), language ("de" or "en"), rows (the POI file's lines, for a
// page that carries them) or poi (its address) with request (the page head's fetch of it, if
// any), tracks ({name, route, points: [lon, lat, ...]}), listings (the listings' address or
// "#id", listings.js). The layer it returns carries in layer.tramkel what the page and its
// tests call.

function tramkelDetailedMap(map, options) {
	var c = defineClasses();
	var page = {map: map, options: options, data: null};
	// The POI file is asked for first, where the page's head has not asked already: it
	// travels while the layers and the panel are made. Its rows come in later tasks, after
	// the page has set its view, and `rowsArrived` (below) shows them.
	var rowsArrived = null;
	if (!options.rows && options.poi) {
		requestRows(options.poi, options.request || null, map.displayProjection,
			map.getProjectionObject(), function (features) {
				rowsArrived(features);
			});
	}
	var language = page.language = options.language == "de" ? "de" : "en";
	var texts = page.texts = TEXTS[language];
	addPageSettings();

	page.data = prepare([]);
	// What the address asked for when the page opened, before the page's own moves rewrite it.
	var openingView = readAddress(map);

	var styleMap = cacheStyleMap();
	var strategy = page.strategy = new c.Cluster();
	var layer = page.layer = cacheLayer(map, options.title, strategy, styleMap);
	var trackLayer = page.trackLayer = trackLayerOf(texts);
	map.addLayer(trackLayer);
	map.addLayer(layer);
	page.tracksBounds = addTracks(trackLayer, options.tracks || [], map);

	addPopups(page);
	addListing(page);
	addAddress(page);
	addSearch(page);
	addPanel(page);

	// ---- The rows ----

	function show(features) {
		page.data = prepare(features);
		page.fillPanel();
		applyFilters(page);
		layer.addFeatures(features);
		// Until the page sets its view the map has none to cluster for.
		if (!map.getCenter()) {
			strategy.resolution = null;
		}
	}

	// The page sets its view from the file's bounds right after this function returns; the
	// address and the tracks of a file without waypoints come after that.
	function settle() {
		var view = openingView;
		if (!page.data.all.length && page.tracksBounds && !view.centre) {
			map.zoomToExtent(page.tracksBounds);
		}
		if (view.centre || view.cache) {
			page.applyAddress(view);
		} else {
			page.writeAddress();
		}
	}

	function showText(text) {
		readRows(text, map.displayProjection, map.getProjectionObject(), function (features) {
			show(features);
			settle();
		});
	}

	if (options.rows) {
		showText(options.rows.join("\r\n") + "\r\n");
	} else if (options.poi) {
		page.fillPanel();
		rowsArrived = function (features) {
			if (features) {
				show(features);
			} else {
				page.panel.message.textContent = texts.loadFailed;
			}
			settle();
		};
	} else {
		page.fillPanel();
		window.setTimeout(settle, 0);
	}

	layer.tramkel = {
		features: function () { return page.data.all; },
		openPopup: page.openPopup,
		closePopup: page.closePopup,
		openListing: page.openListing,
		closeListing: page.closeListing,
		search: page.search,
		panel: page.panel,
		tracks: trackLayer,
		popup: function () { return page.popup; },
		glyph: function (feature) { return glyphOf(feature, false).url(); },
		// the features the map would make of a POI text, to `done`
		readRows: function (text, done) {
			readRows(text, map.displayProjection, map.getProjectionObject(), done);
		}
	};
	return layer;
}
