// The caches' listings: the whole text of each cache (its logs, attributes, descriptions,
// trackables and the user's own notes), which is most of a geocaching file's bytes. The map
// never pays for them before one is opened: nothing is fetched or unpacked until the first load,
// and each load reads only what its listing needs. makeListings(options) gives the map
// {available, load(code)}: load resolves to the listing, or null where the file has none for
// that cache, and rejects with an Error where it cannot be had (no network, a refusal).
//
// Two files: the listings lie in a file of their own beside the POI file, one JSON object a
// line; a cache's row gives its line's place ("offset,length"), and a load asks for those bytes
// alone with a range request, as every web server answers them. A server that ignores the range
// sends the whole file: the load then reads it as it arrives and stops once the listing is in.
//
// Single file: the listings travel packed, in blocks of a few each (deflate, base64), each block
// in an element the browser does not run; a row gives its block and the place in the unpacked
// block ("block,offset,length"). A load unpacks that one block.
//
// Every text of a listing is the file's own, after XML decoding: plain text, never markup, but
// for the descriptions whose "html" is true, which only the sanitizer may turn into markup.
// Takes canUnpack and unpacked (packed.js).

/*
 * options.source: the listings file's address (relative to the page); "#id" where the page
 * carries the packed blocks, in the elements "id-0", "id-1"...; or null without listings.
 * options.reference(code): the listing column of that cache's row, or null/"" /"-" for none.
 * options.fetch, options.block(index): stand-ins for window.fetch and for the text of a block,
 * for tests; the page leaves them out. Unpacking is packed.js's.
 */
function makeListings(options) {
	var KINDS = ["found", "dnf", "note", "needsMaintenance", "ownerMaintenance", "disable",
		"enable", "archive", "publish", "reviewer", "attended", "willAttend", "webcam",
		"updateCoordinates", "other"];
	var source = options && options.source ? String(options.source) : null;
	var carried = source !== null && source.charAt(0) == "#";
	var fetchOf = options && options.fetch ? options.fetch :
		typeof fetch == "function" ? function (url, init) { return fetch(url, init); } : null;

	function failure(text) {
		return new Error(text);
	}

	function numbersOf(reference, count) {
		if (reference === null || reference === undefined) {
			return null;
		}
		var parts = String(reference).split(",");
		if (parts.length != count) {
			return null;
		}
		var numbers = [];
		for (var i = 0; i < parts.length; ++i) {
			if (!/^[0-9]+$/.test(parts[i])) {
				return null;
			}
			numbers.push(parseInt(parts[i], 10));
		}
		return numbers;
	}

	function decodeUtf8(bytes) {
		return new TextDecoder("utf-8").decode(bytes);
	}

	// ---- What a listing holds: the file's texts, with the shape the panel relies on ----

	function text(value) {
		return typeof value == "string" ? value : "";
	}

	function flag(value) {
		return value === true || value === false ? value : null;
	}

	function numberOrNull(value) {
		return typeof value == "number" && isFinite(value) ? value : null;
	}

	function description(value) {
		if (!value || typeof value != "object") {
			return null;
		}
		return {html: value.html === true, text: text(value.text)};
	}

	function listOf(value, make) {
		var list = [];
		if (Object.prototype.toString.call(value) == "[object Array]") {
			for (var i = 0; i < value.length; ++i) {
				if (value[i] && typeof value[i] == "object") {
					list.push(make(value[i]));
				}
			}
		}
		return list;
	}

	// Whatever a file holds, the panel gets every field of its kind: a text where a text
	// belongs, a list where a list does, so that nothing from a stranger reaches it in a shape
	// it does not expect.
	function listingOf(raw) {
		var original = raw.original && typeof raw.original == "object" &&
			numberOrNull(raw.original.lat) !== null && numberOrNull(raw.original.lon) !== null ?
			{lat: raw.original.lat, lon: raw.original.lon} : null;
		var oc = raw.opencaching && typeof raw.opencaching == "object" ? raw.opencaching : null;
		return {
			code: text(raw.code), name: text(raw.name), url: text(raw.url),
			type: text(raw.type), container: text(raw.container),
			difficulty: text(raw.difficulty), terrain: text(raw.terrain),
			owner: text(raw.owner), placedBy: text(raw.placedBy), hidden: text(raw.hidden),
			available: flag(raw.available), archived: flag(raw.archived),
			lat: numberOrNull(raw.lat), lon: numberOrNull(raw.lon), original: original,
			shortDescription: description(raw.shortDescription),
			longDescription: description(raw.longDescription),
			hint: text(raw.hint),
			attributes: listOf(raw.attributes, function (a) {
				return {id: text(a.id), text: text(a.text), applies: a.applies !== false};
			}),
			logs: listOf(raw.logs, function (l) {
				var kind = text(l.kind);
				return {kind: KINDS.indexOf(kind) >= 0 ? kind : "other", type: text(l.type),
					date: text(l.date), finder: text(l.finder), text: text(l.text),
					encoded: l.encoded === true};
			}),
			trackables: listOf(raw.trackables, function (t) {
				return {ref: text(t.ref), name: text(t.name)};
			}),
			note: text(raw.note),
			favourites: numberOrNull(raw.favourites),
			opencaching: oc ? {type: text(oc.type), size: text(oc.size),
				tripTime: text(oc.tripTime), tripDistance: text(oc.tripDistance),
				requiresPassword: text(oc.requiresPassword), otherCode: text(oc.otherCode)} : null
		};
	}

	function parsed(bytes, code) {
		var raw;
		try {
			raw = JSON.parse(decodeUtf8(bytes));
		} catch (e) {
			return null;
		}
		// A listing names its cache: bytes from another version of the file name another one.
		return raw && typeof raw == "object" && typeof raw.code == "string" &&
			raw.code.toUpperCase() === code.toUpperCase() ? listingOf(raw) : null;
	}

	// ---- Two files: a range of the listings file ----

	// The bytes [offset, offset + length) of a whole answer, read as it arrives; the rest is
	// not waited for.
	function slice(response, offset, length) {
		if (!response.body || !response.body.getReader) {
			return response.arrayBuffer().then(function (buffer) {
				return new Uint8Array(buffer, Math.min(offset, buffer.byteLength),
					Math.max(0, Math.min(length, buffer.byteLength - offset)));
			});
		}
		var reader = response.body.getReader();
		var out = new Uint8Array(length);
		var at = 0; // bytes of the answer passed
		var got = 0;
		function next() {
			return reader.read().then(function (step) {
				if (step.done) {
					return got == length ? out : null;
				}
				var chunk = step.value;
				var from = Math.max(0, offset - at);
				var to = Math.min(chunk.length, offset + length - at);
				if (to > from) {
					out.set(chunk.subarray(from, to), got);
					got += to - from;
				}
				at += chunk.length;
				if (got == length) {
					reader.cancel().catch(function () {});
					return out;
				}
				return next();
			});
		}
		return next();
	}

	function fromFile(code, numbers, reload) {
		if (!fetchOf) {
			return Promise.reject(failure("This browser cannot fetch the listing."));
		}
		var offset = numbers[0];
		var length = numbers[1];
		var init = {headers: {Range: "bytes=" + offset + "-" + (offset + length - 1)}};
		if (reload) {
			init.cache = "reload";
		}
		return fetchOf(source, init).then(function (response) {
			if (response.status == 206) {
				var range = /^bytes ([0-9]+)-/.exec(response.headers.get("Content-Range") || "");
				if (!range || parseInt(range[1], 10) != offset) {
					return null;
				}
				return response.arrayBuffer().then(function (buffer) {
					return buffer.byteLength >= length ? new Uint8Array(buffer, 0, length) : null;
				});
			}
			if (response.status == 200) {
				return slice(response, offset, length);
			}
			throw failure("The listing could not be loaded (HTTP " + response.status + ").");
		}).then(function (bytes) {
			var listing = bytes ? parsed(bytes, code) : null;
			if (listing) {
				return listing;
			}
			if (!reload) {
				// A listings file replaced by a later run while the page's rows are older, or an
				// older one from the browser's cache: asked again past the cache, it may match.
				return fromFile(code, numbers, true);
			}
			throw failure("The listing in the file does not belong to this map.");
		});
	}

	// ---- Single file: one packed block ----

	var lastBlock = null; // {index, promise}: neighbours are often opened one after another

	// The base64 text of block `index`: each block stands in an element of its own, so that
	// opening a listing copies that block's text alone.
	function blockText(index) {
		if (options.block) {
			return options.block(index);
		}
		var element = document.getElementById(source.substring(1) + "-" + index);
		return element ? element.textContent : null;
	}

	function fromBlocks(code, numbers) {
		if (!canUnpack()) {
			return Promise.reject(failure("This browser cannot unpack the listing."));
		}
		if (!lastBlock || lastBlock.index != numbers[0]) {
			var text = blockText(numbers[0]);
			if (text === null || text === undefined) {
				return Promise.reject(failure("The page carries no such listing."));
			}
			lastBlock = {index: numbers[0], promise: unpacked([String(text)]).arrayBuffer()
				.then(function (buffer) { return new Uint8Array(buffer); })};
			var held = lastBlock;
			held.promise.catch(function () {
				if (lastBlock === held) {
					lastBlock = null;
				}
			});
		}
		return lastBlock.promise.then(function (bytes) {
			var listing = numbers[1] + numbers[2] <= bytes.length ?
				parsed(bytes.subarray(numbers[1], numbers[1] + numbers[2]), code) : null;
			if (!listing) {
				throw failure("The page's listing is damaged.");
			}
			return listing;
		});
	}

	return {
		available: source !== null,
		load: function (code) {
			try {
				if (source === null) {
					return Promise.resolve(null);
				}
				var reference = options.reference ? options.reference(String(code)) : null;
				var numbers = numbersOf(reference, carried ? 3 : 2);
				if (!numbers) {
					return Promise.resolve(null);
				}
				return carried ? fromBlocks(String(code), numbers) :
					fromFile(String(code), numbers, false);
			} catch (e) {
				return Promise.reject(e instanceof Error ? e : failure(String(e)));
			}
		}
	};
}
