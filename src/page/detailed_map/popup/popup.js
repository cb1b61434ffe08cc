// Popups: what a cache or child waypoint shows when clicked (its glyph, code, name, type, D/T,
// size, owner, state, short description and hint, and what page.popupListingParts adds: the
// coordinates, the last logs and the listing's button), the list of what stands on one
// spot (caches of a cluster, glyphs under one click: popup/spot.js),
// and the selection that opens and closes them. Takes the page's texts (texts.js), the looks
// (glyphs/looks.js), the fields (rows/fields.js), the markup (dom.js), and of the map's other
// parts page.writeAddress (address.js), and where they are given page.popupRoom (layout.js),
// page.popupOpened and page.popupClosed (keyboard.js).

STYLE_RULES.push(
	".tramkelPopup{font:13px Helvetica,Arial,sans-serif;color:#202020;padding:2px 4px}",
	".tramkelPopup h2{font-size:15px;margin:2px 18px 4px 0}",
	".tramkelPopup .tramkelCode{font-weight:bold;color:#555}",
	".tramkelPopup table{border-collapse:collapse;margin:4px 0}",
	".tramkelPopup th{text-align:left;font-weight:normal;color:#555;padding:1px 8px 1px 0;vertical-align:top}",
	".tramkelPopup td{padding:1px 0}",
	".tramkelPopup p{margin:4px 0}",
	".tramkelPopup ul{margin:4px 0;padding-left:18px}",
	".tramkelPopup .tramkelLastLogList{padding-left:0;list-style:none}",
	".tramkelPopup button{font-size:13px;padding:2px 6px;cursor:pointer}",
	".tramkelPopup .tramkelLink{background:none;border:none;color:#1d5fc4;text-decoration:underline;",
	"padding:0;font-size:13px;text-align:left}");

// A table's row of a label and its value; none where there is no value.
function popupRow(table, label, value) {
	if (!value) {
		return;
	}
	var tr = element("tr");
	tr.appendChild(element("th", null, label));
	tr.appendChild(element("td", null, value));
	table.appendChild(tr);
}

// Gives the page its selection control and page.openPopup, page.closePopup and page.fitPopup;
// page.popup is the open popup and page.openFeature the feature it shows, if any.
function addPopups(page) {
	var map = page.map;
	var layer = page.layer;
	var texts = page.texts;
	page.popup = null;
	page.openFeature = null;
	// what other parts add to the popup of a cache or waypoint: functions of (feature, content)
	page.popupParts = [];

	var select = page.select = new OpenLayers.Control.SelectFeature(layer, {
		toggle: true,
		clickout: true,
		onSelect: function (feature) {
			var t = feature.tramkel;
			if (!t || t.line) {
				select.unselect(feature);
				return;
			}
			if (t.cluster) {
				select.unselect(feature);
				openCluster(feature);
				return;
			}
			var down = select.handlers.feature.down;
			var under = down ? glyphsUnder(page, down) : [];
			if (under.length > 1) {
				select.unselect(feature);
				openSpot(under, feature.geometry);
				return;
			}
			openPopup(feature);
		},
		onUnselect: function (feature) {
			if (feature == page.openFeature) {
				closePopup();
			}
		}
	});
	map.addControl(select);
	select.activate();
	// A drag that starts on a glyph still moves the map: where glyphs lie close, as on a
	// phone's small screen, a finger would otherwise find no place to pan from.
	select.handlers.feature.stopDown = false;

	page.strategy.onClustered = function (shown) {
		var openFeature = page.openFeature;
		if (openFeature && shown.indexOf(openFeature) >= 0) {
			openFeature.renderIntent = "select";
			layer.selectedFeatures.push(openFeature);
		}
	};

	// A click on a cluster zooms in until its caches part; where they stand on one spot even
	// at the closest zoom, a list of them opens instead.
	function openCluster(cluster) {
		var bounds = new OpenLayers.Bounds();
		for (var i = 0; i < cluster.cluster.length; ++i) {
			bounds.extend(cluster.cluster[i].geometry);
		}
		var zoom = Math.min(map.getZoomForExtent(bounds), map.getNumZoomLevels() - 1);
		zoom = Math.max(zoom, map.getZoom() + 1);
		if (map.getZoom() < map.getNumZoomLevels() - 1 && bounds.getWidth() + bounds.getHeight() > 0) {
			map.setCenter(bounds.getCenterLonLat(), Math.min(zoom, map.getNumZoomLevels() - 1));
			return;
		}
		openSpot(cluster.cluster, cluster.geometry);
	}

	// The list of the caches and waypoints on one spot, each opening its popup.
	function openSpot(members, geometry) {
		var content = element("div", "tramkelPopup");
		content.appendChild(element("h2", null, texts.here));
		var list = element("ul");
		members.forEach(function (member) {
			var item = element("li");
			var button = element("button", "tramkelLink", member.tramkel.code + " " + member.tramkel.name);
			button.type = "button";
			button.onclick = function (event) { openFromPopup(event, member); };
			item.appendChild(button);
			list.appendChild(item);
		});
		content.appendChild(list);
		showPopup(geometry, content, null);
	}

	// A click in a popup that opens another one is the popup's own: reaching the map, it
	// would be a click beside every glyph and close the popup it just opened.
	function openFromPopup(event, feature) {
		event.stopPropagation();
		openPopup(feature);
	}

	function popupContent(feature) {
		var t = feature.tramkel;
		var a = feature.attributes;
		var content = element("div", "tramkelPopup");
		content.setAttribute("data-code", t.code);
		var head = element("div");
		var glyph = glyphOf(feature, false);
		var image = element("img");
		image.src = glyph.url();
		image.width = glyph.width / 1.4;
		image.height = glyph.height / 1.4;
		image.alt = "";
		image.style.verticalAlign = "middle";
		head.appendChild(image);
		head.appendChild(element("span", "tramkelCode", t.code));
		content.appendChild(head);
		content.appendChild(nameHeading(t.name || t.code, given(a.url)));
		var table = element("table");
		popupRow(table, texts.type, typeText(t.glyph, t.child, a.type, texts));
		if (!t.child) {
			var d = given(a.difficulty);
			var tr = given(a.terrain);
			popupRow(table, texts.dt, d || tr ? (d || "?") + " / " + (tr || "?") : "");
			popupRow(table, texts.size, t.size ? sizeName(t.size, texts) : "");
			popupRow(table, texts.owner, given(a.owner));
			var state = [texts.status[t.state]];
			state.push(t.found ? texts.found : texts.notFound);
			popupRow(table, texts.statusLabel, state.join(", "));
		}
		content.appendChild(table);
		if (t.child && t.parent) {
			var parentLine = element("p", null, texts.parent + ": ");
			var parentButton = element("button", "tramkelLink",
				t.parent.tramkel.code + " " + t.parent.tramkel.name);
			parentButton.type = "button";
			parentButton.onclick = function (event) { openFromPopup(event, t.parent); };
			parentLine.appendChild(parentButton);
			content.appendChild(parentLine);
		}
		// Where the listings are, the last logs say who found it when (listing/listing.js).
		var parts = {short: null};
		var short = given(a.short);
		if (short) {
			parts.short = content.appendChild(element("p", "tramkelShort", decodeReferences(short)));
		}
		page.popupListingParts(feature, content, parts);
		var hint = given(a.hint);
		if (hint) {
			appendHint(content, element("p", "tramkelHint", decodeReferences(hint)), texts.hint,
				fitPopup);
		}
		page.popupParts.forEach(function (part) { part(feature, content); });
		return content;
	}

	function fitPopup() {
		var popup = page.popup;
		if (!popup) {
			return;
		}
		var size = map.getSize();
		var room = page.popupRoom ? page.popupRoom() : {width: size.w - 40, height: Math.max(120, size.h - 80)};
		var node = popup.contentDiv.firstChild;
		var width = Math.min(300, room.width);
		node.style.width = (width - 16) + "px";
		var height = Math.min(node.offsetHeight + 16, room.height);
		popup.setSize(new OpenLayers.Size(width, height));
		popup.panIntoView();
	}

	function showPopup(geometry, content, feature) {
		closePopup();
		page.openFeature = feature;
		var popup = page.popup = new OpenLayers.Popup.Anchored("tramkelPopup",
			new OpenLayers.LonLat(geometry.x, geometry.y), new OpenLayers.Size(280, 120), "",
			{size: new OpenLayers.Size(0, 0), offset: new OpenLayers.Pixel(-8, -8)}, true,
			function () { closePopup(true); });
		popup.autoSize = false;
		popup.panMapIfOutOfView = true;
		popup.contentDiv.style.overflow = "auto";
		popup.setBorder("1px solid #808080");
		map.addPopup(popup);
		popup.contentDiv.appendChild(content);
		fitPopup();
		if (page.popupOpened) {
			page.popupOpened(popup);
		}
		page.writeAddress();
	}

	function openPopup(feature) {
		if (page.popup && page.openFeature == feature) {
			return;
		}
		select.unselectAll({except: feature});
		showPopup(feature.geometry, popupContent(feature), feature);
		if (layer.getFeatureById(feature.id) && layer.selectedFeatures.indexOf(feature) < 0) {
			layer.selectedFeatures.push(feature);
			feature.renderIntent = "select";
			layer.drawFeature(feature);
		}
	}

	function closePopup(unselect) {
		var wasOpen = page.popup !== null;
		if (page.popup) {
			map.removePopup(page.popup);
			page.popup.destroy();
			page.popup = null;
		}
		var was = page.openFeature;
		page.openFeature = null;
		if (unselect && was) {
			select.unselectAll();
		}
		if (wasOpen && page.popupClosed) {
			page.popupClosed();
		}
		page.writeAddress();
	}

	page.openPopup = openPopup;
	page.closePopup = closePopup;
	page.fitPopup = fitPopup;
}
