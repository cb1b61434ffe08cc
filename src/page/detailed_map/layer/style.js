// The cache layer's style map (cacheStyleMap): symbolizers by look, where the rules pick the
// kind and the context the glyph. Evaluating them once per look instead of once per feature and
// redraw keeps pans cheap. Takes glyphOf (glyphs/looks.js).

function styleFor(selected) {
	var context = {
		graphic: function (feature) { return glyphOf(feature, selected).name; },
		width: function (feature) { return glyphOf(feature, selected).width; },
		height: function (feature) { return glyphOf(feature, selected).height; }
	};
	var glyph = {externalGraphic: "${graphic}", graphicWidth: "${width}",
		graphicHeight: "${height}", cursor: "pointer"};
	var kind = function (value) {
		return new OpenLayers.Filter.Comparison({type: "==", property: "kind", value: value});
	};
	return new OpenLayers.Style({}, {context: context, rules: [
		new OpenLayers.Rule({filter: kind("cluster"), symbolizer: glyph}),
		new OpenLayers.Rule({filter: kind("cache"), symbolizer: glyph}),
		new OpenLayers.Rule({filter: kind("child"), symbolizer: glyph}),
		new OpenLayers.Rule({filter: kind("line"), symbolizer: {strokeColor: "#303030",
			strokeOpacity: 0.7, strokeWidth: 1.5}})
	]});
}

// The style map of one cache layer, which keeps each look's symbolizer once made, and on the
// feature itself.
function cacheStyleMap() {
	var styleMap = new OpenLayers.StyleMap({"default": styleFor(false), "select": styleFor(true)});
	var createSymbolizer = styleMap.createSymbolizer;
	var symbolizers = {};
	styleMap.createSymbolizer = function (feature, intent) {
		var t = feature.tramkel;
		var selected = intent == "select";
		// as the library's own does: a redraw after a move draws the feature as last asked
		feature.renderIntent = selected ? "select" : "default";
		var known = selected ? t.selectStyle : t.defaultStyle;
		if (known) {
			return known;
		}
		var key = (intent || "default") + "|" + t.key;
		var style = symbolizers[key] || (symbolizers[key] = createSymbolizer.call(this, feature, intent));
		if (selected) {
			t.selectStyle = style;
		} else if (!intent || intent == "default") {
			t.defaultStyle = style;
		}
		return style;
	};
	return styleMap;
}
