'use strict';

// Where the detailed map opens, what it draws of child waypoints far from their caches and what
// a click on glyphs on one spot opens, in headless Chromium against the real OpenLayers 2.13.1:
// the page's own bounds take in every waypoint, as the exporter writes them.

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const h = require('./harness');
const { writeDetailedPage } = require('./detailed_page');
const fixture = require('./fixtures/detailed');
const { greatCircle } = require('./great_circle');

function session(caches, language = 'en') {
    const s = {};
    before(async () => {
        s.dir = h.makeTempDir();
        const page = writeDetailedPage(s.dir, { caches, tracks: [], language });
        s.server = await h.serveDirectory(s.dir);
        s.browser = await h.launchBrowser();
        Object.assign(s, await h.openPage(s.browser, `${s.server.origin}/${path.basename(page)}`,
            { build: 'full', localOrigin: s.server.origin, viewport: { width: 1000, height: 700 } }));
        await s.page.waitForFunction(() => {
            const layer = window.map && map.layers.find((l) => l.tramkel);
            return layer && layer.features.length > 0 && /cache=|zoom=/.test(location.hash);
        });
    });
    after(async () => {
        await s.browser?.close();
        await s.server?.close();
        h.removeDir(s.dir);
    });
    return s;
}

// The view: its zoom, and whether each of `codes` lies in it.
async function viewOf(page, codes) {
    return page.evaluate((wanted) => {
        const layer = map.layers.find((l) => l.tramkel);
        const extent = map.getExtent();
        const inView = Object.fromEntries(wanted.map((code) => {
            const f = layer.tramkel.features().find((x) => x.tramkel.code === code);
            return [code, extent.containsLonLat(new OpenLayers.LonLat(f.geometry.x, f.geometry.y))];
        }));
        return { zoom: map.getZoom(), inView };
    }, codes);
}

const cologne = fixture.caches.filter((c) => c.code.startsWith('GC') && c.code !== 'GCMARK1');
// reference points of a Cologne cache in New York and Delhi, and a parking beside it
const far = [
    { lat: 40.7128, lon: -74.0060, code: 'RN2MULT', name: 'Reference in New York', glyph: 'reference',
        type: 'Reference Point', status: 'available', found: 'no', parent: 'GC2MULT' },
    { lat: 28.6139, lon: 77.2090, code: 'RD2MULT', name: 'Reference in Delhi', glyph: 'reference',
        type: 'Reference Point', status: 'available', found: 'no', parent: 'GC2MULT' },
    { lat: 50.9350, lon: 6.9570, code: 'PK2MULT', name: 'Parking', glyph: 'parking',
        type: 'Parking Area', status: 'available', found: 'no', parent: 'GC2MULT' },
];

describe('a file with child waypoints on other continents', () => {
    const s = session([...cologne, ...far]);

    it('opens on its caches, and a far child has no line but says how far it is', async () => {
        const page = s.page;
        const opened = await viewOf(page, cologne.map((c) => c.code));
        assert.ok(opened.zoom >= 12, `zoom ${opened.zoom}`);
        assert.ok(Object.values(opened.inView).every((x) => x), JSON.stringify(opened.inView));
        await page.evaluate(() => map.zoomTo(15));
        const lines = await page.evaluate(() => map.layers.find((l) => l.tramkel).features
            .filter((f) => f.tramkel.line).map((f) => f.geometry.getLength()));
        assert.equal(lines.length, 1, 'only the parking has its line');
        assert.ok(lines[0] < 2000, `${lines[0]} m`);
        await page.evaluate(() => {
            const layer = map.layers.find((l) => l.tramkel);
            layer.tramkel.openPopup(layer.tramkel.features().find((x) => x.tramkel.code === 'RN2MULT'));
        });
        const apart = greatCircle(far[0], cologne.find((c) => c.code === 'GC2MULT')).metres;
        assert.equal(await page.textContent('.olPopup .tramkelApart'),
            `${Math.round(apart / 1000).toLocaleString('en')} km from its cache`);
        assert.match(await page.textContent('.olPopup .tramkelLink'), /^GC2MULT/);
        assert.deepEqual(s.problems.pageErrors, []);
    });
});

describe('a file of a single cache', () => {
    const s = session([fixture.caches[0]], 'de');

    it('opens at a street\'s zoom, not the closest', async () => {
        const opened = await viewOf(s.page, [fixture.caches[0].code]);
        assert.deepEqual(opened, { zoom: 16, inView: { [fixture.caches[0].code]: true } });
    });
});

// 12 pixels east at zoom 17, in degrees of longitude
const twelvePixels = 12 * 156543.03392804097 / 2 ** 17 / 6378137 * 180 / Math.PI;
const spot = [
    { lat: 50.9300, lon: 6.9500, code: 'GC1TRAD', name: 'Water Tower', glyph: 'traditional',
        type: 'Traditional Cache', status: 'available', found: 'no' },
    { lat: 50.9300, lon: 6.9500, code: 'RP1TRAD', name: 'Right here', glyph: 'reference',
        type: 'Reference Point', status: 'available', found: 'no', parent: 'GC1TRAD' },
    { lat: 50.9340, lon: 6.9580, code: 'GC2MULT', name: 'Three Bridges', glyph: 'multi',
        type: 'Multi-cache', status: 'available', found: 'no' },
    { lat: 50.9340, lon: 6.9580 + twelvePixels, code: 'PK2MULT', name: 'Parking', glyph: 'parking',
        type: 'Parking Area', status: 'available', found: 'no', parent: 'GC2MULT' },
    { lat: 50.9200, lon: 6.9700, code: 'GC3ALON', name: 'Alone', glyph: 'traditional',
        type: 'Traditional Cache', status: 'available', found: 'no' },
];

describe('glyphs on one spot', () => {
    const s = session(spot);

    // Clicks the pixel of `code`, `dx` pixels east of it, and returns what opened: a popup's
    // code, or the list's entries.
    async function clickAt(page, code, dx = 0) {
        const at = await page.evaluate(([c, z]) => {
            const layer = map.layers.find((l) => l.tramkel);
            layer.tramkel.closePopup(true);
            const f = layer.tramkel.features().find((x) => x.tramkel.code === c);
            map.setCenter(new OpenLayers.LonLat(f.geometry.x, f.geometry.y), z);
            const p = map.getPixelFromLonLat(new OpenLayers.LonLat(f.geometry.x, f.geometry.y));
            const r = map.div.getBoundingClientRect();
            return { x: p.x + r.left, y: p.y + r.top };
        }, [code, 17]);
        await s.page.mouse.click(at.x + dx, at.y);
        return page.evaluate(() => {
            const node = document.querySelector('.olPopup .tramkelPopup');
            return node && (node.getAttribute('data-code') ||
                Array.from(node.querySelectorAll('li button'), (b) => b.textContent));
        });
    }

    it('a click where a cache\'s glyph covers a child\'s opens the list of both', async () => {
        const page = s.page;
        assert.deepEqual(await clickAt(page, 'GC1TRAD'), ['GC1TRAD Water Tower', 'RP1TRAD Right here']);
        // the parking's own centre lies under the cache's glyph
        assert.deepEqual(await clickAt(page, 'GC2MULT', 12), ['GC2MULT Three Bridges', 'PK2MULT Parking']);
        // beyond the cache's glyph the parking is a glyph of its own, and the cache's centre the cache's
        assert.equal(await clickAt(page, 'GC2MULT', 17), 'PK2MULT');
        assert.equal(await clickAt(page, 'GC2MULT'), 'GC2MULT');
        assert.equal(await clickAt(page, 'GC3ALON'), 'GC3ALON');
        await clickAt(page, 'GC1TRAD');
        await page.click('.olPopup li:nth-child(2) button');
        assert.equal(await page.getAttribute('.olPopup .tramkelPopup', 'data-code'), 'RP1TRAD');
        assert.deepEqual(s.problems.pageErrors, []);
    });
});
