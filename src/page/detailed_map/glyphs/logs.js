// The glyphs of the kinds of log, small enough for a row of the last five in a popup: each has
// a shape and a mark of its own, so that they read without colour. Takes glyphEntry
// (glyphs/atlas.js).

// Shapes on a 14 x 14 grid.
var LOG_SHAPES = {
	circle: "M7 1a6 6 0 1 0 0.01 0z",
	square: "M1.5 1.5h11v11h-11z",
	diamond: "M7 0.5l6.5 6.5l-6.5 6.5l-6.5-6.5z",
	triangle: "M7 0.8l6.4 12h-12.8z",
	bubble: "M1 1.5h12v8.5h-7l-3.5 3v-3h-1.5z",
	hexagon: "M4 1h6l3.5 6l-3.5 6h-6l-3.5-6z",
	star: "M7 0.5l1.9 4.3 4.6 0.4-3.5 3 1.1 4.6-4.1-2.5-4.1 2.5 1.1-4.6-3.5-3 4.6-0.4z",
	pentagon: "M7 0.8l6.2 4.5-2.4 7.4h-7.6l-2.4-7.4z",
	camera: "M1 4h3l1.5-2h3l1.5 2h3v8h-12z"
};
var LOG_GLYPHS = {
	found: {shape: "circle", colour: "#e0a800", mark: "tick"},
	dnf: {shape: "square", colour: "#1d5fc4", mark: "?"},
	note: {shape: "bubble", colour: "#6d6d6d", mark: "i"},
	needsMaintenance: {shape: "triangle", colour: "#e07800", mark: "!", markY: 8.6},
	ownerMaintenance: {shape: "hexagon", colour: "#2e7d32", mark: "M"},
	disable: {shape: "square", colour: "#ffffff", mark: "bars"},
	enable: {shape: "circle", colour: "#2e7d32", mark: "play"},
	archive: {shape: "circle", colour: "#b00020", mark: "cross"},
	publish: {shape: "pentagon", colour: "#7a3fb5", mark: "P", markY: 7.8},
	reviewer: {shape: "diamond", colour: "#455a64", mark: "R"},
	attended: {shape: "star", colour: "#c62828", mark: "tick"},
	willAttend: {shape: "star", colour: "#ef9a9a", mark: "?"},
	webcam: {shape: "camera", colour: "#00838f", mark: "C", markY: 8},
	updateCoordinates: {shape: "diamond", colour: "#1565c0", mark: "cross-hair"},
	other: {shape: "circle", colour: "#9e9e9e", mark: "\u00b7"}
};

function drawLogMark(ctx, look) {
	var dark = look.colour == "#ffffff" || look.colour == "#e0a800" || look.colour == "#ef9a9a";
	var ink = dark ? "#202020" : "#ffffff";
	ctx.strokeStyle = ink;
	ctx.fillStyle = ink;
	ctx.lineWidth = 1.6;
	ctx.beginPath();
	if (look.mark == "tick") {
		ctx.moveTo(4, 7.2);
		ctx.lineTo(6.2, 9.4);
		ctx.lineTo(10, 4.8);
		ctx.stroke();
	} else if (look.mark == "cross") {
		ctx.moveTo(4.5, 4.5);
		ctx.lineTo(9.5, 9.5);
		ctx.moveTo(9.5, 4.5);
		ctx.lineTo(4.5, 9.5);
		ctx.stroke();
	} else if (look.mark == "bars") {
		ctx.fillRect(4.2, 3.8, 2, 6.4);
		ctx.fillRect(7.8, 3.8, 2, 6.4);
	} else if (look.mark == "play") {
		ctx.moveTo(5, 3.8);
		ctx.lineTo(10.2, 7);
		ctx.lineTo(5, 10.2);
		ctx.closePath();
		ctx.fill();
	} else if (look.mark == "cross-hair") {
		ctx.lineWidth = 1.2;
		ctx.arc(7, 7, 2.6, 0, Math.PI * 2);
		ctx.moveTo(7, 2.5);
		ctx.lineTo(7, 11.5);
		ctx.moveTo(2.5, 7);
		ctx.lineTo(11.5, 7);
		ctx.stroke();
	} else {
		ctx.font = "bold 9px Helvetica,Arial,sans-serif";
		ctx.textAlign = "center";
		ctx.textBaseline = "middle";
		ctx.fillText(look.mark, 7, look.markY || 7.5);
	}
}

function logGlyph(kind) {
	var look = LOG_GLYPHS[kind] || LOG_GLYPHS.other;
	return glyphEntry("log|" + (LOG_GLYPHS[kind] ? kind : "other"), 14, 14, function (ctx) {
		var path = new Path2D(LOG_SHAPES[look.shape]);
		ctx.fillStyle = look.colour;
		ctx.fill(path);
		ctx.lineWidth = 0.8;
		ctx.strokeStyle = "#202020";
		ctx.stroke(path);
		drawLogMark(ctx, look);
	});
}

// A log's glyph as an image, with its kind's name for those who cannot see it.
function logImage(kind, name) {
	var glyph = logGlyph(kind);
	var image = document.createElement("img");
	image.src = glyph.url();
	image.width = glyph.width;
	image.height = glyph.height;
	image.alt = name;
	image.title = name;
	image.className = "tramkelLogGlyph";
	image.setAttribute("data-kind", kind);
	return image;
}
