// The fields of a POI row: placeholders, ratings, a field by its column's place or name, and a
// row's attributes as OpenLayers' text format makes them. Takes nothing from the other modules.

// A placeholder keeps every field of a POI row non-empty; it stands for nothing.
function given(value) {
	return value !== undefined && value !== null && value !== "" && value !== "-" ? String(value) : "";
}

function ratingOf(text) {
	var value = parseFloat(given(text).replace(",", "."));
	return isNaN(value) ? null : value;
}

// The attributes of a row's fields, as the library's text format makes them: every non-empty
// field under its column's name but the columns that place it ("lat", "lon" or "point").
function rowAttributes(fields, columns) {
	var attributes = {};
	for (var i = 0; i < fields.length; ++i) {
		var column = columns[i];
		if (fields[i] && column != "lat" && column != "lon" && column != "point") {
			attributes[column] = fields[i];
		}
	}
	return attributes;
}

// Where each column stands, when a row's fields can be taken by their place: every column
// named once, and no "point" (where the text format lets the later of "point" and
// "lat"/"lon" win); null else.
function columnPlaces(columns) {
	var places = Object.create(null);
	for (var i = 0; i < columns.length; ++i) {
		if (columns[i] in places || columns[i] == "point") {
			return null;
		}
		places[columns[i]] = i;
	}
	return places;
}

// A field taken by its column's place; an empty one counts as none, as in the text format.
function fieldAt(fields, place) {
	return place === undefined ? undefined : fields[place] || undefined;
}

// A row's field by its column's name: from its attributes where they were made, else by its
// place.
function fieldOf(name, fields, places, attributes) {
	return attributes ? attributes[name] : fieldAt(fields, places[name]);
}


// A stage's number, where its name holds one ("Stage 3", "Station 2") or its code's prefix
// does (S3 of S3497WD, 03 of 03ABCDE); "" else. Numbers beyond two digits are no stage's.
function stageNumber(code, name) {
	var named = /(?:^|[^a-z])(?:stage|station|stufe|etappe)\s*#?\s*(\d{1,2})(?!\d)/i.exec(name);
	var coded = /^(?:s(\d)|(\d\d))[0-9a-z]{3,}$/i.exec(code);
	var n = named ? named[1] : coded ? coded[1] || coded[2] : "";
	return n ? String(parseInt(n, 10)) : "";
}
