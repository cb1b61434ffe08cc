// The listings module against what tramkel-export writes: the file beside two files, read by
// range over HTTP from servers as web spaces answer (with ranges, without, refusing), and the
// packed blocks a single file carries.
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const childProcess = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");

const {loadModules} = require("./modules.js");

// What the modules take from the browser; Chromium's scheduler on Node's own loop.
const browser = {fetch, Response, ReadableStream, DecompressionStream, TextDecoder, atob, setTimeout,
	scheduler: {postTask: (task) => new Promise((resolve) => setImmediate(() => resolve(task())))}};
const {makeListings} = loadModules(["packed.js", "listings.js"], ["makeListings"], browser);
const tramkelListings = makeListings;
// A listing made in the modules' own context, as plain data of this one.
const plain = (value) => JSON.parse(JSON.stringify(value));

const exporter = process.env.TRAMKEL_EXPORT;
const input = path.join(__dirname, "../../app/golden/detailed_listings/input.gpx");

function exportTo(folder, args) {
	childProcess.execFileSync(exporter, ["--dir", folder, "--lang", "en", "--detailed", ...args,
		input], {stdio: "pipe"});
}

// The listing column of each cache's row, by its code.
function referencesOf(rows) {
	const lines = rows.split(/\r?\n/).filter((line) => line !== "");
	const columns = lines[0].split("\t");
	const code = columns.indexOf("code");
	const listing = columns.indexOf("listing");
	const references = new Map();
	for (const line of lines.slice(1)) {
		const fields = line.split("\t");
		references.set(fields[code], fields[listing]);
	}
	return references;
}

const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tramkel-listings-"));
exportTo(folder, []);
const listingFile = fs.readFileSync(path.join(folder, "gpx.txt.listings.json"));
const expected = new Map(listingFile.toString("utf8").split("\r\n").filter(Boolean)
	.map((line) => JSON.parse(line)).map((listing) => [listing.code, listing]));
const references = referencesOf(fs.readFileSync(path.join(folder, "gpx.txt"), "utf8"));

const singleFolder = fs.mkdtempSync(path.join(os.tmpdir(), "tramkel-listings-single-"));
exportTo(singleFolder, ["--single-file"]);
const page = fs.readFileSync(path.join(singleFolder, "gpx.html"), "utf8");
// The packed blocks the page carries, each in an element of its own, and its packed rows.
const blocks = [...page.matchAll(
	/<script type="application\/octet-stream" id="tramkel-listings-(\d+)">([^<]*)<\/script>/g)]
	.map((match, i) => {
		assert.strictEqual(Number(match[1]), i);
		return match[2];
	});
const packedRows = /<script type="application\/octet-stream" id="tramkel-rows">\r\n([^<]*)<\/script>/
	.exec(page)[1];
const singleReferences = referencesOf(zlib.inflateSync(Buffer.from(packedRows.replace(/\s/g, ""),
	"base64")).toString("utf8"));

test.after(() => {
	fs.rmSync(folder, {recursive: true, force: true});
	fs.rmSync(singleFolder, {recursive: true, force: true});
});

// A web space's file server: ranges as Apache and nginx answer them, or none at all (as some
// small servers), or a refusal; every request is recorded.
function serve(mode, body) {
	const requests = [];
	const server = http.createServer((request, response) => {
		requests.push({url: request.url, range: request.headers.range || null,
			cache: request.headers["cache-control"] || null});
		if (mode == "refuse" || request.url != "/gpx.txt.listings.json") {
			response.writeHead(404);
			response.end("not found");
			return;
		}
		const range = /^bytes=(\d+)-(\d+)$/.exec(request.headers.range || "");
		if (mode == "ranges" && range) {
			const from = Number(range[1]);
			const to = Math.min(Number(range[2]), body.length - 1);
			response.writeHead(206, {"Content-Range": `bytes ${from}-${to}/${body.length}`,
				"Content-Length": to - from + 1});
			response.end(body.subarray(from, to + 1));
			return;
		}
		// The whole file, in small pieces, as a large file arrives.
		response.writeHead(200, {"Content-Length": body.length});
		let at = 0;
		const more = () => {
			if (at >= body.length) {
				response.end();
				return;
			}
			response.write(body.subarray(at, at + 97), () => setImmediate(more));
			at += 97;
		};
		more();
	});
	return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({
		requests,
		url: `http://127.0.0.1:${server.address().port}/gpx.txt.listings.json`,
		close: () => new Promise((done) => {
			server.closeAllConnections();
			server.close(done);
		})
	})));
}

function listingsFrom(url, refs = references, fetchFn = fetch) {
	return tramkelListings({source: url, reference: (code) => refs.get(code) || null,
		fetch: fetchFn});
}

test("over HTTP, each listing is the file's own, read by its range or from the whole file",
	async () => {
		assert.ok(expected.size >= 3, "the input has several listings");
		for (const mode of ["ranges", "whole"]) {
			const server = await serve(mode, listingFile);
			try {
				const listings = listingsFrom(server.url);
				assert.strictEqual(listings.available, true);
				for (const [code, listing] of expected) {
					assert.deepStrictEqual(plain(await listings.load(code)), listing, `${mode}: ${code}`);
				}
				assert.strictEqual(server.requests.length, expected.size,
					"one request per listing");
				if (mode == "ranges") {
					const [offset, length] = references.get("GC22222").split(",").map(Number);
					assert.strictEqual(server.requests.at(-1).range,
						`bytes=${offset}-${offset + length - 1}`);
				}
			} finally {
				await server.close();
			}
		}
	});

test("the listing holds what the contract names: newest log first, kinds, original position",
	async () => {
		const server = await serve("ranges", listingFile);
		try {
			const listing = await listingsFrom(server.url).load("GC11111");
			assert.deepStrictEqual(plain(listing.logs.map((log) => log.kind)),
				["found", "note", "dnf", "publish", "ownerMaintenance"]);
			assert.deepStrictEqual(plain(listing.original), {lat: 52.5, lon: 13.4});
			assert.strictEqual(listing.lat, 52.52);
			assert.deepStrictEqual(plain(listing.longDescription),
				{html: false, text: "Line one\nLine \"two\"\ttab\\back"});
			assert.strictEqual(listing.logs[2].encoded, true);
			assert.strictEqual(listing.favourites, 42);
			assert.deepStrictEqual(plain(listing.trackables), [{ref: "TB123", name: "Travelling <bug>"}]);
		} finally {
			await server.close();
		}
	});

test("nothing is asked for before the first load, and a cache without a listing is null",
	async () => {
		let requests = 0;
		const counting = (...args) => {
			++requests;
			return fetch(...args);
		};
		const server = await serve("ranges", listingFile);
		try {
			const listings = listingsFrom(server.url, references, counting);
			assert.strictEqual(requests, 0);
			assert.strictEqual(await listings.load("PK11111"), null, "a child waypoint");
			assert.strictEqual(await listings.load("GC00000"), null, "no such cache");
			assert.strictEqual(requests, 0);
			assert.strictEqual((await listings.load("OC1234")).code, "OC1234");
			assert.strictEqual(requests, 1);
		} finally {
			await server.close();
		}
		const none = tramkelListings({source: null, reference: () => "0,10"});
		assert.strictEqual(none.available, false);
		assert.strictEqual(await none.load("GC11111"), null);
	});

test("a listing that cannot be had rejects with an Error", async () => {
	const refusing = await serve("refuse", listingFile);
	await assert.rejects(listingsFrom(refusing.url).load("GC11111"), /HTTP 404/);
	await refusing.close();
	// the server is gone: no network
	await assert.rejects(listingsFrom(refusing.url).load("GC11111"), Error);
});

test("rows of another run are caught, asked again past the cache, then refused", async () => {
	const server = await serve("ranges", listingFile);
	try {
		// GC11111's row pointing at the line of OC1234, as after a run that changed the file
		const stale = new Map(references);
		stale.set("GC11111", references.get("OC1234"));
		await assert.rejects(listingsFrom(server.url, stale).load("GC11111"),
			/does not belong to this map/);
		assert.deepStrictEqual(server.requests.map((request) => request.cache),
			[null, "no-cache"]);
	} finally {
		await server.close();
	}
});

test("a single file's listings unpack from their block, one block at a time", async () => {
	const reads = [];
	const listings = tramkelListings({source: "#tramkel-listings",
		reference: (code) => singleReferences.get(code) || null,
		block: (index) => {
			reads.push(index);
			return blocks[index];
		}});
	assert.strictEqual(listings.available, true);
	assert.deepStrictEqual(reads, []);
	for (const [code, listing] of expected) {
		assert.match(singleReferences.get(code), /^\d+,\d+,\d+$/);
		assert.deepStrictEqual(plain(await listings.load(code)), listing, code);
	}
	assert.deepStrictEqual(reads, [0], "one block, read once for its listings");
	assert.strictEqual(await listings.load("PK11111"), null);

	// Several blocks, as a larger file has: each reference finds its own.
	const codes = ["GC1", "GC2", "GC3", "GC4", "GC5"];
	const packed = [[], [], []];
	const synthetic = new Map();
	codes.forEach((code, i) => {
		const block = packed[i % 3];
		const json = Buffer.from(JSON.stringify(Object.assign({}, expected.get("GC22222"),
			{code, note: "K\u00f6ln ".repeat(i + 1)})));
		const offset = block.reduce((sum, part) => sum + part.length, 0);
		block.push(json, Buffer.from("\n"));
		synthetic.set(code, `${i % 3},${offset},${json.length}`);
	});
	const texts = packed.map((parts) => zlib.deflateSync(Buffer.concat(parts)).toString("base64"));
	const several = tramkelListings({source: "#tramkel-listings",
		reference: (code) => synthetic.get(code), block: (index) => texts[index]});
	for (const code of [...codes].reverse()) {
		const listing = await several.load(code);
		assert.strictEqual(listing.code, code);
		assert.strictEqual(listing.note, "K\u00f6ln ".repeat(codes.indexOf(code) + 1));
	}

	const damaged = tramkelListings({source: "#tramkel-listings",
		reference: () => "0,5,40", block: (index) => blocks[index]});
	await assert.rejects(damaged.load("GC11111"), /damaged/);
	const missing = tramkelListings({source: "#tramkel-listings",
		reference: () => "7,0,40", block: (index) => blocks[index]});
	await assert.rejects(missing.load("GC11111"), /no such listing/);
});

test("whatever a file holds, the panel gets each field in its shape", async () => {
	const hostile = Buffer.from(JSON.stringify({code: "GC1", name: {toString: 1},
		logs: [{kind: "<img>", text: 5, encoded: "yes"}, null, "x"], attributes: "dogs",
		original: {lat: "1", lon: 2}, favourites: "9", available: "True",
		shortDescription: {html: "true", text: ["<b>"]}}) + "\r\n");
	const server = await serve("ranges", hostile);
	try {
		const listing = await tramkelListings({source: server.url,
			reference: () => `0,${hostile.length - 2}`, fetch}).load("GC1");
		assert.strictEqual(listing.name, "");
		assert.deepStrictEqual(plain(listing.logs), [{kind: "other", type: "", date: "", finder: "",
			text: "", encoded: false}]);
		assert.deepStrictEqual(plain(listing.attributes), []);
		assert.strictEqual(listing.original, null);
		assert.strictEqual(listing.favourites, null);
		assert.strictEqual(listing.available, null);
		assert.deepStrictEqual(plain(listing.shortDescription), {html: false, text: ""});
		assert.strictEqual(listing.hint, "");
	} finally {
		await server.close();
	}
});
