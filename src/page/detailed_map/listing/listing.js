// The listing: a cache's whole listing in a panel beside the map (the whole screen on a phone),
// opened from its popup and closed with its button, Escape or the browser's Back; what the
// popup gains of it (the coordinates, the last logs, the button); the boxes of the last log's
// filter; and the cache sheet that printing gives while a listing is open. Takes the page's
// texts (texts.js) and its own (listing/words.js), the sanitizer (listing/sanitizer.js), the
// glyphs (glyphs/looks.js, glyphs/logs.js), the fields (rows/fields.js), the markup (dom.js),
// and of the map's other parts page.listings (listings.js, made in map.js), page.openPopup
// (popup/popup.js) and page.writeAddress, page.addressHeld (address.js).

STYLE_RULES.push(
	".tramkelListing{position:fixed;top:0;right:0;bottom:0;width:420px;max-width:100%;z-index:3000;",
	"background:#ffffff;color:#202020;font:14px/1.4 Helvetica,Arial,sans-serif;overflow:auto;",
	"box-shadow:-2px 0 8px rgba(0,0,0,0.35);-webkit-overflow-scrolling:touch}",
	"@media (max-width:700px){.tramkelListing{width:auto;left:0;box-shadow:none}}",
	".tramkelListingBar{position:sticky;top:0;display:flex;justify-content:space-between;",
	"align-items:center;background:#f0f0f0;border-bottom:1px solid #c8c8c8;padding:4px 8px;z-index:1}",
	".tramkelListingBar button{font-size:15px;min-height:40px;min-width:40px;padding:4px 12px}",
	// the page's banner stays over the bottom: the end of the listing scrolls above it
	".tramkelListingBody{padding:4px 12px 48px}",
	".tramkelListing h2{font-size:18px;margin:6px 0}",
	".tramkelListing h3{font-size:15px;margin:14px 0 4px;border-bottom:1px solid #ddd}",
	".tramkelListing table{border-collapse:collapse}",
	".tramkelListing th{text-align:left;font-weight:normal;color:#555;padding:1px 10px 1px 0;vertical-align:top}",
	".tramkelListing ul{margin:4px 0;padding-left:0;list-style:none}",
	".tramkelListing li{margin:4px 0}",
	".tramkelListing button{font-size:14px;cursor:pointer}",
	".tramkelListing .tramkelPlain,.tramkelListing .tramkelLogText{white-space:pre-wrap;overflow-wrap:anywhere}",
	".tramkelListing .tramkelLog{border-bottom:1px solid #eee;padding-bottom:4px}",
	".tramkelListing .tramkelNotApplies{color:#777;text-decoration:line-through}",
	".tramkelListing img,.tramkelPopup .tramkelLogGlyph{vertical-align:middle}",
	".tramkelLastLogs img{margin-right:2px}",
	".tramkelPopup .tramkelLastLogList{font-size:12px;margin:2px 0}",
	".tramkelPopup .tramkelListingButton{margin-left:8px;min-height:32px}",
	".tramkelPopup .tramkelLastLogList li{margin:0}",
	".tramkelCoordinates{font-family:monospace;font-size:14px}",
	".tramkelOverview{display:none;position:relative;overflow:hidden;width:320px;height:200px;",
	"border:1px solid #808080;margin:8px 0}",
	".tramkelOverview img{position:absolute;max-width:none}",
	"@media print{html,body{height:auto!important;overflow:visible!important;background:#ffffff!important}",
	"body.tramkelListingOpen>:not(.tramkelListing){display:none!important}",
	".tramkelListing{position:static!important;width:auto!important;overflow:visible!important;box-shadow:none!important}",
	".tramkelListing .tramkelCopy,.tramkelListing .tramkelHintButton,.tramkelListingBar{display:none!important}",
	".tramkelListing .tramkelLink{border:none;background:none;padding:0;color:#202020}",
	".tramkelListing .tramkelHintText{display:block!important}",
	".tramkelOverview{display:block!important}}");

// A row's position as the file gives it, for the coordinates a geocacher types into a GPS.
function rowPosition(feature) {
	var fields = feature.tramkelRow.split("\t");
	var columns = feature.tramkelColumns;
	var lat = NaN;
	var lon = NaN;
	for (var i = 0; i < columns.length; ++i) {
		if (columns[i] == "lat" && fields[i]) {
			lat = parseFloat(fields[i]);
		} else if (columns[i] == "lon" && fields[i]) {
			lon = parseFloat(fields[i]);
		} else if (columns[i] == "point" && fields[i]) {
			var both = fields[i].split(",");
			lat = parseFloat(both[0]);
			lon = parseFloat(both[1]);
		}
	}
	return isNaN(lat) || isNaN(lon) ? null : {lat: lat, lon: lon};
}

function lastLogsRow(kinds, words) {
	var row = element("span", "tramkelLastLogs");
	kinds.forEach(function (kind) {
		row.appendChild(logImage(kind, words.logKinds[kind] || words.logKinds.other));
	});
	return row;
}

function rowLastLogs(feature) {
	return given(feature.attributes.lastlogs).split(",").filter(function (k) { return k; });
}

// A text with a button that copies it; where the browser gives no clipboard (a page from disk
// or plain HTTP), the text is selected for the user to copy.
function copyLine(text, words) {
	var line = element("div", "tramkelCopyLine");
	var value = element("span", "tramkelCoordinates", text);
	line.appendChild(value);
	line.appendChild(document.createTextNode(" "));
	var button = element("button", "tramkelCopy", words.copy);
	button.type = "button";
	button.setAttribute("aria-label", words.copy + ": " + text);
	button.onclick = function () {
		function said(done) {
			button.textContent = done ? words.copied : words.copyFailed;
			window.setTimeout(function () { button.textContent = words.copy; }, 1500);
		}
		function selected() {
			var range = document.createRange();
			range.selectNodeContents(value);
			var selection = window.getSelection();
			selection.removeAllRanges();
			selection.addRange(range);
			var done = false;
			try {
				done = document.execCommand("copy");
			} catch (e) {
				done = false;
			}
			said(done);
		}
		if (navigator.clipboard && window.isSecureContext) {
			navigator.clipboard.writeText(text).then(function () { said(true); }, selected);
		} else {
			selected();
		}
	};
	line.appendChild(button);
	return line;
}

// The boxes of the last log's filter, beside the state's (panel/panel.js).
function addLastLogFilters(page, body, boxes) {
	var words = LISTING_TEXTS[page.language];
	var filters = page.filters;
	var find = checkbox(words.lastFind, logGlyph("found"), filters.lastFind,
		function () { filters.lastFind = find.box.checked; applyFilters(page); });
	find.item.setAttribute("data-filter", "lastfind");
	boxes.lastFind = find.box;
	body.appendChild(find.item);
	var noFind = checkbox(words.lastNoFind, logGlyph("dnf"), filters.lastNoFind,
		function () { filters.lastNoFind = noFind.box.checked; applyFilters(page); });
	noFind.item.setAttribute("data-filter", "lastnofind");
	boxes.lastNoFind = noFind.box;
	body.appendChild(noFind.item);
}

// A description: sanitized HTML in a shadow root of its own, or plain text with its line
// breaks.
function descriptionNode(description) {
	if (description.html) {
		var host = element("div", "tramkelHtml");
		showSanitized(host, description.text);
		return host;
	}
	return element("div", "tramkelPlain", decodeReferences(description.text));
}

function addListing(page) {
	var texts = page.texts;
	var language = page.language;
	var words = LISTING_TEXTS[language];
	var panel = null; // {root, feature, opener}
	var pushed = false; // whether the open listing has a history entry of its own
	var seq = 0;

	function section(body, title) {
		body.appendChild(element("h3", null, title));
	}

	function headOf(feature, body) {
		var t = feature.tramkel;
		var a = feature.attributes;
		var top = element("div", "tramkelListingHead");
		var glyph = glyphOf(feature, false);
		var image = element("img");
		image.src = glyph.url();
		image.width = glyph.width;
		image.height = glyph.height;
		image.alt = "";
		top.appendChild(image);
		top.appendChild(element("strong", "tramkelCode", " " + t.code));
		body.appendChild(top);
		var heading = nameHeading(t.name || t.code, given(a.url));
		heading.id = "tramkelListingTitle";
		heading.tabIndex = -1;
		body.appendChild(heading);
		var table = element("table", "tramkelFacts");
		popupRow(table, texts.type, typeText(t.glyph, false, a.type, texts));
		var d = given(a.difficulty);
		var tr = given(a.terrain);
		popupRow(table, texts.dt, d || tr ? (d || "?") + " / " + (tr || "?") : "");
		popupRow(table, texts.size, t.size ? sizeName(t.size, texts) : "");
		popupRow(table, texts.owner, given(a.owner));
		var state = element("td");
		[[t.state != "available", t.state], [t.found, "found"], [t.solved, "solved"]].forEach(function (b) {
			if (b[0]) {
				var badge = element("img");
				badge.src = badgeGlyph(b[1]).url();
				badge.width = badge.height = 14;
				badge.alt = "";
				state.appendChild(badge);
			}
		});
		var stateText = [texts.status[t.state], t.found ? texts.found : texts.notFound];
		if (t.solved) {
			stateText.push(words.corrected);
		}
		state.appendChild(document.createTextNode(" " + stateText.join(", ")));
		var stateRow = element("tr");
		stateRow.appendChild(element("th", null, texts.statusLabel));
		stateRow.appendChild(state);
		table.appendChild(stateRow);
		var kinds = rowLastLogs(feature);
		if (kinds.length) {
			var logsRow = element("tr");
			logsRow.appendChild(element("th", null, words.lastLogs));
			var cell = element("td");
			cell.appendChild(lastLogsRow(kinds, words));
			logsRow.appendChild(cell);
			table.appendChild(logsRow);
		}
		body.appendChild(table);
		return table;
	}

	function coordinatesOf(feature, body, listing) {
		var at = rowPosition(feature);
		if (!at) {
			return;
		}
		section(body, words.coordinates);
		var block = element("div", "tramkelPosition");
		block.appendChild(copyLine(coordinatesText(at.lat, at.lon), words));
		block.appendChild(copyLine(decimalText(at.lat, at.lon), words));
		if (listing && listing.original) {
			var original = element("div", "tramkelOriginal");
			original.appendChild(element("div", null, words.original + ":"));
			original.appendChild(element("span", "tramkelCoordinates",
				coordinatesText(listing.original.lat, listing.original.lon)));
			block.appendChild(original);
		}
		body.appendChild(block);
	}

	function childrenOf(feature, body) {
		var children = page.data.children.filter(function (c) { return c.tramkel.parent == feature; });
		if (!children.length) {
			return;
		}
		section(body, words.waypoints);
		var list = element("ul", "tramkelChildren");
		children.forEach(function (child) {
			var t = child.tramkel;
			var item = element("li");
			item.setAttribute("data-code", t.code);
			var glyph = glyphOf(child, false);
			var image = element("img");
			image.src = glyph.url();
			image.width = glyph.width;
			image.height = glyph.height;
			image.alt = texts.children[t.glyph] || "";
			item.appendChild(image);
			var button = element("button", "tramkelLink", t.code + " " + t.name);
			button.type = "button";
			button.title = words.showOnMap;
			button.onclick = function () { showOnMap(child); };
			item.appendChild(button);
			item.appendChild(element("div", null, typeText(t.glyph, true, child.attributes.type, texts)));
			var at = rowPosition(child);
			if (at) {
				item.appendChild(element("div", "tramkelCoordinates", coordinatesText(at.lat, at.lon)));
			}
			var note = given(child.attributes.note);
			if (note) {
				item.appendChild(element("div", "tramkelPlain", decodeReferences(note)));
			}
			list.appendChild(item);
		});
		body.appendChild(list);
	}

	function showOnMap(feature) {
		// The whole screen is the listing on a phone: the map must be seen to show anything.
		if (panel && panel.root.offsetWidth >= window.innerWidth - 1) {
			closeListing();
		}
		page.addressHeld = true;
		page.map.setCenter(new OpenLayers.LonLat(feature.geometry.x, feature.geometry.y));
		page.openPopup(feature);
	}

	function listingParts(feature, body, table, listing) {
		if (listing.hidden) {
			popupRow(table, words.hidden, dateText(listing.hidden, language));
		}
		if (listing.placedBy && listing.placedBy != listing.owner) {
			popupRow(table, words.placedBy, listing.placedBy);
		}
		if (listing.favourites !== null) {
			popupRow(table, words.favourites, number(listing.favourites, language));
		}
		var oc = listing.opencaching;
		if (oc) {
			popupRow(table, words.tripTime, oc.tripTime ? oc.tripTime + " h" : "");
			popupRow(table, words.tripDistance, oc.tripDistance ? oc.tripDistance + " km" : "");
			popupRow(table, words.otherCode, oc.otherCode);
			popupRow(table, words.password, /^true$/i.test(oc.requiresPassword) ? words.yes : "");
		}
		if (listing.attributes.length) {
			section(body, words.attributes);
			var attributes = element("ul", "tramkelAttributes");
			listing.attributes.forEach(function (attribute) {
				var item = element("li", attribute.applies ? "tramkelApplies" : "tramkelNotApplies",
					(attribute.applies ? "\u2713 " : "\u2717 ") + attribute.text);
				item.setAttribute("data-applies", attribute.applies ? "yes" : "no");
				item.setAttribute("aria-label", attribute.text + ": " +
					(attribute.applies ? words.yes : words.no));
				attributes.appendChild(item);
			});
			body.appendChild(attributes);
		}
		if (listing.shortDescription || listing.longDescription) {
			section(body, words.description);
			[listing.shortDescription, listing.longDescription].forEach(function (d) {
				if (d && d.text) {
					body.appendChild(descriptionNode(d));
				}
			});
		}
		var hint = listing.hint || given(feature.attributes.hint);
		if (hint) {
			section(body, words.hint);
			appendHint(body, element("div", "tramkelPlain tramkelHintText", decodeReferences(hint)),
				texts.hint);
		}
		if (listing.note) {
			section(body, words.note);
			body.appendChild(element("div", "tramkelPlain tramkelNote", listing.note));
		}
		if (listing.logs.length) {
			section(body, words.logs + " (" + listing.logs.length + ")");
			var logs = element("ul", "tramkelLogs");
			listing.logs.forEach(function (log) {
				var item = element("li", "tramkelLog");
				item.setAttribute("data-kind", log.kind);
				var name = words.logKinds[log.kind];
				var head = element("div", "tramkelLogHead");
				head.appendChild(logImage(log.kind, name));
				head.appendChild(element("strong", "tramkelLogType", " " +
					(log.kind == "other" && log.type ? log.type : name)));
				head.appendChild(element("span", "tramkelLogDate", " " + dateText(log.date, language)));
				head.appendChild(element("span", "tramkelLogFinder", " " + log.finder));
				item.appendChild(head);
				if (log.text) {
					item.appendChild(element("div", "tramkelLogText", log.text));
				}
				logs.appendChild(item);
			});
			body.appendChild(logs);
		}
		if (listing.trackables.length) {
			section(body, words.trackables);
			var trackables = element("ul", "tramkelTrackables");
			listing.trackables.forEach(function (trackable) {
				trackables.appendChild(element("li", null,
					(trackable.ref ? trackable.ref + " " : "") + trackable.name));
			});
			body.appendChild(trackables);
		}
	}

	// A small map of the cache's surroundings for the printed sheet, from the tiles the map has
	// loaded around it; none where there are none (no network).
	function overviewOf(feature) {
		var map = page.map;
		if (!map.baseLayer || !map.baseLayer.div) {
			return null;
		}
		var pixel = map.getPixelFromLonLat(new OpenLayers.LonLat(feature.geometry.x, feature.geometry.y));
		var rect = map.div.getBoundingClientRect();
		var width = 320;
		var height = 200;
		var left = rect.left + pixel.x - width / 2;
		var top = rect.top + pixel.y - height / 2;
		var box = element("div", "tramkelOverview");
		var images = map.baseLayer.div.getElementsByTagName("img");
		var count = 0;
		for (var i = 0; i < images.length; ++i) {
			var tile = images[i];
			var r = tile.getBoundingClientRect();
			if (!tile.complete || !tile.naturalWidth || r.right < left || r.left > left + width ||
				r.bottom < top || r.top > top + height) {
				continue;
			}
			var copy = element("img");
			copy.src = tile.src;
			copy.alt = "";
			copy.style.left = (r.left - left) + "px";
			copy.style.top = (r.top - top) + "px";
			copy.style.width = r.width + "px";
			copy.style.height = r.height + "px";
			box.appendChild(copy);
			++count;
		}
		if (!count) {
			return null;
		}
		var glyph = glyphOf(feature, false);
		var marker = element("img");
		marker.src = glyph.url();
		marker.alt = "";
		marker.style.left = (width - glyph.width) / 2 + "px";
		marker.style.top = (height - glyph.height) / 2 + "px";
		box.appendChild(marker);
		return box;
	}

	function openListing(feature) {
		var opener = panel ? panel.opener : document.activeElement;
		if (panel) {
			removePanel();
		}
		var root = element("section", "tramkelListing");
		root.setAttribute("role", "dialog");
		root.setAttribute("aria-labelledby", "tramkelListingTitle");
		root.setAttribute("data-code", feature.tramkel.code);
		var bar = element("div", "tramkelListingBar");
		bar.appendChild(element("strong", null, words.listing));
		var close = element("button", "tramkelListingClose", texts.close);
		close.type = "button";
		close.onclick = function () { closeListing(); };
		bar.appendChild(close);
		root.appendChild(bar);
		var body = element("div", "tramkelListingBody");
		root.appendChild(body);
		var table = headOf(feature, body);
		// The sheet's overview is made of the tiles around the cache: the map centres it, and
		// takes them as they come in.
		var overviewPlace = element("div");
		body.appendChild(overviewPlace);
		function takeOverview() {
			var overview = panel && panel.root == root ? overviewOf(feature) : null;
			if (overview) {
				overviewPlace.textContent = "";
				overviewPlace.appendChild(overview);
			}
		}
		var baseLayer = page.map.baseLayer;
		if (baseLayer && baseLayer.events) {
			baseLayer.events.register("loadend", null, function once() {
				baseLayer.events.unregister("loadend", null, once);
				takeOverview();
			});
		}
		page.addressHeld = true;
		page.map.setCenter(new OpenLayers.LonLat(feature.geometry.x, feature.geometry.y));
		var coordinates = element("div");
		body.appendChild(coordinates);
		coordinatesOf(feature, coordinates, null);
		var status = element("p", "tramkelListingStatus", words.loading);
		status.setAttribute("role", "status");
		body.appendChild(status);
		var rest = element("div");
		body.appendChild(rest);
		childrenOf(feature, body);
		["mousedown", "touchstart", "dblclick", "wheel", "click"].forEach(function (name) {
			root.addEventListener(name, function (event) { event.stopPropagation(); });
		});
		document.body.appendChild(root);
		document.body.classList.add("tramkelListingOpen");
		panel = {root: root, feature: feature, opener: opener};
		takeOverview();
		page.addressHeld = true;
		if (!pushed && window.history && window.history.pushState) {
			window.history.pushState({tramkelListing: feature.tramkel.code}, "", window.location.href);
			pushed = true;
		}
		root.querySelector("h2").focus();
		var mine = ++seq;
		var done = page.listings.load(feature.tramkel.code).then(function (listing) {
			if (mine != seq) {
				return;
			}
			if (!listing) {
				status.textContent = words.none;
				return;
			}
			status.parentNode.removeChild(status);
			coordinates.textContent = "";
			coordinatesOf(feature, coordinates, listing);
			listingParts(feature, rest, table, listing);
		}, function (error) {
			if (mine == seq) {
				status.textContent = words.failed + (error && error.message ? error.message : String(error));
			}
		});
		panel.loaded = done;
		return done;
	}

	function removePanel() {
		var was = panel;
		panel = null;
		++seq;
		was.root.parentNode.removeChild(was.root);
		document.body.classList.remove("tramkelListingOpen");
		if (was.opener && was.opener.isConnected && was.opener.focus) {
			was.opener.focus();
		}
	}

	// Closes the listing and goes back from its history entry.
	function closeListing() {
		if (!panel) {
			return;
		}
		removePanel();
		if (pushed) {
			window.history.back();
		} else {
			page.addressHeld = false;
			page.writeAddress();
		}
	}

	// The listing's history entry keeps the address of the entry before it (the address is
	// held while it is open), so that going back changes no hash the address would apply;
	// once back, the address follows the view again.
	window.addEventListener("popstate", function () {
		if (!pushed) {
			return;
		}
		pushed = false;
		if (panel) {
			removePanel();
		}
		page.addressHeld = false;
		page.writeAddress();
	});
	// Escape closes the listing alone, not the popup under it too: this comes before the
	// keyboard's own handler (keyboard.js, added later) and ends the key there.
	document.addEventListener("keydown", function (event) {
		if (panel && (event.key == "Escape" || event.key == "Esc")) {
			event.preventDefault();
			event.stopImmediatePropagation();
			closeListing();
		}
	}, true);

	// What the popup of a cache gains: its coordinates, its last logs and the listing's button.
	// `parts` holds the popup's short description, which the listing makes true where the file
	// has it as HTML.
	page.popupListingParts = function (feature, content, parts) {
		var t = feature.tramkel;
		var at = rowPosition(feature);
		if (at) {
			content.appendChild(element("p", "tramkelCoordinates", coordinatesText(at.lat, at.lon)));
		}
		if (t.child) {
			return;
		}
		var kinds = rowLastLogs(feature);
		var logs = element("div", "tramkelPopupLogs");
		if (kinds.length) {
			logs.appendChild(lastLogsRow(kinds, words));
		}
		content.appendChild(logs);
		if (!given(feature.attributes.listing) || !page.listings.available) {
			return;
		}
		// At the popup's top, beside the code: the popup may be taller than a phone's map.
		var button = element("button", "tramkelListingButton", words.listing);
		button.type = "button";
		button.onclick = function () { openListing(feature); };
		content.firstChild.appendChild(button);
		page.listings.load(t.code).then(function (listing) {
			if (!listing || !content.isConnected) {
				return;
			}
			var last = listing.logs.slice(0, 5);
			if (last.length) {
				logs.textContent = "";
				var list = element("ul", "tramkelLastLogList");
				last.forEach(function (log) {
					var item = element("li");
					item.appendChild(logImage(log.kind, words.logKinds[log.kind]));
					item.appendChild(document.createTextNode(" " + dateText(log.date, language) +
						" " + log.finder));
					list.appendChild(item);
				});
				logs.appendChild(list);
			}
			var short = listing.shortDescription;
			if (parts.short && short && short.text) {
				parts.short.textContent = short.html ? renderedText(short.text) :
					decodeReferences(short.text);
			}
			page.fitPopup();
		}, function () {
			// the popup keeps what the row says
		});
	};

	page.openListing = openListing;
	page.closeListing = closeListing;
	page.listingShown = function () { return panel; };
}
