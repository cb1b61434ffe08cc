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
		search: "Code oder Name", searchButton: "Suchen", noMatch: "Nichts gefunden",
		type: "Art", dt: "Schwierigkeit/Gel\u00e4nde", owner: "Besitzer", statusLabel: "Zustand",
		foundOn: "Gefunden: ", hint: "Hinweis zeigen", noHint: "Kein Hinweis",
		parent: "Geh\u00f6rt zu", here: "Caches an dieser Stelle", track: "Track", route: "Route",
		loadFailed: "Die Cache-Liste konnte nicht geladen werden.",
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
		search: "Code or name", searchButton: "Search", noMatch: "No match",
		type: "Type", dt: "Difficulty/Terrain", owner: "Owner", statusLabel: "State",
		foundOn: "Found: ", hint: "Show hint", noHint: "No hint",
		parent: "Belongs to", here: "Caches at this spot", track: "Track", route: "Route",
		loadFailed: "The cache list could not be loaded.",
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

function sizeName(size, texts) {
	return texts.sizes[size] || size.charAt(0).toUpperCase() + size.substring(1);
}
