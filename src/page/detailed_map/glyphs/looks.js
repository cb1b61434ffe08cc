// The looks: which glyph a cache, a child waypoint or a cluster shows, by its kind, state and
// selection, each painted once into the atlas. Takes the shapes and badges (glyphs/shapes.js)
// and glyphEntry (glyphs/atlas.js).

// A cache glyph with its badges, and a ring when it is the one whose popup is open.
function cacheGlyph(kind, state, found, selected, solved) {
	var key = ["cache", kind, state, found, selected, !!solved].join("|");
	return glyphEntry(key, 34, 34, function (ctx) {
		if (selected) {
			ctx.beginPath();
			ctx.arc(17, 17, 16, 0, Math.PI * 2);
			ctx.fillStyle = "rgba(255, 214, 0, 0.55)";
			ctx.fill();
		}
		ctx.translate(5, 5);
		// Paler when it cannot be found now; the badge says why, in a shape of its own.
		ctx.globalAlpha = state == "archived" ? 0.5 : state == "disabled" ? 0.75 : 1;
		drawShape(ctx, CACHE_GLYPHS[kind] || CACHE_GLYPHS.other, 12);
		ctx.globalAlpha = 1;
		if (found) {
			drawBadge(ctx, "found", 22, 2);
		}
		if (solved) {
			drawBadge(ctx, "solved", 2, 2);
		}
		if (state == "disabled") {
			drawBadge(ctx, "disabled", 22, 22);
		} else if (state == "archived") {
			drawBadge(ctx, "archived", 2, 22);
		}
	});
}

// A child's glyph; a stage's shows its number (`stage`) where it has one.
function childGlyph(kind, selected, stage) {
	return glyphEntry(["child", kind, selected, stage || ""].join("|"), 22, 22, function (ctx) {
		if (selected) {
			ctx.beginPath();
			ctx.arc(11, 11, 10.5, 0, Math.PI * 2);
			ctx.fillStyle = "rgba(255, 214, 0, 0.55)";
			ctx.fill();
		}
		ctx.translate(3, 3);
		var glyph = CHILD_GLYPHS[kind] || CHILD_GLYPHS.waypoint;
		drawShape(ctx, stage ? {colour: glyph.colour, path: glyph.path, letter: stage} : glyph, 8);
	});
}

function badgeGlyph(kind) {
	return glyphEntry("badge|" + kind, 14, 14, function (ctx) { drawBadge(ctx, kind, 7, 7); });
}

// The ring and disc of a cluster, by size and selection, painted once; each count is then
// only a copy and its number.
var clusterBacks = {};
function clusterBack(size, count, selected) {
	var key = size + "|" + selected;
	var back = clusterBacks[key];
	if (!back) {
		var ratio = glyphPixelRatio();
		back = clusterBacks[key] = newCanvas(Math.ceil(size * ratio), Math.ceil(size * ratio));
		var ctx = back.getContext("2d");
		ctx.scale(ratio, ratio);
		var r = size / 2;
		ctx.beginPath();
		ctx.arc(r, r, r - 1, 0, Math.PI * 2);
		ctx.fillStyle = count < 10 ? "rgba(120, 190, 90, 0.6)" :
			count < 100 ? "rgba(240, 190, 40, 0.6)" : "rgba(235, 120, 40, 0.6)";
		ctx.fill();
		ctx.beginPath();
		ctx.arc(r, r, r - 6, 0, Math.PI * 2);
		ctx.fillStyle = selected ? "#fff3b0" : "#ffffff";
		ctx.fill();
		ctx.lineWidth = 1;
		ctx.strokeStyle = "#404040";
		ctx.stroke();
	}
	return back;
}

function clusterGlyph(count, selected) {
	// the size alone tells the colour: both follow the count's number of digits
	var size = count < 10 ? 28 : count < 100 ? 34 : count < 1000 ? 40 : 46;
	return glyphEntry(["cluster", count, selected].join("|"), size, size, function (ctx) {
		var r = size / 2;
		ctx.drawImage(clusterBack(size, count, selected), 0, 0, size, size);
		ctx.fillStyle = "#202020";
		ctx.font = "bold " + (count < 1000 ? 12 : 11) + "px Helvetica,Arial,sans-serif";
		ctx.textAlign = "center";
		ctx.textBaseline = "middle";
		ctx.fillText(String(count), r, r + 0.5);
	});
}

// The glyph a feature shows, by its look: a cluster, a child or a cache with its state.
function glyphOf(feature, selected) {
	var t = feature.tramkel;
	if (t.cluster) {
		return clusterGlyph(t.count, selected);
	}
	return t.child ? childGlyph(t.glyph, selected, t.stage) :
		cacheGlyph(t.glyph, t.state, t.found, selected, t.solved);
}
