// What a single page carries packed: deflate streams in lines of base64, each line whole groups
// of four characters, so that it decodes on its own. The rows are unpacked as they are read, a
// line at a time, and reach the map as an answer of the POI file over HTTP would
// (carriedRows); a listing's block is unpacked when the listing is opened (listings.js). The
// browser's DecompressionStream does the unpacking. Takes nothing from the other modules.

function canUnpack() {
	return typeof DecompressionStream == "function" && typeof ReadableStream == "function" &&
		typeof Response == "function" && typeof atob == "function";
}

function base64Bytes(text) {
	var binary = atob(text);
	var bytes = new Uint8Array(binary.length);
	for (var i = 0; i < binary.length; ++i) {
		bytes[i] = binary.charCodeAt(i);
	}
	return bytes;
}

// Runs `task` in a task of its own, as soon as the page has had its turn, ahead of the parser's
// pass over the rest of the page where the browser can be told (the rows are what the map
// waits for), and without the few milliseconds a timer waits once timers nest.
var afterTurn = (function () {
	if (typeof scheduler == "object" && scheduler && typeof scheduler.postTask == "function") {
		return function (task) { scheduler.postTask(task, {priority: "user-blocking"}); };
	}
	if (typeof MessageChannel != "function") {
		return function (task) { setTimeout(task, 0); };
	}
	var channel = new MessageChannel();
	var tasks = [];
	channel.port1.onmessage = function () { tasks.shift()(); };
	return function (task) {
		tasks.push(task);
		channel.port2.postMessage(null);
	};
})();

// An answer whose body is the unpacked bytes of `lines`, decoded one line per read. Each line
// comes in a task of its own, as the pieces of a file over the network do: a reader that is
// never kept waiting would otherwise read every row before the page gets its next turn.
function unpacked(lines) {
	var next = 0;
	var cancelled = false;
	var packed = new ReadableStream({
		pull: function (controller) {
			return new Promise(function (resolve) {
				afterTurn(function () {
					// A reader that gave up (damaged text, say) wants no more.
					if (cancelled) {
						resolve();
						return;
					}
					while (next < lines.length) {
						var line = lines[next].replace(/\s+/g, "");
						lines[next++] = null; // read once: the text need not stay
						if (line) {
							controller.enqueue(base64Bytes(line));
							resolve();
							return;
						}
					}
					controller.close();
					resolve();
				});
			});
		},
		cancel: function () {
			cancelled = true;
			lines.length = 0;
		}
	}, {highWaterMark: 0});
	return new Response(packed.pipeThrough(new DecompressionStream("deflate")),
		{headers: {"Content-Type": "text/plain; charset=utf-8"}});
}

// The rows the page carries in the element `id`, as the answer to a request for the POI file;
// a refusal where the browser cannot unpack them, which the map reports as a file it could not
// have. The element goes once read: its text is the rows' size again.
function carriedRows(id) {
	var element = document.getElementById(id);
	if (!element || !canUnpack()) {
		return Promise.reject(new Error("The rows cannot be unpacked in this browser."));
	}
	var lines = element.textContent.split("\n");
	element.parentNode.removeChild(element);
	return Promise.resolve(unpacked(lines));
}
