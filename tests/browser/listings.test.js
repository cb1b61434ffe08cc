'use strict';

// The listings as the detailed map carries them, in the page: read over HTTP from a web space
// (by range) and through tramkel's preview, and unpacked in a single file from disk without
// network on a phone. Every listing is the one the file beside two files holds, and nothing is
// asked for before a listing is opened.

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');

const gpx = path.join(__dirname, '..', 'app', 'golden', 'detailed_listings', 'input.gpx');
const phone = { isMobile: true, hasTouch: true, deviceScaleFactor: 3 };

// The listings the file beside two files holds, by code: what every kind of page must give.
function expectedListings(dir) {
    const lines = fs.readFileSync(path.join(dir, 'gpx.txt.listings.json'), 'utf8').split('\r\n');
    return new Map(lines.filter(Boolean).map((line) => JSON.parse(line)).map((l) => [l.code, l]));
}

function listingSession({ via, singleFile = false, web = {}, device, viewport }) {
    const session = { requests: [] };
    before(async () => {
        session.dir = h.makeTempDir();
        const reference = path.join(session.dir, 'reference');
        fs.mkdirSync(reference);
        await h.exportPage(gpx, reference, { lang: 'en', detailed: true });
        session.expected = expectedListings(reference);
        const options = { lang: 'en', detailed: true, singleFile };
        let address;
        if (via === 'preview') {
            session.server = await h.servePreview(gpx, session.dir, options);
            address = session.server.address;
        } else {
            await h.exportPage(gpx, session.dir, options);
            if (via === 'http') {
                session.server = await h.serveDirectory(session.dir);
                address = `${session.server.origin}/gpx.html`;
            } else {
                address = new URL(`file://${path.join(session.dir, 'gpx.html')}`).href;
            }
        }
        session.browser = await h.launchBrowser();
        Object.assign(session, await h.openPage(session.browser, address, {
            build: 'full', localOrigin: session.server?.origin, web, device, viewport,
            onResponse: (response) => session.requests.push({ url: response.url(),
                status: response.status(), range: response.request().headers().range || null }),
        }));
        await session.page.waitForFunction(() => {
            const layer = map.layers.find((l) => l.tramkel);
            return layer && layer.tramkel.features().length > 0;
        });
    });
    after(async () => {
        await session.browser?.close();
        await session.server?.close();
        h.removeDir(session.dir);
    });
    return session;
}

const loadIn = (page, code) => page.evaluate((c) =>
    map.layers.find((l) => l.tramkel).tramkel.listings.load(c), code);
const listingRequests = (session) => session.requests.filter((r) => /listings/.test(r.url));

function listingChecks(session, { ranges = false } = {}) {
    it('asks for no listing before one is opened', async () => {
        assert.ok(await session.page.evaluate(() =>
            map.layers.find((l) => l.tramkel).tramkel.listings.available));
        assert.deepEqual(listingRequests(session), []);
    });

    it('gives each cache its own listing, as the file beside two files holds it', async () => {
        assert.ok(session.expected.size >= 3);
        for (const [code, listing] of session.expected) {
            assert.deepEqual(await loadIn(session.page, code.toLowerCase()), listing, code);
        }
        assert.equal(await loadIn(session.page, 'PK11111'), null, 'a child waypoint has none');
        const asked = listingRequests(session);
        if (ranges) {
            assert.equal(asked.length, session.expected.size, 'one request a listing');
            assert.ok(asked.every((r) => r.status === 206 && /^bytes=\d+-\d+$/.test(r.range)),
                JSON.stringify(asked));
        } else {
            assert.deepEqual(asked, [], 'a single page asks the web for no listing');
        }
        assert.deepEqual(session.problems.pageErrors, []);
    });
}

describe('listings over HTTP from a web space', () => {
    listingChecks(listingSession({ via: 'http' }), { ranges: true });
});

describe('listings through tramkel-export --serve', () => {
    listingChecks(listingSession({ via: 'preview' }), { ranges: true });
});

describe('listings of a single file from disk without network, on a phone', () => {
    listingChecks(listingSession({ via: 'disk', singleFile: true, web: { offline: true },
        device: phone, viewport: { width: 390, height: 844 } }));
});

describe('listings of a single file over HTTP, the web serving only tiles', () => {
    listingChecks(listingSession({ via: 'http', singleFile: true, web: { tilesOnly: true } }));
});

describe('a listings file that has gone from the web space', () => {
    const session = listingSession({ via: 'http' });
    it('rejects the load with an error the panel can tell in one line', async () => {
        fs.rmSync(path.join(session.dir, 'gpx.txt.listings.json'));
        const failure = await session.page.evaluate(() => map.layers.find((l) => l.tramkel)
            .tramkel.listings.load('GC11111').then(() => 'loaded', (e) => e instanceof Error && e.message));
        assert.match(failure, /HTTP 404/);
        assert.deepEqual(session.problems.pageErrors, []);
    });
});
