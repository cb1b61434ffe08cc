// The assembly: tramkelDetailedMap(map, options) makes the cache and track layers on `map` and
// wires the map's parts together through one object, `page`, that they all share: the map, its
// texts and language, the layers, the clusters' strategy, the rows (page.data), and each part's
// functions as it gives them (popup/popup.js, listing/listing.js, address.js, panel/panel.js,
// search/search.js, position/position.js). A new part is a function of `page` called here in its place.
//
// options: title (the cache layer's name as the user typed it: the page shows it as text, and
// the library's layer switcher, which would read it as markup, goes first), language ("de" or "en"), rows (the POI file's lines, for a page that carries them) or poi (its
// address) with request (the page head's fetch of it, if any) or packedRows (the id of the
// element in which a single page carries them packed), tracks ({name, route, points: [lon, lat,
// ...]}), listings (the listings' file or "#id" of their packed blocks, see listings.js; null for
// none). The layer it returns carries in layer.tramkel what the page and its tests call;
// page.listings loads a cache's listing.

function tramkelDetailedMap(map, options) {
	var c = defineClasses();
	dropLibraryControls(map);
	var page = {map: map, options: options, data: null};
	// The POI file is asked for first, where the page's head has not asked already: it
	// travels while the layers and the panel are made. Its rows come in later tasks, after
	// the page has set its view, and `rowsArrived` (below) shows them.
	var rowsArrived = null;
	// Rows a single page carries packed come as the answer to a request for the POI file.
	var request = options.packedRows ? carriedRows(options.packedRows) : options.request || null;
	if (!options.rows && (options.poi || request)) {
		requestRows(options.poi, request, map.displayProjection,
			map.getProjectionObject(), function (features) {
				rowsArrived(features);
			});
	}
	var language = page.language = options.language == "de" ? "de" : "en";
	var texts = page.texts = TEXTS[language];
	addPageSettings();

	page.data = prepare([]);
	page.listings = makeListings({source: options.listings || null, reference: function (code) {
		var feature = page.data.byCode.get(String(code).toUpperCase());
		return feature ? feature.attributes.listing : null;
	}});
	// What the address asked for when the page opened, before the page's own moves rewrite it.
	var openingView = readAddress(map);

	var styleMap = cacheStyleMap();
	var strategy = page.strategy = new c.Cluster();
	var layer = page.layer = cacheLayer(map, options.title, strategy, styleMap);
	var trackLayer = page.trackLayer = trackLayerOf(texts);
	map.addLayer(trackLayer);
	map.addLayer(layer);
	page.tracksBounds = addTracks(trackLayer, options.tracks || [], map);
	map.events.register("moveend", null, function () { placeTrackLabels(page); });
	trackLayer.events.register("visibilitychanged", null, function () { placeTrackLabels(page); });

	addPopups(page);
	addListing(page);
	addAddress(page);
	addPanel(page);
	addSearch(page);
	addPosition(page);
	addFilterLine(page);
	addLayout(page);
	addKeyboard(page);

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
	// address, or else the caches and tracks (opening.js), set it once the rows are in.
	function settle() {
		var view = openingView;
		if (!view.centre) {
			openOnCaches(page);
		}
		if (view.centre || view.cache || view.layer || view.filter !== undefined) {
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
	} else if (options.poi || request) {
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
		wayTo: function (feature) { return page.wayTo(feature); },
		panel: page.panel,
		tracks: trackLayer,
		listings: page.listings,
		popup: function () { return page.popup; },
		// the side box: content in it beside the map, or over it on a phone (layout.js)
		showSide: page.showSide,
		hideSide: page.hideSide,
		glyph: function (feature) { return glyphOf(feature, false).url(); },
		// the features the map would make of a POI text, to `done`
		readRows: function (text, done) {
			readRows(text, map.displayProjection, map.getProjectionObject(), done);
		}
	};
	return layer;
}
