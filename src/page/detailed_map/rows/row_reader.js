// The row reader: the POI file's text, whole lines at a time, into features with what the map
// needs of each row. Takes the fields (rows/fields.js), the kinds (kinds.js) and the feature of
// a row (classes.RowFeature, rows/row_feature.js).

// Reads rows as the library's text format takes them: each line trimmed, "#" starts a
// comment, the first other line names the columns, a last line without a line end is left
// out; in a row the columns "lat" and "lon" (or "point", "lat,lon") place it, every other
// non-empty field is an attribute under its column's name, and a row that places nothing is
// no feature. The library's own reader copies every chunk, trims each line with two regular
// expressions and copies each row's attributes once more; this one takes only what the map
// needs of every row, and a row's attributes only when they are asked for. The text may come
// in pieces: `read` takes the whole lines of a piece and says where they end.
function RowReader(from, to) {
	this.from = from;
	this.to = to;
	this.columns = null;
	this.places = null;
	this.features = [];
	// one place for every row: the projection turns it in place
	this.xy = {x: 0, y: 0};
}

RowReader.prototype.addRow = function (line) {
	var fields = line.split("\t");
	var xy = this.xy;
	xy.x = xy.y = 0;
	var placed = false;
	var p = this.places;
	var a = null;
	if (p) {
		var lat = fieldAt(fields, p.lat);
		var lon = fieldAt(fields, p.lon);
		placed = lat !== undefined || lon !== undefined;
		xy.y = lat === undefined ? 0 : parseFloat(lat);
		xy.x = lon === undefined ? 0 : parseFloat(lon);
	} else {
		// the later of "point" and "lat"/"lon" wins, field by field
		for (var i = 0; i < fields.length; ++i) {
			var value = fields[i];
			var column = this.columns[i];
			if (value && column == "lat") {
				xy.y = parseFloat(value);
				placed = true;
			} else if (value && column == "lon") {
				xy.x = parseFloat(value);
				placed = true;
			} else if (value && column == "point") {
				var both = value.split(",");
				xy.y = parseFloat(both[0]);
				xy.x = parseFloat(both[1]);
				placed = true;
			}
		}
		a = rowAttributes(fields, this.columns);
	}
	if (!placed) {
		return;
	}
	var at = OpenLayers.Projection.transform(xy, this.from, this.to);
	var feature = new classes.RowFeature(new OpenLayers.Geometry.Point(at.x, at.y), line,
		this.columns);
	var glyph = String(fieldOf("glyph", fields, p, a) || "").toLowerCase();
	var child = CHILDREN.indexOf(glyph) >= 0;
	if (!child && CLASSES.indexOf(glyph) < 0) {
		glyph = "other";
	}
	var status = fieldOf("status", fields, p, a);
	var state = STATES.indexOf(status) >= 0 ? status : "available";
	var found = fieldOf("found", fields, p, a) == "yes";
	var solved = !child && fieldOf("corrected", fields, p, a) == "1";
	// What the map needs of every row, once, as it is read.
	feature.tramkel = {
		child: child, glyph: glyph, state: state, found: found, visible: true,
		code: given(fieldOf("code", fields, p, a)),
		name: given(fieldOf("name", fields, p, a)),
		difficulty: ratingOf(fieldOf("difficulty", fields, p, a)),
		terrain: ratingOf(fieldOf("terrain", fields, p, a)),
		size: given(fieldOf("size", fields, p, a)).toLowerCase(),
		parentCode: child ? given(fieldOf("parent", fields, p, a)) : "",
		// the newest log's kind, as the filters ask for it
		lastLog: child ? "" : given(fieldOf("lastlogs", fields, p, a)).split(",")[0],
		solved: solved,
		key: child ? "child|" + glyph : "cache|" + glyph + "|" + state + "|" + found + "|" + solved
	};
	if (glyph == "stage") {
		var stage = stageNumber(feature.tramkel.code, feature.tramkel.name);
		if (stage) {
			feature.tramkel.stage = stage;
			feature.tramkel.key += "|" + stage;
		}
	}
	if (a) {
		a.kind = child ? "child" : "cache";
		feature.attributes = a;
	}
	this.features.push(feature);
};

// Reads whole lines of `text` from `at` on until `stopAt` (a time) has passed; returns where
// the lines read end.
RowReader.prototype.read = function (text, at, stopAt) {
	for (var n = 1; ; ++n) {
		var end = text.indexOf("\n", at);
		if (end < 0) {
			return at;
		}
		var line = text.substring(at, end).trim();
		at = end + 1;
		if (line.charAt(0) == "#") {
			continue;
		}
		if (!this.columns) {
			this.columns = line.split("\t");
			this.places = columnPlaces(this.columns);
			continue;
		}
		this.addRow(line);
		if (n % 512 == 0 && Date.now() > stopAt) {
			return at;
		}
	}
};
