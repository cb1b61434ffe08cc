// The shared atlases, from which the renderer copies each glyph and the legend and popups take
// their images. Takes newCanvas (glyphs/shapes.js).

var glyphCache = {};

// Glyphs are kept by a name of their look, which the symbolizers carry as their graphic;
// only the legend and the popups need a real image address, made when first asked for.
// They are painted side by side on a few large canvases: a zoom step brings dozens of new
// cluster counts, and a canvas of its own for each cost more than drawing them.
var ATLAS_SIZE = 1024;
var GLYPH_GAP = 2;
var atlas = null;

// Glyphs are painted at the screen's pixel ratio, as the map's canvas is sized by it (see
// layer/renderer.js): a phone's three device pixels per CSS pixel show them as sharp as the text
// beside them. The ratio is taken once, so that every glyph of a page has the same.
var glyphRatio = null;

function glyphPixelRatio() {
	if (glyphRatio === null) {
		var ratio = window.devicePixelRatio || 1;
		glyphRatio = ratio > 1 ? Math.min(ratio, 4) : 1;
	}
	return glyphRatio;
}

// A place on an atlas for a glyph `width` by `height` device pixels.
function atlasPlace(width, height) {
	if (atlas && atlas.x + width > ATLAS_SIZE) {
		atlas.x = 0;
		atlas.y += atlas.row + GLYPH_GAP;
		atlas.row = 0;
	}
	if (!atlas || atlas.y + height > ATLAS_SIZE) {
		var canvas = newCanvas(ATLAS_SIZE, ATLAS_SIZE);
		atlas = {canvas: canvas, context: canvas.getContext("2d"), x: 0, y: 0, row: 0};
	}
	var place = {canvas: atlas.canvas, context: atlas.context, x: atlas.x, y: atlas.y};
	atlas.x += width + GLYPH_GAP;
	atlas.row = Math.max(atlas.row, height);
	return place;
}

// The glyph of `key`, `width` by `height` CSS pixels, painted by `paint` in CSS pixels. Its
// entry gives its place on the atlas in device pixels (x, y, pixelWidth, pixelHeight).
function glyphEntry(key, width, height, paint) {
	var name = "tramkel-glyph:" + key;
	var entry = glyphCache[name];
	if (!entry) {
		var ratio = glyphPixelRatio();
		var pixelWidth = Math.ceil(width * ratio);
		var pixelHeight = Math.ceil(height * ratio);
		var place = atlasPlace(pixelWidth, pixelHeight);
		var ctx = place.context;
		ctx.save();
		ctx.beginPath();
		ctx.rect(place.x, place.y, pixelWidth, pixelHeight);
		ctx.clip();
		ctx.translate(place.x, place.y);
		ctx.scale(ratio, ratio);
		paint(ctx);
		ctx.restore();
		entry = glyphCache[name] = {canvas: place.canvas, x: place.x, y: place.y, name: name,
			width: width, height: height, pixelWidth: pixelWidth, pixelHeight: pixelHeight,
			ratio: ratio, address: null, url: function () {
				if (!this.address) {
					var own = newCanvas(this.pixelWidth, this.pixelHeight);
					own.getContext("2d").drawImage(this.canvas, this.x, this.y, this.pixelWidth,
						this.pixelHeight, 0, 0, this.pixelWidth, this.pixelHeight);
					this.address = own.toDataURL();
				}
				return this.address;
			}};
	}
	return entry;
}
