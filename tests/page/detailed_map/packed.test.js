// The rows a single file carries packed, unpacked as the map reads an answer over HTTP: the same
// rows the POI file of two files holds, from pages tramkel-export writes.
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const childProcess = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const {loadModules} = require("./modules.js");

// The page the module reads, as each test sets it.
let currentDocument = null;
const browser = {Response, ReadableStream, DecompressionStream, TextDecoder, atob, setTimeout,
	scheduler: {postTask: (task) => new Promise((resolve) => setImmediate(() => resolve(task())))},
	document: {getElementById: (id) => currentDocument.getElementById(id)}};
const modules = loadModules(["packed.js"], ["carriedRows"], browser);
// A browser without DecompressionStream, as Safari before 16.4.
const older = loadModules(["packed.js"], ["carriedRows"], {...browser, DecompressionStream: undefined});

const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tramkel-packed-"));
test.after(() => fs.rmSync(folder, {recursive: true, force: true}));

// Enough caches, with names that do not repeat, for the packed rows to take several lines.
function writeGpx() {
	let gpx = "<?xml version=\"1.0\"?>\n<gpx xmlns:groundspeak=\"http://www.groundspeak.com/cache/1/0/1\">\n";
	for (let i = 0; i < 4000; ++i) {
		const name = `Cache ${(i * 7919).toString(36)} K\u00f6ln ${Math.sin(i).toFixed(12)}`;
		gpx += `<wpt lat="${(47 + i / 1e4).toFixed(5)}" lon="${(8 + Math.cos(i)).toFixed(6)}">` +
			`<name>GC${i.toString(36).toUpperCase()}</name><type>Geocache|Traditional Cache</type>` +
			`<groundspeak:cache><groundspeak:name>${name}</groundspeak:name></groundspeak:cache></wpt>\n`;
	}
	fs.writeFileSync(path.join(folder, "in.gpx"), `${gpx}</gpx>\n`);
}

function exportTo(sub, args) {
	fs.mkdirSync(path.join(folder, sub));
	childProcess.execFileSync(process.env.TRAMKEL_EXPORT, ["--dir", path.join(folder, sub),
		"--detailed", ...args, path.join(folder, "in.gpx")], {stdio: "pipe"});
	return path.join(folder, sub);
}

// The rows without their listing column, which names other places in the two kinds of page.
function withoutListing(rows) {
	return rows.split("\r\n").map((row) => row.split("\t").slice(0, -1).join("\t")).join("\r\n");
}

writeGpx();
const poi = fs.readFileSync(path.join(exportTo("two", []), "gpx.txt"), "utf8");
const page = fs.readFileSync(path.join(exportTo("single", ["--single-file"]), "gpx.html"), "utf8");
const packed = /<script type="application\/octet-stream" id="tramkel-rows">\r\n([^<]*)<\/script>/
	.exec(page)[1];

// The element as the page holds it, in a document of its own.
function documentWith(text) {
	const element = {textContent: text, removed: false};
	element.parentNode = {removeChild: (child) => { child.removed = true; }};
	return {element, document: {getElementById: (id) => (id == "tramkel-rows" ? element : null)}};
}

test("the carried rows unpack to the rows two files hold, read a line at a time", async () => {
	assert.ok(packed.split("\r\n").filter(Boolean).length > 1, "several lines");
	const {element, document} = documentWith(packed);
	currentDocument = document;
	{
		const response = await modules.carriedRows("tramkel-rows");
		assert.strictEqual(element.removed, true, "the page lets go of the packed text");
		assert.strictEqual(response.ok, true);
		assert.match(response.headers.get("Content-Type"), /charset=utf-8/);
		const reader = response.body.getReader();
		let pieces = 0;
		const bytes = [];
		for (let piece = await reader.read(); !piece.done; piece = await reader.read()) {
			++pieces;
			bytes.push(piece.value);
		}
		assert.ok(pieces > 1, "the rows arrive in pieces, as over HTTP");
		const rows = Buffer.concat(bytes).toString("utf8");
		assert.strictEqual(withoutListing(rows), withoutListing(poi));
		assert.match(rows, /K\u00f6ln/);
	}
});

test("where the page has no rows or the browser cannot unpack, the answer is a refusal",
	async () => {
		currentDocument = documentWith(packed).document;
		await assert.rejects(modules.carriedRows("elsewhere"), /cannot be unpacked/);
		await assert.rejects(older.carriedRows("tramkel-rows"), /cannot be unpacked/);
	});

test("damaged packed text fails the answer's body, not the page", async () => {
	currentDocument = documentWith("AAAA" + packed.substring(8)).document;
	const response = await modules.carriedRows("tramkel-rows");
	await assert.rejects(response.text(), Error);
});
