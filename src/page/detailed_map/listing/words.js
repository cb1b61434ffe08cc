// The listing's own texts in both languages, the coordinates as geocachers write them, a type
// in the page's language and the character references a text may still hold. Takes formatDate
// and the legend's names (texts.js); nothing else.

var LISTING_TEXTS = {
	de: {
		listing: "Listing", coordinates: "Koordinaten", copy: "Kopieren", copied: "Kopiert",
		copyFailed: "Nicht kopiert", original: "Urspr\u00fcngliche Koordinaten",
		corrected: "Koordinaten korrigiert", attributes: "Attribute", yes: "ja", no: "nein",
		description: "Beschreibung", logs: "Logs", trackables: "Trackables",
		waypoints: "Zusatzwegpunkte", note: "Pers\u00f6nliche Notiz", favourites: "Favoriten",
		hidden: "Versteckt am", placedBy: "Gelegt von", lastLogs: "Letzte Logs",
		loading: "Listing wird geladen \u2026", none: "Zu diesem Cache enth\u00e4lt die Datei kein Listing.",
		failed: "Das Listing konnte nicht geladen werden: ", showOnMap: "Auf der Karte zeigen",
		tripTime: "Zeitaufwand", tripDistance: "Wegstrecke", otherCode: "Auch gelistet als",
		password: "Kennwort zum Loggen",
		hint: "Hinweis", lastFind: "Letztes Log ein Fund", lastNoFind: "Letztes Log kein Fund",
		logKinds: {found: "Gefunden", dnf: "Nicht gefunden", note: "Notiz",
			needsMaintenance: "Wartung n\u00f6tig", ownerMaintenance: "Wartung durch Besitzer",
			disable: "Deaktiviert", enable: "Aktiviert", archive: "Archiviert",
			publish: "Ver\u00f6ffentlicht", reviewer: "Reviewer-Notiz", attended: "Teilgenommen",
			willAttend: "Wird teilnehmen", webcam: "Webcam-Foto",
			updateCoordinates: "Koordinaten ge\u00e4ndert", other: "Anderes"}
	},
	en: {
		listing: "Listing", coordinates: "Coordinates", copy: "Copy", copied: "Copied",
		copyFailed: "Not copied", original: "Original coordinates",
		corrected: "Coordinates corrected", attributes: "Attributes", yes: "yes", no: "no",
		description: "Description", logs: "Logs", trackables: "Trackables",
		waypoints: "Additional waypoints", note: "Personal note", favourites: "Favourites",
		hidden: "Hidden", placedBy: "Placed by", lastLogs: "Last logs",
		loading: "Loading the listing \u2026", none: "The file holds no listing of this cache.",
		failed: "The listing could not be loaded: ", showOnMap: "Show on the map",
		tripTime: "Time needed", tripDistance: "Distance", otherCode: "Also listed as",
		password: "Log password",
		hint: "Hint", lastFind: "Last log a find", lastNoFind: "Last log not a find",
		logKinds: {found: "Found it", dnf: "Didn't find it", note: "Note",
			needsMaintenance: "Needs maintenance", ownerMaintenance: "Owner maintenance",
			disable: "Disabled", enable: "Enabled", archive: "Archived", publish: "Published",
			reviewer: "Reviewer note", attended: "Attended", willAttend: "Will attend",
			webcam: "Webcam photo", updateCoordinates: "Coordinates updated", other: "Other"}
	}
};

// One axis as degrees and decimal minutes to three places: "N 52\u00b0 31.234\u2032".
// Minutes that round up to 60 carry into the degrees.
function degreesMinutes(value, positive, negative, width) {
	var letter = value < 0 ? negative : positive;
	var thousandths = Math.round(Math.abs(value) * 60000);
	var degrees = Math.floor(thousandths / 60000);
	var rest = thousandths - degrees * 60000;
	var minutes = String(Math.floor(rest / 1000));
	var fraction = String(rest % 1000);
	var d = String(degrees);
	while (d.length < width) {
		d = "0" + d;
	}
	return letter + " " + d + "\u00b0 " + (minutes.length < 2 ? "0" : "") + minutes + "." +
		"000".substring(fraction.length) + fraction + "\u2032";
}

// A position as geocachers write it: "N 52\u00b0 31.234\u2032 E 013\u00b0 24.567\u2032".
function coordinatesText(lat, lon) {
	return degreesMinutes(lat, "N", "S", 2) + " " + degreesMinutes(lon, "E", "W", 3);
}

// A position in decimal degrees, to six places (about a decimetre).
function decimalText(lat, lon) {
	return lat.toFixed(6) + ", " + lon.toFixed(6);
}

// A file's type texts that say no more than the legend's name of that kind.
var PLAIN_TYPES = {
	traditional: ["traditional cache", "traditional"], multi: ["multi-cache", "multi cache",
		"multi"], mystery: ["unknown cache", "mystery cache", "unknown", "mystery"],
	virtual: ["virtual cache", "virtual"], event: ["event cache", "event"],
	lab: ["lab cache", "lab"], other: [], parking: ["parking area", "parking"],
	trailhead: ["trailhead"], stage: ["physical stage", "stage"],
	final: ["final location", "final"], reference: ["reference point"],
	waypoint: ["waypoint"]
};

// A type in the page's language, the legend's name, with the file's own text after it where
// that says more: "R\u00e4tsel" for "Unknown Cache", "Andere (Earthcache)", "Station (Question
// to Answer)".
function typeText(glyph, child, fileType, texts) {
	var name = (child ? texts.children : texts.classes)[glyph] || "";
	var own = String(fileType || "").trim();
	if (!own || !name) {
		return name || own;
	}
	var plain = (PLAIN_TYPES[glyph] || []).indexOf(own.toLowerCase()) >= 0;
	return plain || own.toLowerCase() == name.toLowerCase() ? name : name + " (" + own + ")";
}

// A date of a file (ISO 8601, maybe with a time) in the page's language; the text as it is
// where it is no such date.
function dateText(text, language) {
	var day = /^\s*(\d{4}-\d{2}-\d{2})/.exec(String(text || ""));
	return day ? formatDate(day[1], language) : String(text || "");
}

// Character references a text still holds where its writer encoded it twice ("nat&uuml;rlich"),
// as the browser reads each in an inert document; what is no reference stays as it is.
var referenceReader = null;
function decodeReferences(text) {
	text = String(text || "");
	if (text.indexOf("&") < 0) {
		return text;
	}
	return text.replace(/&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[A-Za-z][A-Za-z0-9]{1,31});/g,
		function (reference) {
			if (!referenceReader) {
				referenceReader = document.implementation.createHTMLDocument("")
					.createElement("textarea");
			}
			// the text between is only a reference: no markup can come of it
			referenceReader.innerHTML = reference;
			return referenceReader.value;
		});
}
