// The map's classes on OpenLayers, defined on the first call, once the library is there: the
// feature of a row (rows/row_feature.js), the renderer (layer/renderer.js) and the clusters
// (clusters/grid.js). Other modules reach them as `classes` once tramkelDetailedMap has run.

var classes = null;

function defineClasses() {
	if (classes) {
		return classes;
	}
	classes = {};
	// The library names every feature and geometry by a prefix and a running number, and
	// makes the prefix anew with a regular expression each time: two of them per row were a
	// tenth of reading 50,000 rows. The same names, the prefix made once.
	var prefixes = {};
	OpenLayers.Util.createUniqueID = function (prefix) {
		var start = prefix == null ? "id_" : prefixes[prefix] ||
			(prefixes[prefix] = prefix.replace(OpenLayers.Util.dotless, "_"));
		OpenLayers.Util.lastSeqID += 1;
		return start + OpenLayers.Util.lastSeqID;
	};
	classes.RowFeature = defineRowFeature();
	classes.Renderer = defineRenderer();
	classes.Cluster = defineCluster();
	return classes;
}
