// Loads modules of the detailed map's script into this process the way the page joins them:
// one script, in which each module's functions are globals for the others.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");

const folder = path.join(__dirname, "../../../src/page/detailed_map");

// What a browser has and Node.js lacks: the task scheduler (Chromium's), here on Node's own loop.
globalThis.scheduler ??= {postTask: (task) => new Promise((resolve) => setImmediate(() => resolve(task())))};

function loadModules(...names) {
	for (const name of names) {
		const file = path.join(folder, `${name}.js`);
		vm.runInThisContext(fs.readFileSync(file, "utf8"), {filename: file});
	}
	return globalThis;
}

module.exports = {loadModules};
