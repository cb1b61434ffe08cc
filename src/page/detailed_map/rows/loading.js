// Reading the POI file: a text that is there already, a web address read piece by piece while
// it arrives, or a file beside a page opened from disk; a few tens of milliseconds at a time, so
// that the page keeps answering in between. Takes RowReader (rows/row_reader.js).

// Reads all rows of a text that is there already, a few tens of milliseconds at a time, so
// that the page keeps answering in between.
var STEP_MS = 40;
function readRows(text, from, to, done) {
	var reader = new RowReader(from, to);
	var at = 0;
	function step() {
		var next = reader.read(text, at, Date.now() + STEP_MS);
		if (next > at && text.indexOf("\n", next) >= 0) {
			at = next;
			window.setTimeout(step, 0);
		} else {
			text = null;
			done(reader.features);
		}
	}
	// Even the first step waits: the page sets its view right after the map is made.
	window.setTimeout(step, 0);
}

// The charset a response names, as the browser's own request would decode it; UTF-8 else.
function decoderFor(contentType) {
	var named = /;\s*charset\s*=\s*"?([^";\s]+)/i.exec(contentType || "");
	try {
		return new TextDecoder(named ? named[1] : "utf-8");
	} catch (e) {
		return new TextDecoder("utf-8");
	}
}

// Reads the rows of a web address while they arrive, piece by piece: by the time the last
// byte is in, nearly all rows are features already. `done` gets the features, or null when
// the file could not be had (an empty answer counts as none: a file has its header row).
// `request`, where the page's head asked for the file already, is that answer to come.
function streamRows(address, request, from, to, done) {
	var reader = new RowReader(from, to);
	var decoder = null;
	var rest = "";
	var received = false;
	var finished = false;
	// Outside the chain of promises, so that a fault in showing the rows is the page's error
	// and not taken for a file that could not be had; yet before the browser paints a frame
	// in between, which costs a few tens of milliseconds on a slow machine.
	var later = window.queueMicrotask || function (task) { window.setTimeout(task, 0); };
	var finish = function (features) {
		if (!finished) {
			finished = true;
			later(function () { done(features); });
		}
	};
	(request || window.fetch(address)).then(function (response) {
		if (!response.ok || !response.body) {
			finish(null);
			return null;
		}
		decoder = decoderFor(response.headers.get("Content-Type"));
		var stream = response.body.getReader();
		var next = function (piece) {
			if (piece.done) {
				// a last line without a line end stays out, as the text format leaves it
				rest += decoder.decode();
				finish(received || rest ? reader.features : null);
				return null;
			}
			var text = rest + decoder.decode(piece.value, {stream: true});
			received = received || text.length > 0;
			var at = 0;
			// A large piece, as from a cache, still gives the page its turns.
			var more = function () {
				at = reader.read(text, at, Date.now() + STEP_MS);
				if (text.indexOf("\n", at) >= 0) {
					return new Promise(function (resolve) { window.setTimeout(resolve, 0); }).then(more);
				}
				rest = text.substring(at);
				return stream.read().then(next);
			};
			return more();
		};
		return stream.read().then(next);
	}).catch(function () {
		finish(null);
	});
}

// Asks for the POI file, unless the page's head did (`request`), and reads its rows; `done`
// gets the features, or null when the file could not be had. Over HTTP the rows are read as
// they arrive; from disk, where a browser lets a page read a file beside it at all, only its
// own request does, with a status of 0.
function requestRows(address, request, from, to, done) {
	if (request || (window.fetch && window.TextDecoder && window.ReadableStream &&
		/^https?:$/.test(window.location.protocol))) {
		streamRows(address, request, from, to, done);
		return;
	}
	var asked = new XMLHttpRequest();
	asked.onload = function () {
		// A file always has its header row; an empty answer is a refusal too.
		var ok = (asked.status == 0 || (asked.status >= 200 && asked.status < 300)) &&
			asked.responseText;
		if (ok) {
			readRows(asked.responseText, from, to, done);
		} else {
			done(null);
		}
	};
	asked.onerror = function () { done(null); };
	asked.open("GET", address);
	asked.send();
}
