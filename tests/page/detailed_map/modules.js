'use strict';

// Loads modules of the detailed map's script into a context of their own, as the build joins
// them (in one function, in strict mode), with stand-ins for what they take from the page, the
// library or the modules left out. Returns the functions and values named.

const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const moduleDir = path.join(__dirname, '..', '..', '..', 'src', 'page', 'detailed_map');

function loadModules(files, names, globals = {}) {
    const source = files.map((file) => fs.readFileSync(path.join(moduleDir, file), 'utf8'))
        .join('\n');
    const context = vm.createContext({ ...globals });
    return vm.runInContext(`(function () {\n"use strict";\n${source}\n` +
        `return {${names.join(', ')}};\n})()`, context, { filename: files.join('+') });
}

module.exports = { loadModules };
