'use strict';

// What the browser suites share: the exporter, a local web server for its output, headless
// Chromium, and local answers for every request the page makes to the servers it names, so that
// the page runs against the real OpenLayers library without reaching the internet.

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

function origin(name) {
    return new URL(setting(name)).origin;
}

const config = {
    exporter: setting('TRAMKEL_EXPORT'),
    chromium: setting('TRAMKEL_CHROMIUM', '/usr/bin/chromium'),
    openLayersDir: setting('TRAMKEL_OPENLAYERS_DIR', '/usr/share/javascript/openlayers'),
    openLayersServer: origin('TRAMKEL_OPENLAYERS_SERVER'),
    osmServer: origin('TRAMKEL_OSM_SERVER'),
    bannerSite: origin('TRAMKEL_BANNER_SITE'),
    fixtures: path.join(__dirname, 'fixtures'),
};

// The two builds of OpenLayers 2.13.1 that Debian ships. Only the tests build still carries
// the older API (OpenLayers.Class.create, OpenLayers.loadURL, OpenLayers.Ajax) that the page's
// GPX layer class is written against.
const libraryBuilds = {
    full: 'OpenLayers.js',
    olderApi: 'OpenLayers.tests.js',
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

function exporterArgs(dir, { title, layer, html, poi, lang } = {}) {
    const args = ['--dir', dir];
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

/// Runs the command-line exporter; resolves with its output, rejects with its error text.
function exportPage(gpxPath, dir, options) {
    const args = [...exporterArgs(dir, options), gpxPath];
    return new Promise((resolve, reject) => {
        execFile(config.exporter, args, { timeout: 30000 }, (error, stdout, stderr) => {
            if (error) {
                reject(new Error(`${config.exporter} ${args.join(' ')} failed: ${stderr || error}`));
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
    '.gpx': 'application/gpx+xml',
    '.js': 'text/javascript',
    '.css': 'text/css',
    '.png': 'image/png',
    '.gif': 'image/gif',
};

function contentType(file) {
    return contentTypes[path.extname(file).toLowerCase()] || 'application/octet-stream';
}

/// A plain web server for one directory on 127.0.0.1, as the user's web space would serve the
/// two written files.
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
        fs.readFile(file, (error, body) => {
            if (error) {
                response.writeHead(404).end();
                return;
            }
            response.writeHead(200,
                { 'Content-Type': contentType(file), 'Cache-Control': 'no-store' });
            response.end(body);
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

// A pale tile with a faint grid, so that panning and zooming stay visible in screenshots.
const tilePng = png(256, 256, (x, y) => {
    if (x === 0 || y === 0) {
        return [205, 199, 187];
    }
    return x % 64 === 0 || y % 64 === 0 ? [229, 224, 214] : [242, 239, 233];
});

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

// ---- Stand-in scripts ----

// The OpenStreetMap layer definitions: the two layers the page makes, as subclasses of the
// library's own OSM layer, with tiles from the stand-in tile answer.
function openStreetMapScript() {
    const layer = (className, tileSet) => `
OpenLayers.Layer.OSM.${className} = OpenLayers.Class(OpenLayers.Layer.OSM, {
    initialize: function (name, options) {
        var url = ${JSON.stringify(`${config.osmServer}/stand-in-tiles/${tileSet}/`)} +
            '\${z}/\${x}/\${y}.png';
        options = OpenLayers.Util.extend({ numZoomLevels: 19 }, options);
        OpenLayers.Layer.OSM.prototype.initialize.apply(this, [name, url, options]);
    },
    CLASS_NAME: 'OpenLayers.Layer.OSM.${className}'
});
`;
    return '// Stand-in OpenStreetMap layer definitions for the browser tests.\n' +
        layer('Mapnik', 'mapnik') + layer('Osmarender', 'osmarender');
}

// Debian ships no separate Ajax module: OpenLayers 2.13 folded it into its deprecated API,
// which the tests build carries.
const ajaxScript = '// The Ajax module is part of the library build served as OpenLayers.js.\n';

const bannerTargetPage = '<!DOCTYPE html><title>tramkel</title><p>Stand-in banner target.</p>';

/// Answers the requests a page makes to the configured servers. `served` lists every answered
/// address, `unexpected` every request that nothing here answers (the suites expect none).
class StandIns {
    constructor(build) {
        const library = path.join(config.openLayersDir, libraryBuilds[build]);
        const fromDebian = (file) => () => ({ path: path.join(config.openLayersDir, file) });
        const body = (text, type) => () => ({ body: text, contentType: type });
        this.served = [];
        this.unexpected = [];
        this.rules = [
            [config.openLayersServer, /^\/api\/OpenLayers\.js$/, () => ({ path: library })],
            [config.openLayersServer, /^\/api\/Ajax\.js$/, body(ajaxScript, 'text/javascript')],
            [config.openLayersServer, /^\/(?:api|dev)\/img\/([\w-]+\.(?:png|gif))$/,
             (m) => fromDebian(`img/${m[1]}`)()],
            [config.openLayersServer, /^\/api\/(theme\/default\/(?:[\w-]+\/)*[\w-]+\.(?:css|png|gif))$/,
             (m) => fromDebian(m[1])()],
            [config.osmServer, /^\/openlayers\/OpenStreetMap\.js$/,
             body(openStreetMapScript(), 'text/javascript')],
            [config.osmServer, /^\/stand-in-tiles\/(?:mapnik|osmarender)\/\d+\/\d+\/\d+\.png$/,
             body(tilePng, 'image/png')],
            [config.bannerSite, /^\/banner_(de|en)\.png$/,
             (m) => ({ body: banners[m[1]], contentType: 'image/svg+xml' })],
            [config.bannerSite, /^\/tramkel(?:_en)?\.html$/, body(bannerTargetPage, 'text/html')],
        ];
    }

    /// The answer for `address`, or null when nothing here serves it.
    answer(address) {
        const url = new URL(address);
        for (const [server, pattern, make] of this.rules) {
            const match = url.origin === server && url.pathname.match(pattern);
            if (match) {
                const answer = make(match);
                if (answer.path && !fs.existsSync(answer.path)) {
                    return null;
                }
                return answer;
            }
        }
        return null;
    }

    async handle(route, localOrigin) {
        const address = route.request().url();
        const url = new URL(address);
        if (url.protocol === 'file:' || url.origin === localOrigin) {
            await route.continue();
            return;
        }
        const answer = this.answer(address);
        if (!answer) {
            this.unexpected.push(address);
            await route.abort('namenotresolved');
            return;
        }
        this.served.push(address);
        await route.fulfill({ status: 200, ...answer });
    }
}

/// Opens `address` in a fresh browser context with the stand-ins of the given library build,
/// and waits until the page and everything it loads have settled.
async function openPage(browser, address, { build, localOrigin, viewport } = {}) {
    const context = await browser.newContext({ viewport: viewport || { width: 1024, height: 700 } });
    const standIns = new StandIns(build);
    await context.route('**/*', (route) => standIns.handle(route, localOrigin));
    const page = await context.newPage();
    const problems = { pageErrors: [], consoleErrors: [], failedRequests: [], dialogs: [] };
    page.on('pageerror', (error) => problems.pageErrors.push(error));
    page.on('console', (message) => {
        if (message.type() === 'error') {
            problems.consoleErrors.push(message.text());
        }
    });
    page.on('requestfailed', (request) =>
        problems.failedRequests.push(`${request.url()}: ${request.failure().errorText}`));
    page.on('dialog', (dialog) => {
        problems.dialogs.push(dialog.message());
        dialog.dismiss().catch(() => {});
    });
    await page.goto(address, { waitUntil: 'load' });
    await page.waitForLoadState('networkidle');
    return { page, standIns, problems, close: () => context.close() };
}

/// The data rows of a POI file as arrays of fields, the header row left out, and whether its
/// last line ends with CR LF like every other.
function readPoiFile(poiPath) {
    const lines = fs.readFileSync(poiPath, 'utf8').split('\r\n');
    const last = lines.pop();
    return { rows: lines.slice(1).map((line) => line.split('\t')), ended: last === '' };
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
    readPoiFile,
};
