'use strict';

// What the browser suites share: the exporter, a local web server for its output, headless
// Chromium, and local stand-ins for the web servers the page uses, answering what those servers
// answer today (and 404 for everything else), so that the page runs against the real OpenLayers
// library without reaching the internet.

const { chromium } = require('playwright-core');
const { execFile, spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');

function setting(name, fallback) {
    const value = process.env[name] || fallback;
    if (!value) {
        throw new Error(`${name} is not set; run the browser suites through CTest`);
    }
    return value;
}

// The browser's profile and the pages' folders are made in the temporary folder, which CTest
// places in the build tree; it may not be there yet.
fs.mkdirSync(os.tmpdir(), { recursive: true });

const config = {
    exporter: setting('TRAMKEL_EXPORT'),
    // the detailed map's script as the build joined it from its modules; the benchmarks, run
    // outside CTest, take the default build's
    detailedScript: setting('TRAMKEL_DETAILED_SCRIPT',
        path.join(__dirname, '..', '..', 'build', 'default', 'src', 'generated', 'detailed_map.js')),
    chromium: setting('TRAMKEL_CHROMIUM', '/usr/bin/chromium'),
    openLayersDir: setting('TRAMKEL_OPENLAYERS_DIR', '/usr/share/javascript/openlayers'),
    // The addresses the exporter was built with. The stand-ins do not follow them: they serve
    // what the real servers serve, so that a page pointing elsewhere fails here as it would for
    // its users.
    openLayersUrl: setting('TRAMKEL_OPENLAYERS_URL'),
    // The OpenLayers that every detailed page carries, as the build made it.
    detailedLibrary: setting('TRAMKEL_DETAILED_LIBRARY'),
    markerImagesUrl: setting('TRAMKEL_MARKER_IMAGES_URL'),
    osmLayersUrl: setting('TRAMKEL_OSM_LAYERS_URL'),
    bannerSite: process.env.TRAMKEL_BANNER_SITE || '',
    fixtures: path.join(__dirname, 'fixtures'),
};

// The two builds of OpenLayers 2.13.1 that Debian ships. openlayers.org serves the full one; the
// tests build, which still carries the older API, stands for a copy a user hosts himself.
const libraryBuilds = {
    full: 'OpenLayers.js',
    tests: 'OpenLayers.tests.js',
};

// Every host but the local web server resolves to nothing: a request that no stand-in answers
// fails instead of leaving the machine.
const chromiumArgs = [
    '--headless',
    '--no-sandbox',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1',
];

/// Headless Chromium. Playwright starts it with a new temporary profile directory and removes
/// that directory when the browser closes.
async function launchBrowser() {
    if (!fs.existsSync(config.chromium)) {
        throw new Error(`${config.chromium} is missing; tools/install-deps.sh test installs it`);
    }
    return chromium.launch({ executablePath: config.chromium, headless: true, args: chromiumArgs });
}

function makeTempDir() {
    return fs.mkdtempSync(path.join(os.tmpdir(), 'tramkel-browser-'));
}

function removeDir(dir) {
    fs.rmSync(dir, { recursive: true, force: true });
}

function exporterArgs(dir, { title, layer, html, poi, lang, singleFile, detailed, withFinals } = {}) {
    const args = ['--dir', dir];
    for (const [option, on] of [['--single-file', singleFile], ['--detailed', detailed],
        ['--with-finals', withFinals]]) {
        if (on) {
            args.push(option);
        }
    }
    for (const [option, value] of [
        ['--title', title],
        ['--layer', layer],
        ['--html', html],
        ['--poi', poi],
        ['--lang', lang],
    ]) {
        if (value !== undefined) {
            args.push(option, value);
        }
    }
    return args;
}

/// Runs the command-line exporter (or `options.exporter`, another build of it); resolves with its
/// output, rejects with its error text.
function exportPage(gpxPath, dir, options) {
    const args = [...exporterArgs(dir, options), gpxPath];
    const exporter = options?.exporter || config.exporter;
    return new Promise((resolve, reject) => {
        execFile(exporter, args, { timeout: 30000 }, (error, stdout, stderr) => {
            if (error) {
                reject(new Error(`${exporter} ${args.join(' ')} failed: ${stderr || error}`));
            } else {
                resolve(stdout);
            }
        });
    });
}

/// Runs the command-line exporter with --serve: it writes the two files and serves them through
/// tramkel's own preview until it is interrupted. Resolves once it has printed the address;
/// close() interrupts it as Ctrl+C does and rejects unless it then ends cleanly.
function servePreview(gpxPath, dir, options) {
    const args = [...exporterArgs(dir, options), '--serve', gpxPath];
    const child = spawn(config.exporter, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    const ended = new Promise((resolve) =>
        child.on('exit', (code, signal) => resolve(signal ? `signal ${signal}` : `code ${code}`)));
    let output = '';
    const address = new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`no preview address in: ${output}`)), 30000);
        const pattern = /^Preview: (http:\/\/127\.0\.0\.1:\d+\/\S*)\nPress Ctrl\+C to stop\.\n/m;
        child.stdout.setEncoding('utf8');
        child.stderr.setEncoding('utf8');
        const take = (text) => {
            output += text;
            const match = output.match(pattern);
            if (match) {
                clearTimeout(timer);
                resolve(match[1]);
            }
        };
        child.stdout.on('data', take);
        child.stderr.on('data', take);
        ended.then((how) => {
            clearTimeout(timer);
            reject(new Error(`${config.exporter} ${args.join(' ')} ended (${how}): ${output}`));
        });
    });
    return address.then((url) => ({
        address: url,
        origin: new URL(url).origin,
        output: () => output,
        close: async () => {
            child.kill('SIGINT');
            const how = await ended;
            if (how !== 'code 0') {
                throw new Error(`the preview did not end cleanly on Ctrl+C (${how}): ${output}`);
            }
        },
    }), (error) => {
        child.kill('SIGKILL');
        throw error;
    });
}

const contentTypes = {
    '.html': 'text/html',
    '.txt': 'text/plain',
    '.json': 'application/json',
    '.gpx': 'application/gpx+xml',
    '.js': 'text/javascript',
    '.css': 'text/css',
    '.png': 'image/png',
    '.gif': 'image/gif',
};

function contentType(file) {
    return contentTypes[path.extname(file).toLowerCase()] || 'application/octet-stream';
}

/// The byte range a "Range" header asks for of a file of `size` bytes, as Apache and nginx read
/// it: one range ("bytes=a-b", "bytes=a-", "bytes=-n"), or null for none or several (answered
/// whole here), or 'unsatisfiable'.
function rangeOf(header, size) {
    const match = /^bytes=(\d*)-(\d*)$/.exec(header || '');
    if (!match || (match[1] === '' && match[2] === '')) {
        return null;
    }
    let start;
    let end;
    if (match[1] === '') {
        start = Math.max(0, size - Number(match[2]));
        end = size - 1;
    } else {
        start = Number(match[1]);
        end = match[2] === '' ? size - 1 : Math.min(Number(match[2]), size - 1);
    }
    return start >= size || start > end || (match[1] === '' && Number(match[2]) === 0) ?
        'unsatisfiable' : { start, end };
}

/// A plain web server for one directory on 127.0.0.1, as the user's web space would serve the
/// written files: whole, or one byte range of them when asked, as web servers do.
async function serveDirectory(root) {
    const base = path.resolve(root);
    const server = http.createServer((request, response) => {
        let file;
        try {
            const pathname = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
            file = path.resolve(base, `.${pathname}`);
        } catch {
            response.writeHead(400).end();
            return;
        }
        if (!file.startsWith(base + path.sep)) {
            response.writeHead(403).end();
            return;
        }
        // A range is read from the file alone, as a web server seeks to it.
        fs.stat(file, (error, stat) => {
            if (error || !stat.isFile()) {
                response.writeHead(404).end();
                return;
            }
            const headers = { 'Content-Type': contentType(file), 'Cache-Control': 'no-store',
                'Accept-Ranges': 'bytes' };
            const range = rangeOf(request.headers.range, stat.size);
            if (range === 'unsatisfiable') {
                response.writeHead(416, { 'Content-Range': `bytes */${stat.size}` }).end();
                return;
            }
            if (range) {
                headers['Content-Range'] = `bytes ${range.start}-${range.end}/${stat.size}`;
            }
            headers['Content-Length'] = range ? range.end - range.start + 1 : stat.size;
            response.writeHead(range ? 206 : 200, headers);
            fs.createReadStream(file, range || {}).on('error', () => response.destroy())
                .pipe(response);
        });
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return {
        origin: `http://127.0.0.1:${server.address().port}`,
        close: () =>
            new Promise((resolve) => {
                server.closeAllConnections();
                server.close(resolve);
            }),
    };
}

// ---- Stand-in images ----

const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) {
        c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    }
    return c >>> 0;
});

function crc32(bytes) {
    let c = 0xffffffff;
    for (const byte of bytes) {
        c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    }
    return (c ^ 0xffffffff) >>> 0;
}

function pngChunk(type, data) {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const typed = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(typed));
    return Buffer.concat([length, typed, crc]);
}

/// An RGB PNG whose pixel colours `colourAt(x, y)` gives as [r, g, b].
function png(width, height, colourAt) {
    const header = Buffer.alloc(13);
    header.writeUInt32BE(width, 0);
    header.writeUInt32BE(height, 4);
    header.set([8, 2, 0, 0, 0], 8);  // 8 bits per channel, RGB, no interlace
    const stride = width * 3 + 1;
    const raw = Buffer.alloc(stride * height);
    for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
            raw.set(colourAt(x, y), y * stride + 1 + x * 3);
        }
    }
    return Buffer.concat([
        Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
        pngChunk('IHDR', header),
        pngChunk('IDAT', zlib.deflateSync(raw)),
        pngChunk('IEND', Buffer.alloc(0)),
    ]);
}

// Pale tiles with a faint grid, so that panning and zooming stay visible in screenshots; each
// tile service its own colour, so that a screenshot tells which one it shows.
function gridTile(paper, line) {
    return png(256, 256, (x, y) => {
        if (x === 0 || y === 0) {
            return line.map((c) => c - 24);
        }
        return x % 64 === 0 || y % 64 === 0 ? line : paper;
    });
}
const tiles = {
    mapnik: gridTile([242, 239, 233], [229, 224, 214]),
    openTopoMap: gridTile([236, 243, 228], [214, 226, 200]),
    // What tile.openstreetmap.org sends instead of a tile to a request without a Referer.
    blocked: png(256, 256, () => [214, 64, 64]),
};

// Banners the size of the real ones, with a word on them so that screenshots show what they are.
function bannerSvg(colour, text) {
    return `<svg xmlns="http://www.w3.org/2000/svg" width="170" height="20">
<rect width="170" height="20" fill="${colour}"/>
<text x="85" y="14.5" font-family="sans-serif" font-size="12" fill="#ffffff"
      text-anchor="middle">${text}</text>
</svg>
`;
}

const banners = {
    de: bannerSvg('#8c1c1c', 'Erstellt mit tramkel'),
    en: bannerSvg('#1c3c8c', 'Made with tramkel'),
};

const bannerTargetPage = '<!DOCTYPE html><title>tramkel</title><p>Stand-in banner target.</p>';

// OpenStreetMap's layer definitions for OpenLayers 2 as www.openstreetmap.org serves them today:
// Mapnik from tile.openstreetmap.org, and the two OpenCycleMap layers, whose tiles now need a
// key. Osmarender is gone.
const openStreetMapScript = fs.readFileSync(path.join(__dirname, 'stand-ins', 'OpenStreetMap.js'));

const tileCoordinates = String.raw`\d+\/\d+\/\d+\.png`;

/// The web as the page meets it today: what openlayers.org, www.openstreetmap.org and the tile
/// servers answer (checked against their published sources), and the banner site the exporter
/// was built with, if any. Every other address is answered 404 and recorded in `notFound`.
/// `served` lists every answered address; `tileRequests` every tile request with its answer.
class StandIns {
    /// `tilesOnly` leaves only the tile servers answering; `offline` answers nothing at all, as
    /// for a machine without network. `library` names another file of Debian's OpenLayers to
    /// serve as the library.
    constructor(build, { tilesOnly = false, offline = false, library: libraryFile } = {}) {
        const library = path.join(config.openLayersDir, libraryFile || libraryBuilds[build]);
        const fromDebian = (file) => ({ path: path.join(config.openLayersDir, file) });
        const body = (text, contentType) => () => ({ body: text, contentType });
        const anyOrigin = { 'Access-Control-Allow-Origin': '*' };
        this.offline = offline;
        this.served = [];
        this.notFound = [];
        this.tileRequests = [];
        // Every request the page made, whoever answered it.
        this.requests = [];
        this.rules = [
            // Only the versioned folder still holds OpenLayers 2.13.1.
            ['https://openlayers.org', /^\/api\/2\.13\.1\/OpenLayers\.js$/, () => ({ path: library })],
            ['https://openlayers.org', /^\/api\/2\.13\.1\/(img\/[\w-]+\.(?:png|gif))$/,
                (m) => fromDebian(m[1])],
            ['https://openlayers.org',
                /^\/api\/2\.13\.1\/(theme\/default\/(?:[\w-]+\/)*[\w-]+\.(?:css|png|gif))$/,
                (m) => fromDebian(m[1])],
            ['https://www.openstreetmap.org', /^\/openlayers\/OpenStreetMap\.js$/,
                body(openStreetMapScript, 'text/javascript')],
            // Tiles without a Referer are refused, as the tile usage policy is enforced now.
            ['https://tile.openstreetmap.org', new RegExp(`^\\/${tileCoordinates}$`),
                (m, request) => (request.headers().referer
                    ? { body: tiles.mapnik, contentType: 'image/png', headers: anyOrigin }
                    : { status: 403, body: tiles.blocked, contentType: 'image/png',
                        headers: anyOrigin })],
            ['https://tile.openmaps.fr', new RegExp(`^\\/opentopomap\\/${tileCoordinates}$`),
                body(tiles.openTopoMap, 'image/png')],
        ];
        if (config.bannerSite) {
            this.rules.push(
                [config.bannerSite, /^\/banner_(de|en)\.png$/,
                    (m) => ({ body: banners[m[1]], contentType: 'image/svg+xml' })],
                [config.bannerSite, /^\/tramkel(?:_en)?\.html$/, body(bannerTargetPage, 'text/html')]);
        }
        if (tilesOnly) {
            this.rules = this.rules.filter(([server]) => /\/\/tile\./.test(server));
        }
    }

    /// The answer for `request`, or null when nothing here serves it.
    answer(request) {
        const url = new URL(request.url());
        for (const [server, pattern, make] of this.rules) {
            const match = url.origin === new URL(server).origin && url.pathname.match(pattern);
            if (match) {
                const answer = make(match, request);
                if (answer.path && !fs.existsSync(answer.path)) {
                    return null;
                }
                return answer;
            }
        }
        return null;
    }

    async handle(route, localOrigin) {
        const request = route.request();
        const address = request.url();
        const url = new URL(address);
        this.requests.push(address);
        if (this.offline && url.protocol !== 'file:' && url.origin !== localOrigin) {
            this.notFound.push(address);
            await route.abort('internetdisconnected');
            return;
        }
        if (url.protocol === 'file:' || url.protocol === 'data:' || url.origin === localOrigin) {
            await route.continue();
            return;
        }
        const answer = this.answer(request);
        if (!answer) {
            this.notFound.push(address);
            await route.fulfill({ status: 404, body: 'Not Found', contentType: 'text/plain' });
            return;
        }
        this.served.push(address);
        if (/\.png$/.test(url.pathname) && /tile/.test(url.hostname)) {
            this.tileRequests.push({ address, status: answer.status || 200 });
        }
        await route.fulfill({ status: 200, ...answer });
    }
}

/// The screens the detailed map is tried on: a phone as its users hold it (touch, device pixel
/// ratio 3), a small phone, a tablet upright and a laptop.
const devices = {
    phone: { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 3 },
    smallPhone: { viewport: { width: 360, height: 640 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
    tablet: { viewport: { width: 768, height: 1024 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
    laptop: { viewport: { width: 1280, height: 800 } },
};

/// What a browser context is made with for `device` (a name of `devices`, or the context's own
/// options beside `viewport`, or nothing for a desktop of `viewport`) and `geolocation`: a
/// position { latitude, longitude, accuracy } the browser's emulation reports once the page
/// asks, or 'denied' for a user who refuses.
function contextOptions({ device, viewport, geolocation } = {}) {
    if (typeof device === 'string' && !devices[device]) {
        throw new Error(`no device ${device}`);
    }
    const options = typeof device === 'string' ? { ...devices[device] }
        : { viewport: viewport || { width: 1024, height: 768 }, ...device };
    if (geolocation && geolocation !== 'denied') {
        options.geolocation = geolocation;
        options.permissions = ['geolocation'];
    }
    return options;
}

/// Opens `address` in a fresh browser context with the stand-ins of the given library build,
/// and waits until the page and everything it loads have settled; `onResponse` sees every
/// response, `web` says which of the web's servers answer at all, `init` runs in the page before
/// its own scripts; `device`, `viewport` and `geolocation` as contextOptions takes them.
async function openPage(browser, address, { build, localOrigin, viewport, device, geolocation,
    onResponse, web, init } = {}) {
    const context = await browser.newContext(contextOptions({ device, viewport, geolocation }));
    if (init) {
        await context.addInitScript(init);
    }
    const standIns = new StandIns(build, web);
    await context.route('**/*', (route) => standIns.handle(route, localOrigin));
    const page = await context.newPage();
    const problems = { pageErrors: [], consoleErrors: [], failedRequests: [], dialogs: [] };
    page.on('pageerror', (error) => problems.pageErrors.push(error));
    page.on('console', (message) => {
        if (message.type() === 'error') {
            problems.consoleErrors.push(message.text());
        }
    });
    if (onResponse) {
        page.on('response', onResponse);
    }
    page.on('requestfailed', (request) =>
        problems.failedRequests.push(`${request.url()}: ${request.failure().errorText}`));
    page.on('dialog', (dialog) => {
        problems.dialogs.push(dialog.message());
        dialog.dismiss().catch(() => {});
    });
    await page.goto(address, { waitUntil: 'load' });
    await page.waitForLoadState('networkidle');
    // On a busy machine an image may still be decoding when the network has gone quiet.
    await page.waitForFunction(() => Array.from(document.images).every((image) => image.complete));
    return { page, standIns, problems, close: () => context.close() };
}

/// Clicks the marker of the waypoint layer at `index` like a user and returns what the open
/// popups show.
async function clickMarker(page, index) {
    const point = await page.evaluate((i) => {
        const layer = map.getLayersByClass('OpenLayers.Layer.Text')[0];
        const rect = layer.markers[i].icon.imageDiv.getBoundingClientRect();
        const x = rect.left + rect.width / 2;
        const y = rect.top + rect.height / 2;
        // The click must reach the marker itself, not a popup or control lying over it.
        const hit = layer.markers[i].icon.imageDiv.contains(document.elementFromPoint(x, y));
        return { x, y, hit };
    }, index);
    if (!point.hit) {
        throw new Error(`marker ${index} cannot be clicked`);
    }
    await page.mouse.click(point.x, point.y);
    return page.evaluate(() =>
        map.popups.map((popup) => {
            const content = popup.contentDiv;
            const heading = content.querySelector('h2');
            const link = heading && heading.querySelector('a');
            const paragraph = content.querySelector('p');
            const rect = popup.div.getBoundingClientRect();
            return {
                title: heading && heading.textContent,
                link: link && { href: link.getAttribute('href'), target: link.getAttribute('target') },
                description: paragraph && paragraph.firstChild && paragraph.firstChild.nodeValue,
                found: Array.from(content.querySelectorAll('p > b'), (b) => b.textContent),
                tags: Array.from(content.querySelectorAll('*'), (e) => e.tagName),
                onScreen: rect.width > 0 && rect.left >= 0 && rect.top >= 0 &&
                    rect.right <= innerWidth && rect.bottom <= innerHeight,
            };
        }));
}

/// The boxes on the screen of the elements that `selectors` name ({ name: selector }), as
/// { left, top, right, bottom } in CSS pixels, a second element of one selector as "name 2";
/// elements that are absent or not shown (no size, or hidden) are left out.
async function boxesOf(page, selectors) {
    return page.evaluate((named) => {
        const boxes = {};
        for (const [name, selector] of Object.entries(named)) {
            let count = 0;
            for (const element of document.querySelectorAll(selector)) {
                const r = element.getBoundingClientRect();
                if (r.width > 0 && r.height > 0 && getComputedStyle(element).visibility !== 'hidden') {
                    count += 1;
                    boxes[count > 1 ? `${name} ${count}` : name] =
                        { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
                }
            }
        }
        return boxes;
    }, selectors);
}

/// Every pair of `boxes` (as boxesOf gives them) that overlap by more than `slack` pixels each
/// way, but for the pairs `parts` names as [whole, part], and every box that leaves the window
/// of `width` by `height`, as texts that say which.
function overlapsOf(boxes, { width, height }, { parts = [], slack = 0.5 } = {}) {
    const faults = [];
    const names = Object.keys(boxes);
    const round = (b) => `${Math.round(b.left)},${Math.round(b.top)}-${Math.round(b.right)},${Math.round(b.bottom)}`;
    for (const name of names) {
        const b = boxes[name];
        if (b.left < -slack || b.top < -slack || b.right > width + slack || b.bottom > height + slack) {
            faults.push(`${name} (${round(b)}) leaves the window`);
        }
    }
    for (let i = 0; i < names.length; ++i) {
        for (let j = i + 1; j < names.length; ++j) {
            const a = boxes[names[i]];
            const b = boxes[names[j]];
            const x = Math.min(a.right, b.right) - Math.max(a.left, b.left);
            const y = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
            const part = parts.some(([whole, piece]) => [names[i], names[j]].sort().join() ===
                [whole, piece].sort().join());
            if (x > slack && y > slack && !part) {
                faults.push(`${names[i]} (${round(a)}) and ${names[j]} (${round(b)}) overlap`);
            }
        }
    }
    return faults;
}

/// The accessibility tree of the page's body as Playwright's ARIA snapshot gives it: one line
/// per node, its role and its name, as a screen reader meets them.
async function accessibilitySnapshot(page) {
    return page.locator('body').ariaSnapshot();
}

/// The data rows of a POI file as arrays of fields, the header row left out, and whether its
/// last line ends with CR LF like every other.
function readPoiFile(poiPath) {
    const lines = fs.readFileSync(poiPath, 'utf8').split('\r\n');
    const last = lines.pop();
    return { rows: lines.slice(1).map((line) => line.split('\t')), ended: last === '' };
}

/// Every marker of the page's waypoint layer: where it stands in degrees, its image (as the
/// marker names it and as the page's <img> holds it), whether the image loaded, and whether it
/// lies inside the window.
async function markersOnMap(page) {
    return page.evaluate(() => {
        const layer = map.getLayersByClass('OpenLayers.Layer.Text')[0];
        return layer.markers.map((marker) => {
            const degrees = marker.lonlat.clone()
                .transform(map.getProjectionObject(), map.displayProjection);
            const image = marker.icon.imageDiv.querySelector('img');
            const rect = marker.icon.imageDiv.getBoundingClientRect();
            return {
                lat: degrees.lat,
                lon: degrees.lon,
                icon: marker.icon.url,
                src: image.getAttribute('src'),
                size: [marker.icon.size.w, marker.icon.size.h],
                loaded: [image.complete, image.naturalWidth, image.naturalHeight],
                onScreen: rect.left >= 0 && rect.top >= 0 && rect.right <= innerWidth &&
                    rect.bottom <= innerHeight,
            };
        });
    });
}

module.exports = {
    config,
    libraryBuilds,
    launchBrowser,
    makeTempDir,
    removeDir,
    exportPage,
    serveDirectory,
    servePreview,
    openPage,
    devices,
    contextOptions,
    boxesOf,
    overlapsOf,
    accessibilitySnapshot,
    clickMarker,
    markersOnMap,
    readPoiFile,
    png,
    StandIns,
};
