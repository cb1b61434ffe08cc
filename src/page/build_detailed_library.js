'use strict';

// Run by the build (Node.js): makes the OpenLayers that every detailed page carries, of only the
// library's files the page uses, and writes it as C++ pieces for the program.
//
//   node build_detailed_library.js OPENLAYERS_DIR UGLIFYJS OUTPUT.cpp OUTPUT.js
//
// OUTPUT.js holds the same library as a script of its own, for the browser suites.
// Debian's unminified full build (OPENLAYERS_DIR/OpenLayers.js) is the library's source files
// one after the other, each under a banner with its name and each naming the files it needs
// ("@requires"), in an order where every file comes after those it needs. The page's files are
// the ones below and every file they need, in the full build's order; Debian's uglifyjs
// minifies them. None of the smaller builds Debian and openlayers.org ship would do: the mobile
// build lacks the cluster strategy, rules, anchored popups, the marker layer, mouse-wheel
// navigation and the controls the page's template makes; the light build lacks the canvas
// renderer and the cluster strategy.

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const used = [
    // the map, its two tile layers and the library's own projections
    'OpenLayers/Map.js',
    'OpenLayers/Layer/OSM.js',
    'OpenLayers/Projection.js',
    // the page template's controls, and those of touch screens and the keyboard
    'OpenLayers/Control/Navigation.js',
    'OpenLayers/Control/PanZoomBar.js',
    'OpenLayers/Control/LayerSwitcher.js',
    'OpenLayers/Control/Attribution.js',
    'OpenLayers/Control/Zoom.js',
    'OpenLayers/Control/TouchNavigation.js',
    'OpenLayers/Control/PinchZoom.js',
    'OpenLayers/Control/KeyboardDefaults.js',
    // the template's GPX layer class, made as the page loads though the detailed map uses none
    'OpenLayers/Layer/Markers.js',
    // the detailed map: one vector layer on a canvas, clustered, styled by rules, and popups
    'OpenLayers/Layer/Vector.js',
    'OpenLayers/Renderer/Canvas.js',
    'OpenLayers/Strategy/Cluster.js',
    'OpenLayers/StyleMap.js',
    'OpenLayers/Rule.js',
    'OpenLayers/Filter/Comparison.js',
    'OpenLayers/Control/SelectFeature.js',
    'OpenLayers/Geometry/LineString.js',
    'OpenLayers/Popup/Anchored.js',
];

const piecesPerLiteral = 16000;

function splitBuild(text) {
    const banner = /\/\* =+\n {4}(\S+\.js)\n {3}=+ \*\/\n/g;
    const files = [];
    let match;
    let previous = null;
    while ((match = banner.exec(text)) !== null) {
        if (previous) {
            previous.text = text.slice(previous.start, match.index);
        }
        previous = { name: match[1], start: match.index };
        files.push(previous);
    }
    if (!previous) {
        throw new Error('no file banners in the full build');
    }
    previous.text = text.slice(previous.start);
    return { licence: text.slice(0, files[0].start), files };
}

function writeIfChanged(file, text) {
    if (!fs.existsSync(file) || fs.readFileSync(file, 'utf8') !== text) {
        fs.writeFileSync(`${file}.tmp`, text);
        fs.renameSync(`${file}.tmp`, file);
    }
}

function main([openLayersDir, uglifyjs, output, script]) {
    const source = fs.readFileSync(path.join(openLayersDir, 'OpenLayers.js'), 'utf8');
    if (!/VERSION_NUMBER: "Release 2\.13\.1"/.test(source)) {
        throw new Error(`${openLayersDir}/OpenLayers.js is not OpenLayers 2.13.1`);
    }
    const { licence, files } = splitBuild(source);
    const byName = new Map(files.map((file) => [file.name, file]));
    const needed = new Set();
    const need = (name, by) => {
        if (needed.has(name)) {
            return;
        }
        const file = byName.get(name);
        if (!file) {
            throw new Error(`${name}${by ? `, which ${by} requires,` : ''} is not in the full build`);
        }
        needed.add(name);
        for (const [, required] of file.text.matchAll(/@requires (\S+\.js)/g)) {
            need(required, name);
        }
    };
    // The files the build itself puts first: the namespace and its script location.
    for (const file of files.slice(0, 3)) {
        need(file.name);
    }
    used.forEach((name) => need(name));
    const code = files.filter((file) => needed.has(file.name)).map((file) => file.text).join('');
    const minified = execFileSync(uglifyjs, ['--compress', '--mangle',
        '--beautify', 'beautify=false,ascii_only=true,inline_script=true,max_line_len=16000'],
    { input: code, maxBuffer: 64 * 1024 * 1024 }).toString('latin1');
    // The licence notice of the full build names what its code contains; it is the same code.
    const library = `${licence.replace(/\r\n/g, '\n').trimEnd()}\n${minified.trimEnd()}`;
    if (/[^\t\n\r -~]/.test(library)) {
        throw new Error(`the library is not ASCII: ${JSON.stringify(library.match(/.{0,40}[^\t\n\r -~].{0,40}/)[0])}`);
    }
    if (/<\/script|<!--|\)tramkel"/i.test(library)) {
        throw new Error('the library holds text that would end its element or its literal');
    }
    let cpp = '// Generated by build_detailed_library.js; do not edit.\n#include <span>\n\n' +
        '#include "page/single_file_assets.h"\n\nnamespace tramkel {\n\nnamespace {\n\n' +
        'const TextPiece kDetailedMapLibrary[] = {\n';
    for (const line of library.split('\n')) {
        for (let at = 0; at + piecesPerLiteral < line.length; at += piecesPerLiteral) {
            cpp += `    {R"tramkel(${line.slice(at, at + piecesPerLiteral)})tramkel", false},\n`;
        }
        const last = line.slice(Math.floor(Math.max(line.length - 1, 0) / piecesPerLiteral) *
            piecesPerLiteral);
        cpp += `    {R"tramkel(${last})tramkel", true},\n`;
    }
    cpp += '};\n\n}  // namespace\n\nstd::span<const TextPiece> detailedMapLibrary() ' +
        '{ return kDetailedMapLibrary; }\n\n}  // namespace tramkel\n';
    writeIfChanged(output, cpp);
    writeIfChanged(script, `${library}\n`);
}

try {
    main(process.argv.slice(2));
} catch (error) {
    console.error(`build_detailed_library.js: ${error.message}`);
    process.exit(1);
}
