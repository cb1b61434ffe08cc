// The filters: what the legend's boxes and ranges let through, by a cache's class, state, find,
// last log (a find or not), difficulty, terrain and size; a child waypoint by its kind, and with
// its cache. The rule (passes) needs nothing but the features' data; applying it takes the page's
// cache layer, its clusters' strategy and the panel's count (panel/panel.js), and tells
// page.filtersChanged (panel/filter_line.js). The filters' text for the address needs nothing but
// the filters. Takes the kinds (kinds.js).

// Every box ticked and every range whole: all caches show. Sizes are the file's text, kept where
// no name reaches an object's own properties.
function allFilters() {
	var filters = {classes: {}, children: true, states: {}, found: true, notFound: true,
		lastFind: true, lastNoFind: true, difficulty: [1, 5], terrain: [1, 5],
		sizes: Object.create(null)};
	CLASSES.forEach(function (k) { filters.classes[k] = true; });
	STATES.forEach(function (k) { filters.states[k] = true; });
	filters.childKinds = {};
	CHILDREN.forEach(function (k) { filters.childKinds[k] = true; });
	return filters;
}

// Whether a feature's data `t` passes `filters`. A range narrowed at either end leaves out a
// cache without that rating; a size shows unless its box was cleared.
function passes(t, filters) {
	if (t.child) {
		return filters.children && filters.childKinds[t.glyph] !== false &&
			(!t.parent || passes(t.parent.tramkel, filters));
	}
	if (!filters.classes[t.glyph] || !filters.states[t.state]) {
		return false;
	}
	if (t.found ? !filters.found : !filters.notFound) {
		return false;
	}
	// A cache without logs says nothing of its last one: neither box leaves it out.
	if (t.lastLog && (FIND_KINDS.indexOf(t.lastLog) >= 0 ? !filters.lastFind : !filters.lastNoFind)) {
		return false;
	}
	var ranges = [[filters.difficulty, t.difficulty], [filters.terrain, t.terrain]];
	for (var r = 0; r < ranges.length; ++r) {
		var range = ranges[r][0];
		var value = ranges[r][1];
		if (range[0] > 1 || range[1] < 5) {
			if (value === null || value < range[0] || value > range[1]) {
				return false;
			}
		}
	}
	return filters.sizes[t.size] !== false;
}

// The filters as a short text for the address, "" while every cache shows: the boxes cleared
// ("class:multi", "state:archived", "child:parking", "children", "found", "notfound",
// "size:micro", a size's name percent-encoded) and the narrowed ranges ("d:1.5-3", "t:1-2"), joined by ",".
function filtersText(filters) {
	var parts = [];
	CLASSES.forEach(function (k) {
		if (!filters.classes[k]) {
			parts.push("class:" + k);
		}
	});
	STATES.forEach(function (k) {
		if (!filters.states[k]) {
			parts.push("state:" + k);
		}
	});
	CHILDREN.forEach(function (k) {
		if (filters.childKinds[k] === false) {
			parts.push("child:" + k);
		}
	});
	[["children", filters.children], ["found", filters.found], ["notfound", filters.notFound],
		["lastfind", filters.lastFind], ["lastnofind", filters.lastNoFind]]
		.forEach(function (box) {
			if (!box[1]) {
				parts.push(box[0]);
			}
		});
	[["d", filters.difficulty], ["t", filters.terrain]].forEach(function (range) {
		if (range[1][0] > 1 || range[1][1] < 5) {
			parts.push(range[0] + ":" + range[1][0] + "-" + range[1][1]);
		}
	});
	Object.keys(filters.sizes).sort().forEach(function (size) {
		if (filters.sizes[size] === false) {
			parts.push("size:" + encodeURIComponent(size));
		}
	});
	return parts.join(",");
}

// The filters a text of filtersText asks for; what it does not know is left as it is in
// allFilters. A size's name comes from the address, outside text: it is kept in a table with
// no prototype, so that no name reaches an object's own properties.
function filtersOfText(text) {
	var filters = allFilters();
	var sizes = Object.create(null);
	String(text || "").split(",").forEach(function (part) {
		var colon = part.indexOf(":");
		var name = colon < 0 ? part : part.substring(0, colon);
		var value = colon < 0 ? "" : part.substring(colon + 1);
		if (name == "class" && CLASSES.indexOf(value) >= 0) {
			filters.classes[value] = false;
		} else if (name == "state" && STATES.indexOf(value) >= 0) {
			filters.states[value] = false;
		} else if (name == "child" && CHILDREN.indexOf(value) >= 0) {
			filters.childKinds[value] = false;
		} else if (part == "children" || part == "found") {
			filters[part] = false;
		} else if (part == "notfound") {
			filters.notFound = false;
		} else if (part == "lastfind") {
			filters.lastFind = false;
		} else if (part == "lastnofind") {
			filters.lastNoFind = false;
		} else if ((name == "d" || name == "t") && /^[1-5](\.5)?-[1-5](\.5)?$/.test(value)) {
			var ends = value.split("-").map(parseFloat);
			if (ends[0] <= ends[1]) {
				filters[name == "d" ? "difficulty" : "terrain"] = ends;
			}
		} else if (name == "size") {
			try {
				sizes[decodeURIComponent(value)] = false;
			} catch (e) {
				// a broken name is left out
			}
		}
	});
	filters.sizes = sizes;
	return filters;
}

// Marks each feature of the page visible or not, counts the caches shown and clusters anew.
function applyFilters(page) {
	var data = page.data;
	var filters = page.filters;
	var shown = 0;
	for (var i = 0; i < data.all.length; ++i) {
		var t = data.all[i].tramkel;
		t.visible = passes(t, filters);
		if (t.visible && !t.child) {
			++shown;
		}
	}
	page.panel.count.textContent = page.texts.shown(shown, data.caches.length);
	if (page.strategy.features && page.layer.map) {
		page.strategy.recluster(true);
	}
	if (page.filtersChanged) {
		page.filtersChanged(shown, data.caches.length);
	}
}
