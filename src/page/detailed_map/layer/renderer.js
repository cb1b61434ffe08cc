// The renderer: OpenLayers' canvas renderer, with each glyph copied from its atlas at once
// (the library's own loads an image per feature and per redraw and draws it whenever it
// arrives), and only the glyphs in or near the view kept for drawing. Takes glyphCache and
// glyphPixelRatio (glyphs/atlas.js); defined by defineClasses (layer/classes.js).

function defineRenderer() {
	return OpenLayers.Class(OpenLayers.Renderer.Canvas, {
		// The canvas has a pixel per device pixel, drawn on in CSS pixels: the library sizes it
		// by CSS pixels, which a phone scales up threefold and blurs. The canvas of hit
		// detection stays at CSS pixels, where the events find their features.
		setSize: function (size) {
			OpenLayers.Renderer.Canvas.prototype.setSize.apply(this, arguments);
			var ratio = glyphPixelRatio();
			if (ratio != 1) {
				this.root.width = Math.round(size.w * ratio);
				this.root.height = Math.round(size.h * ratio);
				this.canvas.setTransform(ratio, 0, 0, ratio, 0, 0);
			}
		},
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
			// Copied pixel for pixel onto whole device pixels, so that nothing is resampled.
			var ratio = entry.ratio;
			var left = Math.round(xy[0] * ratio - entry.pixelWidth / 2) / ratio;
			var top = Math.round(xy[1] * ratio - entry.pixelHeight / 2) / ratio;
			this.canvas.globalAlpha = 1;
			this.canvas.drawImage(entry.canvas, entry.x, entry.y, entry.pixelWidth, entry.pixelHeight,
				left, top, entry.pixelWidth / ratio, entry.pixelHeight / ratio);
			if (this.hitDetection) {
				this.setHitContextStyle("fill", featureId);
				this.hitContext.fillRect(x + 4, y + 4, entry.width - 8, entry.height - 8);
			}
		},
		CLASS_NAME: "OpenLayers.Renderer.Canvas"
	});
}
