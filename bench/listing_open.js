'use strict';

// Opening one cache's listing on a map of many: a cache given 20 logs and a long HTML
// description (about 60 KB, with tables, links and images), opened and closed again and again in
// headless Chromium, the two files over HTTP and the single file from disk. A time runs from the
// open until the listing is loaded, laid out and painted. Not a test: the numbers depend on the
// machine. Run it through bench/listing_open.sh.
//
// Usage: node bench/listing_open.js RUNS GPXFILE...     (environment as the browser tests have it)

const fs = require('node:fs');
const path = require('node:path');
const h = require('../tests/browser/harness');

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

// The first cache of a generated file gets 15 logs more and a description ten times as long.
function withLongListing(gpx) {
    const logs = gpx.indexOf('<groundspeak:logs>');
    const extra = Array.from({ length: 15 }, (_, i) => `<groundspeak:log id="${90000 + i}">` +
        `<groundspeak:date>2020-01-${String(i + 1).padStart(2, '0')}T10:00:00Z</groundspeak:date>` +
        '<groundspeak:type>Found it</groundspeak:type><groundspeak:finder id="1">Finder ' + i +
        '</groundspeak:finder><groundspeak:text encoded="False">' +
        'Thanks for the cache, a fine walk along the river. '.repeat(8) +
        '</groundspeak:text></groundspeak:log>').join('\n');
    let out = `${gpx.slice(0, logs + '<groundspeak:logs>'.length)}\n${extra}${gpx.slice(logs + '<groundspeak:logs>'.length)}`;
    const start = out.indexOf('<groundspeak:long_description html="True">') +
        '<groundspeak:long_description html="True">'.length;
    const end = out.indexOf('</groundspeak:long_description>', start);
    const block = '&lt;h3&gt;Stage&lt;/h3&gt;&lt;p style="color:#336;text-align:center"&gt;' +
        'Count the windows of the old mill and add the year on the stone. '.repeat(6) +
        '&lt;/p&gt;&lt;table border="1"&gt;&lt;tr&gt;&lt;td&gt;A&lt;/td&gt;&lt;td&gt;B&lt;/td&gt;' +
        '&lt;/tr&gt;&lt;/table&gt;&lt;img src="https://img.geocaching.com/cache/large/x.jpg"&gt;' +
        '&lt;a href="https://example.org/"&gt;more&lt;/a&gt;';
    out = out.slice(0, start) + out.slice(start, end) + block.repeat(60) + out.slice(end);
    return { gpx: out, code: /<name>([^<]+)<\/name>/.exec(out.slice(out.indexOf('<wpt')))[1] };
}

async function measure(browser, address, localOrigin, code, runs) {
    const session = await h.openPage(browser, address, { build: 'full', localOrigin,
        viewport: { width: 1280, height: 800 } });
    const { page } = session;
    await page.route('https://img.geocaching.com/**', (route) =>
        route.fulfill({ status: 200, body: h.png(4, 4, () => [200, 120, 40]), contentType: 'image/png' }));
    await page.waitForFunction(() => {
        const layer = window.map && map.layers.find((l) => l.tramkel);
        return layer && layer.tramkel.features().length > 0;
    });
    const times = [];
    for (let i = 0; i < runs; ++i) {
        times.push(await page.evaluate((c) => {
            const t = map.layers.find((l) => l.tramkel).tramkel;
            const feature = t.features().find((f) => f.tramkel.code === c);
            const start = performance.now();
            return t.openListing(feature).then(() => new Promise((resolve) => {
                document.querySelector('.tramkelListing').offsetHeight;
                requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start), 0));
            }));
        }, code));
        const logs = await page.evaluate(() => document.querySelectorAll('.tramkelLog').length);
        if (logs !== 20) {
            throw new Error(`the listing shows ${logs} logs, not 20`);
        }
        await page.evaluate(() => new Promise((resolve) => {
            addEventListener('popstate', () => setTimeout(resolve, 50), { once: true });
            map.layers.find((l) => l.tramkel).tramkel.closeListing();
        }));
    }
    await session.close();
    return times;
}

(async () => {
    const runs = Number(process.argv[2]);
    const browser = await h.launchBrowser();
    console.log('| caches | page | median open (ms) | slowest (ms) |');
    console.log('|---|---|---|---|');
    for (const file of process.argv.slice(3)) {
        const dir = h.makeTempDir();
        const { gpx, code } = withLongListing(fs.readFileSync(file, 'utf8'));
        const input = path.join(dir, 'input.gpx');
        fs.writeFileSync(input, gpx);
        const caches = (gpx.match(/<groundspeak:cache /g) || []).length;
        const two = path.join(dir, 'two');
        const one = path.join(dir, 'one');
        fs.mkdirSync(two);
        fs.mkdirSync(one);
        await h.exportPage(input, two, { detailed: true, html: 'map.html', poi: 'map.txt' });
        await h.exportPage(input, one, { detailed: true, singleFile: true, html: 'map.html', poi: 'map.txt' });
        const server = await h.serveDirectory(two);
        for (const [name, address, origin] of [
            ['two files, HTTP', `${server.origin}/map.html`, server.origin],
            ['single file, disk', new URL(`file://${path.join(one, 'map.html')}`).href, undefined],
        ]) {
            const times = await measure(browser, address, origin, code, runs);
            console.log(`| ${caches} | ${name} | ${median(times).toFixed(1)} | ${Math.max(...times).toFixed(1)} |`);
        }
        await server.close();
        h.removeDir(dir);
    }
    await browser.close();
})().catch((error) => {
    console.error(error);
    process.exit(1);
});
