// The renderer: OpenLayers' canvas renderer, with each glyph copied from its atlas at once
// (the library's own loads an image per feature and per redraw and draws it whenever it
// arrives), and only the glyphs in or near the view kept for drawing. Takes glyphCache
// (glyphs/atlas.js); defined by defineClasses (layer/classes.js).

function defineRenderer() {
	return OpenLayers.Class(OpenLayers.Renderer.Canvas, {
		drawFeature: function (feature, style) {
			var geometry = feature.geometry;
			if (!geometry || geometry.CLASS_NAME != "OpenLayers.Geometry.Point") {
				return OpenLayers.Renderer.Canvas.prototype.drawFeature.apply(this, arguments);
			}
			style = style || feature.style;
			// Symbolizers are shared per look (see the style map), so is their full form.
			var full = style.tramkelFull || (style.tramkelFull = this.applyDefaultSymbolizer(style));
			var extent = this.extent;
			// Glyphs a little outside the view still reach into it.
			var margin = 24 * this.getResolution();
			var rendered = full.display !== "none" &&
				geometry.x >= extent.left - margin && geometry.x <= extent.right + margin &&
				geometry.y >= extent.bottom - margin && geometry.y <= extent.top + margin;
			if (rendered) {
				this.features[feature.id] = [feature, full];
			} else {
				delete this.features[feature.id];
			}
			this.pendingRedraw = true;
			if (!this.locked) {
				this.redraw();
				this.pendingRedraw = false;
			}
			return rendered;
		},
		drawExternalGraphic: function (geometry, style, featureId) {
			var entry = glyphCache[style.externalGraphic];
			if (!entry) {
				return OpenLayers.Renderer.Canvas.prototype.drawExternalGraphic.apply(this, arguments);
			}
			var xy = this.getLocalXY(geometry);
			if (isNaN(xy[0]) || isNaN(xy[1])) {
				return;
			}
			var x = (xy[0] - entry.width / 2) | 0;
			var y = (xy[1] - entry.height / 2) | 0;
			this.canvas.globalAlpha = 1;
			this.canvas.drawImage(entry.canvas, entry.x, entry.y, entry.width, entry.height,
				x, y, entry.width, entry.height);
			if (this.hitDetection) {
				this.setHitContextStyle("fill", featureId);
				this.hitContext.fillRect(x + 4, y + 4, entry.width - 8, entry.height - 8);
			}
		},
		CLASS_NAME: "OpenLayers.Renderer.Canvas"
	});
}
