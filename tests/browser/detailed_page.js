'use strict';

// Detailed pages for the browser suites, made the way the page writer makes them: the page
// template with the map script and the track data where "// DETAILS" goes (after the
// variables), and the map's call where "// ZIELE" goes; two-file with the POI file beside it,
// or single-file carrying the rows and the library itself.

const fs = require('node:fs');
const path = require('node:path');
const { config } = require('./harness');

const sourceDir = path.join(__dirname, '..', '..', 'src', 'page');
const columns = ['lat', 'lon', 'code', 'name', 'url', 'glyph', 'type', 'status', 'found',
    'difficulty', 'terrain', 'size', 'owner', 'parent', 'hint', 'short', 'dates'];

/// A POI row of the detailed file: every field plain text, never empty.
function poiRow(cache) {
    return columns.map((column) => {
        const value = cache[column] === undefined ? '' : String(cache[column]);
        const text = value.replace(/[\t\r\n]/g, ' ').trim();
        return text === '' ? '-' : text;
    }).join('\t');
}

function poiText(caches) {
    return [columns.join('\t'), ...caches.map(poiRow)].map((line) => `${line}\r\n`).join('');
}

// A script string literal that no text can leave: what the page writer's escaping gives.
function scriptString(text) {
    return JSON.stringify(String(text)).replace(/</g, '\\u003c').replace(/>/g, '\\u003e')
        .replace(/[\u007f-\uffff]/g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`);
}

function boundsOf(caches, tracks) {
    const lats = [];
    const lons = [];
    for (const cache of caches) {
        lats.push(Number(cache.lat));
        lons.push(Number(cache.lon));
    }
    for (const track of tracks) {
        for (let i = 0; i + 1 < track.points.length; i += 2) {
            lons.push(track.points[i]);
            lats.push(track.points[i + 1]);
        }
    }
    if (!lats.length) {
        return { minLat: 0, minLon: 0, maxLat: 0, maxLon: 0 };
    }
    return { minLat: Math.min(...lats), minLon: Math.min(...lons),
        maxLat: Math.max(...lats), maxLon: Math.max(...lons) };
}

/// Writes a detailed page (and, two-file, its POI file) into `dir`; returns the page's path.
/// `boundsFromWaypoints` false gives the page the bounds a file without waypoints gets (none).
function writeDetailedPage(dir, { caches = [], tracks = [], language = 'en', singleFile = false,
    title = 'Detailed', layer = 'Caches', html = 'map.html', poi = 'map.txt',
    boundsFromWaypoints = true } = {}) {
    const template = fs.readFileSync(path.join(sourceDir, 'page_template.html'), 'utf8');
    const script = fs.readFileSync(config.detailedScript, 'utf8');
    const b = boundsOf(boundsFromWaypoints ? caches : [], []);
    const variables = [
        ` var lat=${(b.minLat + b.maxLat) / 2};`,
        ` var lon=${(b.minLon + b.maxLon) / 2};`,
        ` var bbmin = lonLatToMercator(new OpenLayers.LonLat(${b.minLon}, ${b.minLat})); `,
        ` var bbmax = lonLatToMercator(new OpenLayers.LonLat(${b.maxLon}, ${b.maxLat})); `,
    ].join('\n');
    const trackData = ['var tramkelTracks = [',
        ...tracks.map((t) => `{name: ${t.name === null ? 'null' : scriptString(t.name)}, ` +
            `route: ${t.route ? 'true' : 'false'}, points: [${t.points.join(',')}]},`),
        '];'].join('\n');
    const rows = singleFile
        ? `[\n${[columns.join('\t'), ...caches.map(poiRow)].map(scriptString).join(',\n')}\n]`
        : 'null';
    const call = `var tramkel = tramkelDetailedMap(map, {title: ${scriptString(layer)}, ` +
        `language: "${language}", poi: ${singleFile ? 'null' : scriptString(poi)}, rows: ${rows}, ` +
        `tracks: tramkelTracks${singleFile ? '' : ', request: tramkelPoiRequest'}});` +
        (singleFile ? ' tramkelShowTilesForDisk(map);' : '');
    // As the exporter writes it: the two-file page asks for its POI file before the library.
    const early = singleFile ? '' : '\n\t<script>var tramkelPoiRequest = window.fetch && window.TextDecoder && ' +
        'window.ReadableStream && /^https?:$/.test(location.protocol) ? ' +
        `fetch(${scriptString(poi)}) : null; ` +
        'if (tramkelPoiRequest) { tramkelPoiRequest.catch(function () {}); }</script>';
    // Both kinds carry the library the build made; its theme and images stand beside the one the
    // plain page loads.
    const folder = config.openLayersUrl.slice(0, config.openLayersUrl.lastIndexOf('/') + 1);
    const library = `<script>${fs.readFileSync(config.detailedLibrary, 'utf8')}\n` +
        `OpenLayers._getScriptLocation = function () { return ${scriptString(folder)}; };</script>`;
    let layers = `<script src="${config.osmLayersUrl}"></script>`;
    let extra = '';
    if (singleFile) {
        // No image or style sheet from anywhere but the page's folder.
        layers = '';
        extra = 'OpenLayers._getScriptLocation = function () { return "data:text/css,/*"; };\n' +
            'function tramkelShowTilesForDisk(map) {\n' +
            '  if (location.protocol == "file:") {\n' +
            '    map.setBaseLayer(map.getLayersByClass("OpenLayers.Layer.OSM.OpenTopoMap")[0]);\n' +
            '  }\n}\n';
    }
    const page = template
        .replace('<html>\n', `<!DOCTYPE html>\n<html lang="${language}">\n`)
        .replace('// TITEL', () => `<title>${title.replace(/&/g, '&amp;').replace(/</g, '&lt;')}</title>${early}`)
        .replace('\t<script src="@TRAMKEL_OPENLAYERS_URL@"></script>', () => library)
        .replace('\t<script src="@TRAMKEL_OSM_LAYERS_URL@"></script>', () => layers)
        .replace('// VARIABLEN', () => `${variables}\n${extra}${script}\n${trackData}`)
        .replace('// ZIELE', () => call)
        .replace('// BANNER', '');
    fs.writeFileSync(path.join(dir, html), page);
    if (!singleFile) {
        fs.writeFileSync(path.join(dir, poi), poiText(caches));
    }
    return path.join(dir, html);
}

/// Waits until the caches are on the map and the view no longer moves.
async function settled(page) {
    await page.waitForFunction(() => {
        const layer = window.map && map.layers.find((l) => l.tramkel);
        return layer && layer.features.length > 0 && !map.panTween?.playing &&
            !map.zoomTween?.playing;
    });
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
}

/// Searches `text` in the search bar as a user does and opens its match's popup, or that of the
/// first of several in the search's list.
async function openFromSearch(page, text) {
    await page.fill('.tramkelBar input', text);
    await page.press('.tramkelBar input', 'Enter');
    if ((await page.evaluate(() => map.popups.length)) === 0) {
        await page.press('.tramkelBar input', 'ArrowDown');
        await page.press('.tramkelBar input', 'Enter');
    }
}

module.exports = { columns, poiRow, poiText, writeDetailedPage, settled, openFromSearch };
