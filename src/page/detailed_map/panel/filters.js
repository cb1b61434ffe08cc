// The filters: what the legend's boxes and ranges let through, by a cache's class, state, find,
// last log (a find or not), difficulty, terrain and size; a child waypoint shows with its cache. The rule (passes) needs
// nothing but the features' data; applying it takes the page's cache layer, its clusters'
// strategy and the panel's count (panel/panel.js). Takes the kinds (kinds.js).

// Every box ticked and every range whole: all caches show. Sizes are the file's text, kept where
// no name reaches an object's own properties.
function allFilters() {
	var filters = {classes: {}, children: true, states: {}, found: true, notFound: true,
		lastFind: true, lastNoFind: true, difficulty: [1, 5], terrain: [1, 5],
		sizes: Object.create(null)};
	CLASSES.forEach(function (k) { filters.classes[k] = true; });
	STATES.forEach(function (k) { filters.states[k] = true; });
	return filters;
}

// Whether a feature's data `t` passes `filters`. A range narrowed at either end leaves out a
// cache without that rating; a size shows unless its box was cleared.
function passes(t, filters) {
	if (t.child) {
		return filters.children && (!t.parent || passes(t.parent.tramkel, filters));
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
}
