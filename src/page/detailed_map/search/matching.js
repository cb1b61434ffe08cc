// What a search finds: every cache and child waypoint whose code, name or owner holds the
// searched text, letters compared without case and without their marks (an umlaut's a as a, a
// sharp s as ss), codes with or without their two-letter prefix, a cache also by the codes of
// its children.
// Needs nothing but the features' data (rows/joining.js) and their rows (rows/fields.js).

// Letters folded as a reader compares them: lower case, marks dropped, the letters that are
// two in other spellings written as two.
var FOLDED_LETTERS = {"\u00df": "ss", "\u00e6": "ae", "\u0153": "oe", "\u00f8": "o", "\u0142": "l",
	"\u0111": "d", "\u00fe": "th", "\u0131": "i"};
function folded(text) {
	var lower = String(text).toLowerCase();
	if (!/[^\x00-\x7f]/.test(lower)) {
		return lower;
	}
	return lower.normalize("NFD").replace(/[\u0300-\u036f]/g, "")
		.replace(/[\u00df\u00e6\u0153\u00f8\u0142\u0111\u00fe\u0131]/g, function (c) {
			return FOLDED_LETTERS[c];
		});
}

// A code's tail after its two-letter prefix (GC, OC, TC, a child's P1...), "" where it has none.
function codeTail(code) {
	return /^[a-z0-9]{2}[a-z0-9]{2,}$/.test(code) ? code.substring(2) : "";
}

// A row's owner, read from its line only now: the search needs it, the rows never did.
function ownerOf(feature) {
	var own = Object.getOwnPropertyDescriptor(feature, "attributes");
	if (own || !feature.tramkelColumns) {
		return given(feature.attributes.owner);
	}
	var place = feature.tramkelColumns.indexOf("owner");
	return place < 0 ? "" : given(feature.tramkelRow.split("\t")[place]);
}

// The folded texts of every feature, made once on the first search and not as the page opens.
function searchIndex(data) {
	var entries = new Array(data.all.length);
	for (var i = 0; i < data.all.length; ++i) {
		var feature = data.all[i];
		var t = feature.tramkel;
		entries[i] = {feature: feature, code: folded(t.code), name: folded(t.name),
			owner: t.child ? "" : folded(ownerOf(feature))};
	}
	return entries;
}

// How well an entry answers the searched text `wanted` (folded, its blanks collapsed): 0 for
// its very code (with or without a two-letter prefix on either side), 1 for a code that begins
// with it, 2 for a name with a word that does, 3 for a code or name that holds it, 4 for an
// owner that holds it; -1 for no match.
function matchRank(entry, wanted, wantedTail) {
	var code = entry.code;
	if (code && (code == wanted || code == wantedTail || codeTail(code) == wanted)) {
		return 0;
	}
	if (code && code.lastIndexOf(wanted, 0) == 0) {
		return 1;
	}
	var at = entry.name.indexOf(wanted);
	if (at == 0 || (at > 0 && /[^a-z0-9]/.test(entry.name.charAt(at - 1)))) {
		return 2;
	}
	if (at > 0 || code.indexOf(wanted) >= 0) {
		return 3;
	}
	return entry.owner.indexOf(wanted) >= 0 ? 4 : -1;
}

// Every match of `text` among `entries`, best first, each once: {feature, rank}. A child that
// matches brings its cache right after it, ranked as the child is, unless the cache matches
// better on its own. Within a rank, nearer first where `distanceOf` (a feature's metres from
// the user) is given, else in the file's order.
function findMatches(entries, text, distanceOf) {
	var wanted = folded(String(text).trim()).replace(/\s+/g, " ");
	if (!wanted) {
		return [];
	}
	var wantedTail = codeTail(wanted.replace(/ /g, ""));
	var best = new Map();
	var take = function (feature, rank, order) {
		var known = best.get(feature);
		if (!known || rank < known.rank) {
			best.set(feature, {feature: feature, rank: rank, order: known ? known.order : order});
		}
	};
	for (var i = 0; i < entries.length; ++i) {
		var rank = matchRank(entries[i], wanted, wantedTail);
		if (rank >= 0) {
			var feature = entries[i].feature;
			take(feature, rank, i);
			if (feature.tramkel.child && feature.tramkel.parent) {
				take(feature.tramkel.parent, rank, i + 0.5);
			}
		}
	}
	var matches = Array.from(best.values());
	if (distanceOf) {
		matches.forEach(function (m) { m.distance = distanceOf(m.feature); });
	}
	matches.sort(function (a, b) {
		return a.rank - b.rank || (distanceOf ? a.distance - b.distance : 0) || a.order - b.order;
	});
	return matches;
}
