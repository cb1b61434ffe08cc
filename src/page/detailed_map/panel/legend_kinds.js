// What the legend lists: only the classes, kinds of child waypoints and sizes the file has, in
// the order a geocacher reads them (sizes from small to large, then the sizes that are none),
// whether any child has its line and whether any cache has a log. Needs nothing but the rows'
// data (rows/joining.js); takes the kinds (kinds.js).

var SIZE_ORDER = ["micro", "small", "regular", "large", "other", "virtual", "not chosen", "unknown"];

// `data` as prepare (rows/joining.js) gives it: with the classes and sizes of its caches.
function legendKinds(data) {
	var classes = data.classes;
	var sizes = data.sizes;
	var children = Object.create(null);
	var lines = false;
	data.children.forEach(function (f) {
		children[f.tramkel.glyph] = true;
		lines = lines || !!f.tramkel.link;
	});
	var known = function (list, present) { return list.filter(function (k) { return present[k]; }); };
	// sizes the page has no place for follow by name; a cache without a size comes last
	var others = Object.keys(sizes).filter(function (s) { return s && SIZE_ORDER.indexOf(s) < 0; }).sort();
	var ordered = known(SIZE_ORDER, sizes).concat(others, sizes[""] ? [""] : []);
	return {classes: known(CLASSES, classes), children: known(CHILDREN, children), sizes: ordered,
		lines: lines, lastLogs: !!data.lastLogs};
}
