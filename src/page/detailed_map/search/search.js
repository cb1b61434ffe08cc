// The search: the list of every match under the search field (code, name, glyph, and the
// distance where the user's position is known), a combo box a keyboard works through (arrow
// keys, Enter, Escape) and a screen reader hears counted. A cache the filters hide is listed as
// hidden; choosing it shows all caches again. Takes the matching (search/matching.js), the
// looks (glyphs/looks.js), the markup (dom.js), the filters (panel/filters.js), CHILD_ZOOM
// (clusters/grid.js), and of the map's other parts page.data (rows/joining.js), page.panel and
// page.filters (panel/panel.js), page.openPopup (popup/popup.js) and page.distanceTo
// (position/position.js).

STYLE_RULES.push(
	".tramkelResults{list-style:none;margin:4px 0 0;padding:2px;background:#fff;border:1px solid #888;",
	"border-radius:6px;max-height:min(50vh,22em);overflow:auto;max-width:26em}",
	".tramkelResults[hidden]{display:none}",
	".tramkelResults li{display:flex;align-items:center;gap:6px;padding:4px 6px;min-height:28px;",
	"cursor:pointer;border-radius:4px}",
	".tramkelResults li[aria-selected=true]{background:#dbe7fb;outline:2px solid #1d5fc4}",
	".tramkelResults img{flex:none}",
	".tramkelResults .tramkelCode{font-weight:bold;color:#555;flex:none}",
	".tramkelResults .tramkelName{flex:1;overflow:hidden;text-overflow:ellipsis;white-space:nowrap}",
	".tramkelResults .tramkelAway{flex:none;color:#555}",
	".tramkelResults .tramkelHidden{flex:none;font-style:italic;color:#8a4b00}");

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

// No list grows longer than this; the count says how many matched in all.
var LISTED_MATCHES = 50;

// Gives the page page.search, page.findMatches and page.findByCode, and the list under the
// search field.
function addSearch(page) {
	var map = page.map;
	var texts = page.texts;
	var panel = page.panel;
	var input = panel.input;
	var index = null;
	var indexed = null;
	var matches = [];
	var active = -1;

	var list = element("ul", "tramkelResults");
	list.id = "tramkelResults";
	list.hidden = true;
	list.setAttribute("role", "listbox");
	list.setAttribute("aria-label", texts.searchResults);
	input.parentNode.parentNode.insertBefore(list, input.parentNode.nextSibling);
	input.setAttribute("role", "combobox");
	input.setAttribute("aria-controls", list.id);
	input.setAttribute("aria-autocomplete", "list");
	input.setAttribute("aria-expanded", "false");
	input.autocomplete = "off";

	function findByCode(code) {
		return featureByCode(page.data, code);
	}

	function matchesOf(text) {
		if (indexed != page.data) {
			indexed = page.data;
			index = searchIndex(page.data);
		}
		return findMatches(index, text, page.distanceTo || null);
	}

	function closeList() {
		list.hidden = true;
		list.textContent = "";
		active = -1;
		input.setAttribute("aria-expanded", "false");
		input.removeAttribute("aria-activedescendant");
	}

	function setActive(at) {
		var items = list.children;
		if (active >= 0 && items[active]) {
			items[active].setAttribute("aria-selected", "false");
		}
		active = at;
		if (at >= 0 && items[at]) {
			items[at].setAttribute("aria-selected", "true");
			input.setAttribute("aria-activedescendant", items[at].id);
			items[at].scrollIntoView({block: "nearest"});
		} else {
			input.removeAttribute("aria-activedescendant");
		}
	}

	function showAllCaches() {
		if (page.setFilters) {
			page.setFilters(allFilters());
			return;
		}
		var filters = page.filters;
		var all = allFilters();
		Object.keys(all).forEach(function (k) { filters[k] = all[k]; });
		page.fillPanel();
		applyFilters(page);
	}

	function choose(feature) {
		closeList();
		if (!feature.tramkel.visible) {
			showAllCaches();
		}
		map.setCenter(new OpenLayers.LonLat(feature.geometry.x, feature.geometry.y),
			Math.max(map.getZoom(), feature.tramkel.child ? CHILD_ZOOM + 2 : 16));
		page.openPopup(feature);
	}

	function item(match, at) {
		var feature = match.feature;
		var t = feature.tramkel;
		var li = element("li");
		li.id = "tramkelResult" + at;
		li.setAttribute("role", "option");
		li.setAttribute("aria-selected", "false");
		var glyph = glyphOf(feature, false);
		var image = element("img");
		image.src = glyph.url();
		image.width = Math.round(glyph.width / 1.4);
		image.height = Math.round(glyph.height / 1.4);
		image.alt = "";
		li.appendChild(image);
		li.appendChild(element("span", "tramkelCode", t.code));
		li.appendChild(element("span", "tramkelName", t.name));
		if (match.distance !== undefined && isFinite(match.distance)) {
			li.appendChild(element("span", "tramkelAway", distanceText(match.distance, page.language)));
		}
		if (!t.visible) {
			li.appendChild(element("span", "tramkelHidden", texts.hiddenByFilters));
		}
		// read as a sentence: code, name, kind, distance, hidden
		li.setAttribute("aria-label", Array.prototype.map.call(li.children, function (part) {
			return part.textContent;
		}).filter(function (text) { return text; }).concat(t.child ? texts.children[t.glyph] :
			texts.classes[t.glyph]).join(", "));
		// a press on the list must not first take the focus from the field
		li.addEventListener("mousedown", function (event) { event.preventDefault(); });
		li.onclick = function () { choose(feature); };
		return li;
	}

	// Lists the matches of `text`; returns them.
	function showList(text) {
		closeList();
		matches = String(text).trim() ? matchesOf(text) : [];
		if (!String(text).trim()) {
			panel.message.textContent = "";
			return matches;
		}
		panel.message.textContent = matches.length ? texts.matches(matches.length,
			Math.min(matches.length, LISTED_MATCHES)) : texts.noMatch;
		for (var i = 0; i < matches.length && i < LISTED_MATCHES; ++i) {
			list.appendChild(item(matches[i], i));
		}
		if (matches.length) {
			list.hidden = false;
			input.setAttribute("aria-expanded", "true");
		}
		return matches;
	}

	// Enter: the chosen entry, or the only match, opens; else the list shows every match.
	function search(text) {
		if (active >= 0 && matches[active] && !list.hidden) {
			choose(matches[active].feature);
			return;
		}
		var found = showList(text);
		if (found.length == 1) {
			choose(found[0].feature);
		}
	}

	input.addEventListener("input", function () { showList(input.value); });
	input.addEventListener("keydown", function (event) {
		var count = list.children.length;
		if (event.key == "ArrowDown" || event.key == "ArrowUp") {
			if (list.hidden && input.value.trim()) {
				showList(input.value);
				count = list.children.length;
			}
			if (count) {
				event.preventDefault();
				var step = event.key == "ArrowDown" ? 1 : -1;
				setActive(active < 0 ? (step > 0 ? 0 : count - 1) : (active + step + count) % count);
			}
		} else if (event.key == "Escape" && !list.hidden) {
			event.preventDefault();
			event.stopPropagation();
			closeList();
		}
	});

	page.findByCode = findByCode;
	page.findMatches = function (text) { return matchesOf(text); };
	page.search = search;
}
