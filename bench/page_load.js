'use strict';

// How large the written pages are and how long Chromium takes until their markers show: the
// two-file page over HTTP beside the single-file page over HTTP and from disk. The web answers
// only tiles, from stand-ins on this machine, and OpenLayers comes from Debian's copy. Not a
// test: the numbers depend on the machine. Run it through bench/page_load.sh.
//
// Usage: node bench/page_load.js RUNS GPXFILE...     (environment as the browser tests have it)

const fs = require('node:fs');
const path = require('node:path');
const h = require('../tests/browser/harness');

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

/// Milliseconds from the start of navigation until every one of the page's `count` markers is on
/// the map, as the page's own clock tells.
async function timeToMarkers(browser, address, localOrigin, count) {
    const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
    // The minified build, as openlayers.org serves it.
    const standIns = new h.StandIns('full', { library: 'OpenLayers.min.js' });
    await context.route('**/*', (route) => standIns.handle(route, localOrigin));
    const page = await context.newPage();
    try {
        await page.goto(address, { waitUntil: 'commit' });
        await page.waitForFunction((n) => {
            const layer = window.map && map.getLayersByClass('OpenLayers.Layer.Text')[0];
            return layer && layer.markers.length === n &&
                layer.markers.every((m) => m.icon.imageDiv.parentNode);
        }, count, { polling: 'raf', timeout: 120000 });
        return await page.evaluate(() => performance.now());
    } finally {
        await context.close();
    }
}

async function main([runsText, ...gpxFiles]) {
    const runs = Number(runsText);
    const browser = await h.launchBrowser();
    const rows = [];
    try {
        for (const gpx of gpxFiles) {
            const dir = h.makeTempDir();
            const server = await h.serveDirectory(dir);
            try {
                const twoFileDir = path.join(dir, 'two');
                const singleDir = path.join(dir, 'single');
                fs.mkdirSync(twoFileDir);
                fs.mkdirSync(singleDir);
                const message = await h.exportPage(gpx, twoFileDir, {});
                await h.exportPage(gpx, singleDir, { singleFile: true });
                const count = Number(message.match(/^(\d+) /)[1]);
                const variants = [
                    ['two-file page over HTTP', `${server.origin}/two/gpx.html`],
                    ['single-file page over HTTP', `${server.origin}/single/gpx.html`],
                    ['single-file page from disk',
                        new URL(`file://${path.join(singleDir, 'gpx.html')}`).href],
                ];
                const times = variants.map(() => []);
                // Alternating, so that a busy moment of the machine hits every variant alike.
                for (let run = 0; run < runs; ++run) {
                    for (const [i, [, address]] of variants.entries()) {
                        times[i].push(await timeToMarkers(browser, address, server.origin, count));
                    }
                }
                const size = (file) => fs.statSync(file).size;
                const twoFileBytes = size(path.join(twoFileDir, 'gpx.html'));
                const poiBytes = size(path.join(twoFileDir, 'gpx.txt'));
                const singleBytes = size(path.join(singleDir, 'gpx.html'));
                variants.forEach(([name], i) => rows.push([count, name,
                    i === 0 ? `${twoFileBytes} + ${poiBytes} (POI)` : String(singleBytes),
                    median(times[i]).toFixed(0), Math.min(...times[i]).toFixed(0)]));
            } finally {
                await server.close();
                h.removeDir(dir);
            }
        }
    } finally {
        await browser.close();
    }
    console.log(`| caches | page | bytes | ms to markers (median of ${runs}) | fastest ms |`);
    console.log('|---:|---|---:|---:|---:|');
    for (const row of rows) {
        console.log(`| ${row.join(' | ')} |`);
    }
}

main(process.argv.slice(2)).catch((error) => {
    console.error(error);
    process.exit(1);
});
