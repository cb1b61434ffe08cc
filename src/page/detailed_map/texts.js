// The page's own texts in both languages, and how numbers and dates are written in them.
// Takes nothing from the other modules.

var TEXTS = {
	de: {
		classes: {traditional: "Traditionell", multi: "Multi", mystery: "R\u00e4tsel",
			virtual: "Virtuell", event: "Event", lab: "Lab", other: "Andere"},
		children: {parking: "Parkplatz", trailhead: "Startpunkt", stage: "Station",
			final: "Final", reference: "Referenzpunkt", waypoint: "Wegpunkt"},
		childrenHeading: "Zusatzwegpunkte",
		status: {available: "verf\u00fcgbar", disabled: "deaktiviert", archived: "archiviert"},
		found: "gefunden", notFound: "nicht gefunden",
		legend: "Legende und Filter", close: "Schlie\u00dfen",
		types: "Arten", state: "Zustand", difficulty: "Schwierigkeit", terrain: "Gel\u00e4nde",
		size: "Gr\u00f6\u00dfe", sizeNone: "ohne Angabe", from: "von", to: "bis",
		showAll: "Alle zeigen", cluster: "Gruppe (Anzahl)",
		shown: function (n, all) { return number(n, "de") + " von " + number(all, "de") + " Caches"; },
		filtered: function (n, all) { return "Filter: " + number(n, "de") + " von " + number(all, "de"); },
		clearFilters: "Filter aufheben",
		zoomIn: "Hineinzoomen", zoomOut: "Herauszoomen", baseLayer: "Kartenart",
		mapLabel: "Karte (Pfeiltasten verschieben, + und \u2212 zoomen)",
		search: "Code oder Name", searchButton: "Suchen", noMatch: "Nichts gefunden",
		type: "Art", dt: "Schwierigkeit/Gel\u00e4nde", owner: "Besitzer", statusLabel: "Zustand",
		foundOn: "Gefunden: ", hint: "Hinweis zeigen", noHint: "Kein Hinweis",
		parent: "Geh\u00f6rt zu", here: "Caches an dieser Stelle", track: "Track", route: "Route",
		loadFailed: "Die Cache-Liste konnte nicht geladen werden.",
		searchResults: "Treffer der Suche", hiddenByFilters: "durch Filter verborgen",
		matches: function (n, listed) {
			return n == 1 ? "1 Treffer" : number(n, "de") + " Treffer" +
				(listed < n ? ", die ersten " + listed + " gezeigt" : "");
		},
		myPosition: "Mein Standort", positionWaiting: "Standort wird gesucht \u2026",
		positionRefused: "Der Browser gibt den Standort nicht her (nicht erlaubt).",
		positionInsecure: "Den Standort gibt der Browser nur Seiten \u00fcber https oder aus einer Datei.",
		positionUnavailable: "Der Standort ist nicht zu bestimmen.",
		fromHere: function (distance, point, degrees) {
			return distance + " Richtung " + point + " (" + degrees + "\u00b0) von meinem Standort";
		},
		compass: ["N", "NO", "O", "SO", "S", "SW", "W", "NW"],
		navigate: "Navigation (geo:)", appleMaps: "Apple Karten",
		farFromParent: function (distance) { return distance + " vom Cache entfernt"; },
		sizes: {micro: "Mikro", small: "Klein", regular: "Normal", large: "Gro\u00df",
			other: "Andere", virtual: "Virtuell", "not chosen": "Nicht gew\u00e4hlt",
			unknown: "Unbekannt"}
	},
	en: {
		classes: {traditional: "Traditional", multi: "Multi", mystery: "Mystery",
			virtual: "Virtual", event: "Event", lab: "Lab", other: "Other"},
		children: {parking: "Parking", trailhead: "Trailhead", stage: "Stage",
			final: "Final", reference: "Reference point", waypoint: "Waypoint"},
		childrenHeading: "Additional waypoints",
		status: {available: "available", disabled: "disabled", archived: "archived"},
		found: "found", notFound: "not found",
		legend: "Legend and filters", close: "Close",
		types: "Types", state: "State", difficulty: "Difficulty", terrain: "Terrain",
		size: "Size", sizeNone: "not given", from: "from", to: "to",
		showAll: "Show all", cluster: "Group (count)",
		shown: function (n, all) { return number(n, "en") + " of " + number(all, "en") + " caches"; },
		filtered: function (n, all) { return "Filtered: " + number(n, "en") + " of " + number(all, "en"); },
		clearFilters: "Clear filters",
		zoomIn: "Zoom in", zoomOut: "Zoom out", baseLayer: "Base map",
		mapLabel: "Map (arrow keys pan, + and \u2212 zoom)",
		search: "Code or name", searchButton: "Search", noMatch: "No match",
		type: "Type", dt: "Difficulty/Terrain", owner: "Owner", statusLabel: "State",
		foundOn: "Found: ", hint: "Show hint", noHint: "No hint",
		parent: "Belongs to", here: "Caches at this spot", track: "Track", route: "Route",
		loadFailed: "The cache list could not be loaded.",
		searchResults: "Search results", hiddenByFilters: "hidden by filters",
		matches: function (n, listed) {
			return n == 1 ? "1 match" : number(n, "en") + " matches" +
				(listed < n ? ", the first " + listed + " shown" : "");
		},
		myPosition: "My position", positionWaiting: "Finding your position \u2026",
		positionRefused: "The browser does not give your position (not allowed).",
		positionInsecure: "Browsers give a position only to pages over https or opened from a file.",
		positionUnavailable: "Your position cannot be found.",
		fromHere: function (distance, point, degrees) {
			return distance + " " + point + " (" + degrees + "\u00b0) from my position";
		},
		compass: ["N", "NE", "E", "SE", "S", "SW", "W", "NW"],
		navigate: "Navigate (geo:)", appleMaps: "Apple Maps",
		farFromParent: function (distance) { return distance + " from its cache"; },
		sizes: {}
	}
};

function number(n, language) {
	var text = String(n);
	var separator = language == "de" ? "." : ",";
	return text.replace(/\B(?=(\d{3})+(?!\d))/g, separator);
}

function formatDate(iso, language) {
	var m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(iso);
	if (!m) {
		return iso;
	}
	return language == "de" ? m[3] + "." + m[2] + "." + m[1] : m[2] + "/" + m[3] + "/" + m[1];
}

// A size's name; a size the page has no name for shows as the file gives it, even one named
// like an object's own property.
function sizeName(size, texts) {
	return (Object.prototype.hasOwnProperty.call(texts.sizes, size) && texts.sizes[size]) ||
		size.charAt(0).toUpperCase() + size.substring(1);
}
