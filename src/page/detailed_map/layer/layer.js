// The cache layer: a vector layer with the renderer (layer/renderer.js), the clusters'
// strategy (clusters/grid.js) and the style map (layer/style.js), drawn the cheap way for tens of
// thousands of features.

function cacheLayer(map, title, strategy, styleMap) {
	var layer = new OpenLayers.Layer.Vector(title, {
		// the library's canvas renderer, with the glyphs copied from their canvases
		renderers: [classes.Renderer],
		rendererOptions: {hitDetection: true},
		strategies: [strategy],
		styleMap: styleMap,
		displayInLayerSwitcher: true
	});
	// The canvas redraws every feature after each move anyway, so the layer's list of
	// features left undrawn only costs time: with tens of thousands it is most of a zoom.
	layer.drawFeature = function (feature, style) {
		if (!this.drawn) {
			return;
		}
		if (typeof style != "object") {
			style = feature.style || this.styleMap.createSymbolizer(feature, style || feature.renderIntent);
		}
		this.renderer.drawFeature(feature, style);
	};

	// Re-clustering before the layer draws at a new zoom saves drawing the old clusters once.
	layer.moveTo = function (bounds, zoomChanged, dragging) {
		if ((zoomChanged || !this.drawn) && strategy.features &&
			map.getResolution() != strategy.resolution) {
			strategy.recluster(false);
		}
		OpenLayers.Layer.Vector.prototype.moveTo.apply(this, arguments);
	};
	return layer;
}
