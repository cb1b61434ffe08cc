// The search: a cache or child waypoint by its code, else the first whose name or code holds
// the text, shown and opened. Takes CHILD_ZOOM (clusters/grid.js), and of the map's other parts
// page.data (rows/joining.js), page.panel (panel/panel.js) and page.openPopup (popup/popup.js).

// The feature with `code`, in any case of letters; null where none has it.
function featureByCode(data, code) {
	var upper = String(code).toUpperCase();
	if (data.byCode.has(upper)) {
		return data.byCode.get(upper);
	}
	for (var i = 0; i < data.all.length; ++i) {
		if (data.all[i].tramkel.code.toUpperCase() == upper) {
			return data.all[i];
		}
	}
	return null;
}

// Gives the page page.search and page.findByCode.
function addSearch(page) {
	var map = page.map;

	function findByCode(code) {
		return featureByCode(page.data, code);
	}

	function search(text) {
		var data = page.data;
		var panel = page.panel;
		var wanted = String(text).trim().toUpperCase();
		panel.message.textContent = "";
		if (!wanted) {
			return;
		}
		var feature = findByCode(wanted);
		for (var i = 0; !feature && i < data.all.length; ++i) {
			var t = data.all[i].tramkel;
			if (t.name.toUpperCase().indexOf(wanted) >= 0 || t.code.toUpperCase().indexOf(wanted) >= 0) {
				feature = data.all[i];
			}
		}
		if (!feature) {
			panel.message.textContent = page.texts.noMatch;
			return;
		}
		map.setCenter(new OpenLayers.LonLat(feature.geometry.x, feature.geometry.y),
			Math.max(map.getZoom(), feature.tramkel.child ? CHILD_ZOOM + 2 : 16));
		page.openPopup(feature);
	}

	page.findByCode = findByCode;
	page.search = search;
}
