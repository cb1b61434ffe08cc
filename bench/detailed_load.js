'use strict';

// The detailed map beside the default page and a bare-canvas floor page of the same points, in
// one headless Chromium: time until every cluster or glyph is drawn, one zoom step, a pan of
// half a screen, the renderer's memory and the longest task. The detailed map runs a second time
// with its tile layers laying out no tiles, as the floor draws none, and a third time with only
// the first ten rows of its POI file: the part of its time that no row causes. The single file of
// the detailed map runs beside them, over HTTP and from disk. With TRAMKEL_EXPORT_BEFORE (an
// earlier build's tramkel-export, see browser_bench.sh --before) its two files and single file
// run in the same rounds too, and so does the detailed map on a phone (390 x 844, touch) at pixel
// ratio 3 and at ratio 1. The web answers
// from stand-ins on this machine (OpenLayers' minified build from Debian's copy, plain tiles).
// Not a test: the numbers depend on the machine. Run it through bench/detailed_load.sh.
//
// Usage: node bench/detailed_load.js RUNS GPXFILE...     (environment as the browser tests have it)

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const h = require('../tests/browser/harness');

const viewport = { width: 1280, height: 800 };

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

// The floor: one canvas, every point a small square, zoom and pan redraw them all.
const floorPage = `<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>floor</title>
<style>html,body{margin:0;height:100%;overflow:hidden}canvas{display:block}</style></head>
<body><canvas id="c"></canvas><script>
var canvas = document.getElementById("c"), ctx = canvas.getContext("2d");
canvas.width = innerWidth; canvas.height = innerHeight;
var xs, ys, scale, cx, cy;
function draw() {
  ctx.clearRect(0, 0, canvas.width, canvas.height);
  ctx.fillStyle = "#1f8a3a";
  var w = canvas.width / 2, h = canvas.height / 2;
  for (var i = 0; i < xs.length; ++i) {
    var x = (xs[i] - cx) * scale + w, y = (cy - ys[i]) * scale + h;
    if (x > -8 && y > -8 && x < canvas.width + 8 && y < canvas.height + 8) ctx.fillRect(x - 4, y - 4, 8, 8);
  }
}
var floor = {
  zoom: function () { scale *= 2; draw(); },
  pan: function (dx) { cx += dx / scale; draw(); }
};
fetch("gpx.txt").then(function (r) { return r.text(); }).then(function (text) {
  var lines = text.split("\\n"); xs = []; ys = [];
  for (var i = 1; i < lines.length; ++i) {
    var f = lines[i].split("\\t");
    if (f.length < 2) continue;
    var lat = parseFloat(f[0]), lon = parseFloat(f[1]);
    xs.push(lon * 20037508.34 / 180);
    ys.push(Math.log(Math.tan((90 + lat) * Math.PI / 360)) / (Math.PI / 180) * 20037508.34 / 180);
  }
  var minX = Math.min.apply(null, xs), maxX = Math.max.apply(null, xs);
  var minY = Math.min.apply(null, ys), maxY = Math.max.apply(null, ys);
  cx = (minX + maxX) / 2; cy = (minY + maxY) / 2;
  scale = Math.min(canvas.width / (maxX - minX), canvas.height / (maxY - minY));
  draw();
  window.floorDrawn = true;
});
</script></body></html>
`;

// How each page tells that everything is drawn, and how it zooms and pans without animation.
const detailedSteps = {
    drawn: () => {
        const layer = window.map && map.layers.find((l) => l.tramkel);
        return !!layer && layer.drawn && layer.features.length > 0 &&
            Object.keys(layer.renderer.features).length > 0;
    },
    zoom: () => map.setCenter(map.getCenter(), map.getZoom() + 1),
    pan: () => map.pan(innerWidth / 2, 0, { animate: false }),
};
const pages = {
    floor: {
        drawn: () => window.floorDrawn === true,
        zoom: () => floor.zoom(),
        pan: () => floor.pan(innerWidth / 2),
    },
    detailed: detailedSteps,
    // The detailed map without its tiles: what the map itself costs, beside a floor that draws
    // no tiles either.
    untiled: detailedSteps,
    // The same page with the first ten rows of its POI file only: what the library, the map and
    // one request cost before any row counts.
    few: detailedSteps,
    single: detailedSteps,
    // The detailed map on a phone (390 x 844, touch) at its pixel ratio 3 and at ratio 1.
    phone: detailedSteps,
    phoneRatio1: detailedSteps,
    default: {
        drawn: (count) => {
            const layer = window.map && map.getLayersByClass('OpenLayers.Layer.Text')[0];
            return !!layer && layer.markers.length === count &&
                layer.markers.every((m) => m.icon.imageDiv.parentNode);
        },
        zoom: () => map.setCenter(map.getCenter(), map.getZoom() + 1),
        pan: () => map.pan(innerWidth / 2, 0, { animate: false }),
    },
};

/// The resident memory of the renderer processes below this process's Chromium, in MB.
function rendererMegabytes() {
    const children = new Map();
    const commands = new Map();
    for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
        try {
            const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
            const ppid = stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1];
            if (!children.has(ppid)) {
                children.set(ppid, []);
            }
            children.get(ppid).push(pid);
            commands.set(pid, fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'));
        } catch {
            // a process that ended meanwhile
        }
    }
    let most = 0;
    const walk = (pid) => {
        for (const child of children.get(pid) || []) {
            if (commands.get(child)?.includes('--type=renderer')) {
                const status = fs.readFileSync(`/proc/${child}/status`, 'utf8');
                const rss = Number(status.match(/VmRSS:\s+(\d+)/)[1]) / 1024;
                most = Math.max(most, rss);
            }
            walk(child);
        }
    };
    walk(String(process.pid));
    return most;
}

const contexts = {
    phone: h.contextOptions({ device: 'phone' }),
    phoneRatio1: { ...h.contextOptions({ device: 'phone' }), deviceScaleFactor: 1 },
};

async function measure(browser, address, localOrigin, kind, count) {
    const context = await browser.newContext(contexts[kind] || { viewport });
    const standIns = new h.StandIns('full', { library: 'OpenLayers.min.js' });
    await context.route('**/*', (route) => standIns.handle(route, localOrigin));
    await context.addInitScript(() => {
        window.benchLongest = 0;
        new PerformanceObserver((list) => {
            for (const entry of list.getEntries()) {
                window.benchLongest = Math.max(window.benchLongest, entry.duration);
            }
        }).observe({ type: 'longtask', buffered: true });
    });
    if (kind === 'untiled') {
        // Before the page's own handler makes the map: tile layers then lay out no tiles at all.
        await context.addInitScript(() => window.addEventListener('load', () => {
            OpenLayers.Layer.Grid.prototype.moveTo = function () {};
        }));
    }
    const page = await context.newPage();
    const steps = pages[kind];
    try {
        await page.goto(address, { waitUntil: 'commit' });
        await page.waitForFunction(steps.drawn, count, { polling: 'raf', timeout: 180000 });
        const drawn = await page.evaluate(() => performance.now());
        // From the moment the last byte of the points arrived: what the page's own script costs.
        const arrived = await page.evaluate(() => Math.max(0, ...performance.getEntriesByType('resource')
            .filter((e) => /\.txt$/.test(e.name)).map((e) => e.responseEnd)));
        await page.waitForTimeout(300);
        const step = (action) => page.evaluate(async (source) => {
            const start = performance.now();
            // eslint-disable-next-line no-new-func
            new Function(`return (${source})()`)();
            await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
            return performance.now() - start;
        }, action.toString());
        const zoom = await step(steps.zoom);
        await page.waitForTimeout(300);
        const pan = await step(steps.pan);
        await page.waitForTimeout(300);
        const memory = rendererMegabytes();
        const longest = await page.evaluate(() => window.benchLongest);
        return { drawn, fromData: drawn - arrived, zoom, pan, memory, longest };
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
                for (const sub of ['detailed', 'few', 'default', 'floor', 'single']) {
                    fs.mkdirSync(path.join(dir, sub));
                }
                const message = await h.exportPage(gpx, path.join(dir, 'detailed'), { detailed: true });
                const count = Number(message.match(/^(\d+) /)[1]);
                fs.copyFileSync(path.join(dir, 'detailed', 'gpx.txt'), path.join(dir, 'floor', 'gpx.txt'));
                fs.writeFileSync(path.join(dir, 'floor', 'gpx.html'), floorPage);
                fs.copyFileSync(path.join(dir, 'detailed', 'gpx.html'), path.join(dir, 'few', 'gpx.html'));
                const poiLines = fs.readFileSync(path.join(dir, 'detailed', 'gpx.txt'), 'utf8').split('\n');
                fs.writeFileSync(path.join(dir, 'few', 'gpx.txt'), `${poiLines.slice(0, 11).join('\n')}\n`);
                await h.exportPage(gpx, path.join(dir, 'default'), {});
                await h.exportPage(gpx, path.join(dir, 'single'), { detailed: true, singleFile: true });
                const singleFile = `file://${path.join(dir, 'single', 'gpx.html')}`;
                const variants = [
                    ['floor', 'bare canvas (floor)', `${server.origin}/floor/gpx.html`],
                    ['detailed', 'detailed map', `${server.origin}/detailed/gpx.html`],
                    ['untiled', 'detailed map, tiles hidden', `${server.origin}/detailed/gpx.html`],
                    ['few', 'detailed map, first 10 caches only', `${server.origin}/few/gpx.html`],
                    ['single', 'detailed map, single file over HTTP', `${server.origin}/single/gpx.html`],
                    ['single', 'detailed map, single file from disk', singleFile],
                    ['default', 'default page', `${server.origin}/default/gpx.html`],
                    ['phone', 'detailed map, phone 390x844 ratio 3', `${server.origin}/detailed/gpx.html`],
                    ['phoneRatio1', 'detailed map, phone 390x844 ratio 1', `${server.origin}/detailed/gpx.html`],
                ];
                const before = process.env.TRAMKEL_EXPORT_BEFORE;
                if (before) {
                    for (const [sub, options] of [['before', []], ['before-single', ['--single-file']]]) {
                        fs.mkdirSync(path.join(dir, sub));
                        execFileSync(before, ['--dir', path.join(dir, sub), '--detailed', ...options, gpx]);
                    }
                    variants.splice(2, 0, ['detailed', 'detailed map before', `${server.origin}/before/gpx.html`]);
                    variants.splice(6, 0,
                        ['single', 'detailed map before, single file over HTTP', `${server.origin}/before-single/gpx.html`],
                        ['single', 'detailed map before, single file from disk',
                            `file://${path.join(dir, 'before-single', 'gpx.html')}`]);
                }
                const results = variants.map(() => []);
                // Alternating, so that a busy moment of the machine hits every page alike.
                for (let run = 0; run < runs; ++run) {
                    for (const [i, [kind, , address]] of variants.entries()) {
                        results[i].push(await measure(browser, address, server.origin, kind, count));
                    }
                }
                const floorMedian = {};
                variants.forEach(([kind, name, address], i) => {
                    const m = {};
                    for (const key of ['drawn', 'fromData', 'zoom', 'pan', 'memory', 'longest']) {
                        m[key] = median(results[i].map((r) => r[key]));
                    }
                    if (kind === 'floor') {
                        Object.assign(floorMedian, m);
                    }
                    const ratio = (key) => (kind === 'floor' ? '' : ` (${(m[key] / floorMedian[key]).toFixed(2)}x)`);
                    rows.push([count, name, `${m.drawn.toFixed(0)}${ratio('drawn')}`,
                        `${m.fromData.toFixed(0)}${ratio('fromData')}`,
                        `${m.zoom.toFixed(0)}${ratio('zoom')}`, `${m.pan.toFixed(0)}${ratio('pan')}`,
                        `${m.memory.toFixed(0)}${ratio('memory')}`, m.longest.toFixed(0)]);
                });
            } finally {
                await server.close();
                h.removeDir(dir);
            }
        }
    } finally {
        await browser.close();
    }
    console.log(`| caches | page | ms to drawn | ms from data to drawn | ms zoom step | ms pan | renderer MB | longest task ms |`);
    console.log('|---:|---|---:|---:|---:|---:|---:|---:|');
    for (const row of rows) {
        console.log(`| ${row.join(' | ')} |`);
    }
    console.log(`\nMedians of ${runs} runs; in brackets the ratio to the floor.`);
}

main(process.argv.slice(2)).catch((error) => {
    console.error(error);
    process.exit(1);
});
