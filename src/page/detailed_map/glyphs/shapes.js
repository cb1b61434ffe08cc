// Glyphs: the shapes of caches and child waypoints as SVG path data, and the badges of a
// cache's state, painted onto a canvas context. What is painted where, and kept how, is the
// atlas's and the looks' concern. Takes nothing from the other modules.

// Cache glyphs on a 24 x 24 grid: shape and colour both tell the class, and so does the letter.
var CACHE_GLYPHS = {
	traditional: {colour: "#1f8a3a", path: "M12 2a10 10 0 1 0 0.01 0z", letter: "T"},
	multi: {colour: "#e07800", path: "M3 3h18v18h-18z", letter: "M"},
	mystery: {colour: "#1d5fc4", path: "M12 1l11 11l-11 11l-11-11z", letter: "?"},
	virtual: {colour: "#7a3fb5", path: "M12 1.5l11 20h-22z", letter: "V", letterY: 15.5},
	event: {colour: "#c62828", path: "M12 1l3.2 7 7.6 0.8-5.7 5.1 1.6 7.6-6.7-3.9-6.7 3.9 1.6-7.6" +
		"-5.7-5.1 7.6-0.8z", letter: "E", letterY: 13.5, small: true},
	lab: {colour: "#00838f", path: "M8.5 1.5h7v7l7 14h-21l7-14z", letter: "L", letterY: 16},
	other: {colour: "#5f5f5f", path: "M1.5 3h21l-10.5 19z", letter: "\u00b7", letterY: 10}
};
// Child glyphs on a 16 x 16 grid, smaller and paler than any cache.
var CHILD_GLYPHS = {
	parking: {colour: "#2d5fa8", path: "M1.5 1.5h13v13h-13z", letter: "P"},
	trailhead: {colour: "#7b5a2a", path: "M8 1l7 13.5h-14z", letter: "T", letterY: 10.5},
	stage: {colour: "#d9822b", path: "M8 1a7 7 0 1 0 0.01 0z", letter: "S"},
	final: {colour: "#1f8a3a", path: "M2 1.5h3v13h-3z M5 1.5h9l-2.5 3.5l2.5 3.5h-9z", letter: ""},
	reference: {colour: "#6d6d6d", path: "M8 0.5l7.5 7.5l-7.5 7.5l-7.5-7.5z", letter: "R"},
	waypoint: {colour: "#8a8a8a", path: "M8 2a6 6 0 1 0 0.01 0z", letter: "W"}
};

function newCanvas(w, h) {
	var canvas = document.createElement("canvas");
	canvas.width = w;
	canvas.height = h;
	return canvas;
}

function drawShape(ctx, glyph, centre) {
	ctx.save();
	var path = new Path2D(glyph.path);
	ctx.fillStyle = glyph.colour;
	ctx.fill(path);
	ctx.lineWidth = 1.6;
	ctx.strokeStyle = "#ffffff";
	ctx.stroke(path);
	ctx.lineWidth = 0.7;
	ctx.strokeStyle = "#202020";
	ctx.stroke(path);
	if (glyph.letter) {
		ctx.fillStyle = "#ffffff";
		ctx.font = "bold " + (centre < 10 ? 9 : glyph.small ? 8 : 11) + "px Helvetica,Arial,sans-serif";
		ctx.textAlign = "center";
		ctx.textBaseline = "middle";
		ctx.fillText(glyph.letter, centre, glyph.letterY || centre + 0.5);
	}
	ctx.restore();
}

// Badges sit on the glyph's corners, each with a shape of its own, so that they read without
// colour and none covers another: found top right (a tick), disabled bottom right (two
// bars), archived bottom left (a cross), corrected coordinates (a solved puzzle) top left (a
// cross-hair).
function drawBadge(ctx, kind, x, y) {
	ctx.save();
	ctx.translate(x, y);
	ctx.lineWidth = 1;
	ctx.strokeStyle = "#ffffff";
	if (kind == "found") {
		ctx.beginPath();
		ctx.arc(0, 0, 5.5, 0, Math.PI * 2);
		ctx.fillStyle = "#f2c200";
		ctx.fill();
		ctx.stroke();
		ctx.beginPath();
		ctx.moveTo(-2.8, 0.2);
		ctx.lineTo(-0.8, 2.4);
		ctx.lineTo(3, -2.4);
		ctx.lineWidth = 1.8;
		ctx.strokeStyle = "#202020";
		ctx.stroke();
	} else if (kind == "disabled") {
		ctx.fillStyle = "#ffffff";
		ctx.fillRect(-5.5, -5.5, 11, 11);
		ctx.strokeStyle = "#202020";
		ctx.strokeRect(-5.5, -5.5, 11, 11);
		ctx.fillStyle = "#202020";
		ctx.fillRect(-3, -3.5, 2, 7);
		ctx.fillRect(1, -3.5, 2, 7);
	} else if (kind == "solved") {
		ctx.beginPath();
		ctx.arc(0, 0, 5.5, 0, Math.PI * 2);
		ctx.fillStyle = "#ffffff";
		ctx.fill();
		ctx.strokeStyle = "#202020";
		ctx.stroke();
		ctx.beginPath();
		ctx.arc(0, 0, 2.4, 0, Math.PI * 2);
		ctx.moveTo(0, -4.5);
		ctx.lineTo(0, 4.5);
		ctx.moveTo(-4.5, 0);
		ctx.lineTo(4.5, 0);
		ctx.lineWidth = 1.3;
		ctx.strokeStyle = "#1d5fc4";
		ctx.stroke();
	} else {
		ctx.beginPath();
		ctx.arc(0, 0, 5.5, 0, Math.PI * 2);
		ctx.fillStyle = "#b00020";
		ctx.fill();
		ctx.stroke();
		ctx.beginPath();
		ctx.moveTo(-2.5, -2.5);
		ctx.lineTo(2.5, 2.5);
		ctx.moveTo(2.5, -2.5);
		ctx.lineTo(-2.5, 2.5);
		ctx.lineWidth = 1.8;
		ctx.strokeStyle = "#ffffff";
		ctx.stroke();
	}
	ctx.restore();
}
