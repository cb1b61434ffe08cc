'use strict';

// The detailed map's search beside the leanest honest baseline, in one headless Chromium: the
// time from a text typed into the search field until its list stands (every match found, folded
// letters, codes with and without prefix, owners, the list's entries made), the first search
// (which folds the texts of every cache once) apart from the median of 20 further ones; beside
// it the same 20 texts sought as plain substrings of the rows' names in the same page (no
// folding, no ranking, no list). Not a test: the numbers depend on the machine. Run it through
// bench/detailed_search.sh.
//
// Usage: node bench/detailed_search.js RUNS GPXFILE...     (environment as the browser tests have it)

const path = require('node:path');
const h = require('../tests/browser/harness');

// Names, codes, owners and letters of every kind the generated files have, many matches and few.
const texts = ['berlin', 'GC1', 'stein', 'a', 'Cache 12', 'm\u00fchle', 'wald', 'GC4EPC0', '1000',
    'xyz', 'see', 'ee', 'GCA', 'tour', 'br\u00fccke', 'owner', 'traditional', 'Hill', '42', 'mystery'];

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

async function measure(browser, address, localOrigin) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const standIns = new h.StandIns('full', { library: 'OpenLayers.min.js' });
    await context.route('**/*', (route) => standIns.handle(route, localOrigin));
    const page = await context.newPage();
    try {
        await page.goto(address, { waitUntil: 'load' });
        await page.waitForFunction(() => {
            const layer = window.map && map.layers.find((l) => l.tramkel);
            return layer && layer.features.length > 0;
        }, null, { timeout: 180000 });
        return await page.evaluate((all) => {
            const input = document.querySelector('.tramkelBar input');
            const search = (text) => {
                const start = performance.now();
                input.value = text;
                input.dispatchEvent(new Event('input'));
                const listed = document.querySelectorAll('.tramkelResults [role=option]').length;
                return { ms: performance.now() - start, listed };
            };
            const first = search('first');
            const times = all.map((text) => search(text));
            // the baseline: each row's name, lower-cased once, sought as a plain substring
            const names = map.layers.find((l) => l.tramkel).tramkel.features().map((f) => f.tramkel.name.toLowerCase());
            const plain = all.map((text) => {
                const start = performance.now();
                const wanted = text.toLowerCase();
                let n = 0;
                for (let i = 0; i < names.length; ++i) {
                    if (names[i].indexOf(wanted) >= 0) {
                        ++n;
                    }
                }
                return { ms: performance.now() - start, n };
            });
            return { first: first.ms, times: times.map((t) => t.ms), listed: times.map((t) => t.listed),
                plain: plain.map((t) => t.ms), caches: names.length };
        }, texts);
    } finally {
        await context.close();
    }
}

async function main([runsText, ...gpxFiles]) {
    const runs = Number(runsText);
    const browser = await h.launchBrowser();
    console.log('| caches | first search ms | median of 20 searches ms | slowest of 20 ms | plain substring of names, median ms |');
    console.log('|---:|---:|---:|---:|---:|');
    try {
        for (const gpx of gpxFiles) {
            const dir = h.makeTempDir();
            const server = await h.serveDirectory(dir);
            try {
                await h.exportPage(gpx, dir, { detailed: true });
                const results = [];
                for (let run = 0; run < runs; ++run) {
                    results.push(await measure(browser, `${server.origin}/gpx.html`, server.origin));
                }
                const caches = results[0].caches;
                const all = results.flatMap((r) => r.times);
                console.log(`| ${caches} | ${median(results.map((r) => r.first)).toFixed(1)} | ` +
                    `${median(all).toFixed(1)} | ${Math.max(...all).toFixed(1)} | ` +
                    `${median(results.flatMap((r) => r.plain)).toFixed(1)} |`);
            } finally {
                await server.close();
                h.removeDir(dir);
            }
        }
    } finally {
        await browser.close();
    }
    console.log(`\n${runs} page loads of 20 searches each; the first search of each load apart.`);
}

main(process.argv.slice(2)).catch((error) => {
    console.error(error);
    process.exit(1);
});
