'use strict';

// The detailed map's legend for what a file has, and its tracks: in headless Chromium against
// the real OpenLayers 2.13.1.

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const h = require('./harness');
const { writeDetailedPage } = require('./detailed_page');

function session({ caches, tracks = [], language = 'en' }) {
    const s = {};
    before(async () => {
        s.dir = h.makeTempDir();
        const page = writeDetailedPage(s.dir, { caches, tracks, language, boundsFromWaypoints: caches.length > 0 });
        s.server = await h.serveDirectory(s.dir);
        s.browser = await h.launchBrowser();
        Object.assign(s, await h.openPage(s.browser, `${s.server.origin}/${path.basename(page)}`,
            { build: 'full', localOrigin: s.server.origin, viewport: { width: 1000, height: 700 } }));
        await s.page.waitForFunction(() => /zoom=/.test(location.hash));
        await s.page.click('.tramkelToggle');
    });
    after(async () => {
        await s.browser?.close();
        await s.server?.close();
        h.removeDir(s.dir);
    });
    return s;
}

const cache = (code, glyph, size, lat, lon, more = {}) => ({ lat, lon, code, name: code, glyph,
    type: glyph, status: 'available', found: 'no', difficulty: '1', terrain: '1', size, owner: 'x', ...more });

// The legend as a reader meets it: headings, and each line's text.
async function legend(page) {
    return page.evaluate(() => Array.from(document.querySelectorAll('.tramkelBody h3, .tramkelBody label, .tramkelBody .tramkelSign'),
        (e) => (e.tagName === 'H3' ? `# ${e.textContent}` : e.textContent)));
}

describe('the legend of a file without finals, events or labs', () => {
    const s = session({ language: 'de', caches: [
        cache('GC1', 'traditional', 'Large', 50.93, 6.95),
        cache('GC2', 'multi', 'Micro', 50.94, 6.96),
        cache('GC3', 'mystery', 'Not chosen', 50.92, 6.94),
        cache('GC4', 'traditional', 'Other', 50.925, 6.955),
        cache('GC5', 'traditional', 'Small', 50.935, 6.945),
        cache('PK1', 'parking', '', 50.9305, 6.9505, { parent: 'GC1' }),
    ] });

    it('lists the file\'s classes and kinds once, sizes from small to large, and explains the signs', async () => {
        assert.deepEqual(await legend(s.page), [
            '# Arten', 'Traditionell', 'Multi', 'R\u00e4tsel',
            '# Zusatzwegpunkte', 'Parkplatz',
            '# Zustand', 'verf\u00fcgbar', 'deaktiviert', 'archiviert', 'gefunden', 'nicht gefunden',
            '# Gr\u00f6\u00dfe', 'Mikro', 'Klein', 'Gro\u00df', 'Andere', 'Nicht gew\u00e4hlt',
            '# Zeichen', 'Ring: im Popup ge\u00f6ffnet', 'Blasser: deaktiviert oder archiviert',
            'Linie: Zusatzwegpunkt zu seinem Cache', 'Gruppe von 2 bis 9 Caches',
            'Gruppe von 10 bis 99 Caches', 'Gruppe von 100 und mehr Caches',
        ]);
        assert.equal(await s.page.textContent('.tramkelCount'), '5 von 5 Caches');
    });
});

// Three tracks side by side ten metres apart, as a logger writes a day in several; beside them
// a cache on the middle of one and at the end of a two-point track.
const parallel = [0, 1, 2].map((i) => ({ name: `Track of the day ${i + 1}`, route: false,
    points: [6.9400, 50.9300 + i * 0.0001, 6.9600, 50.9300 + i * 0.0001] }));
const short = { name: 'Short walk', route: false, points: [6.9700, 50.9250, 6.9720, 50.9250] };

describe('a file of tracks only', () => {
    const s = session({ caches: [], tracks: [...parallel, short] });

    it('shows no cache legend, hides its tracks on a box, and no two names overlap', async () => {
        const page = s.page;
        assert.deepEqual(await legend(page), ['# Track / Route', 'Show tracks and routes', 'Track', 'Route']);
        assert.equal(await page.$('.tramkelCount'), null);
        const names = await shownNames(page);
        assert.ok(names.length >= 2, JSON.stringify(names));
        assert.deepEqual(overlapping(names), []);
        await page.setChecked('[data-filter="tracks"] input', false);
        assert.equal(await page.evaluate(() => map.layers.find((l) => l.tramkel).tramkel.tracks.getVisibility()), false);
        await page.setChecked('[data-filter="tracks"] input', true);
        assert.deepEqual(s.problems.pageErrors, []);
    });
});

describe('tracks beside caches', () => {
    const s = session({ caches: [cache('GC1', 'traditional', 'Small', 50.9300, 6.9500),
        cache('GC2', 'multi', 'Small', 50.9250, 6.9720)], tracks: [parallel[0], short] });

    it('puts no name over a glyph', async () => {
        const page = s.page;
        for (const zoom of [14, 15, 16]) {
            await page.evaluate((z) => map.setCenter(new OpenLayers.LonLat(6.955, 50.928)
                .transform(map.displayProjection, map.getProjectionObject()), z), zoom);
            const names = await shownNames(page);
            const glyphs = await page.evaluate(() => map.layers.find((l) => l.tramkel).features.map((f) => {
                const p = map.getPixelFromLonLat(new OpenLayers.LonLat(f.geometry.x, f.geometry.y));
                return { name: f.tramkel.code, left: p.x - 12, right: p.x + 12, top: p.y - 12, bottom: p.y + 12 };
            }));
            // what the window shows
            const seen = [...names, ...glyphs].filter((b) => b.right > 0 && b.left < 1000 && b.bottom > 0 && b.top < 700);
            assert.deepEqual(overlapping(seen), [], `zoom ${zoom}: ${JSON.stringify(seen)}`);
        }
    });
});

// The shown track names with the boxes their text takes on the screen, measured in the page.
async function shownNames(page) {
    return page.evaluate(() => {
        const layer = map.layers.find((l) => l.tramkel).tramkel.tracks;
        const ctx = document.createElement('canvas').getContext('2d');
        ctx.font = 'bold 12px sans-serif';
        return layer.features.filter((f) => f.attributes.label).map((f) => {
            const p = map.getPixelFromLonLat(new OpenLayers.LonLat(f.geometry.x, f.geometry.y));
            const half = ctx.measureText(f.attributes.label).width / 2;
            return { name: f.attributes.label, left: p.x - half, right: p.x + half, top: p.y - 7, bottom: p.y + 7 };
        });
    });
}

function overlapping(boxes) {
    const faults = [];
    for (let i = 0; i < boxes.length; ++i) {
        for (let j = i + 1; j < boxes.length; ++j) {
            const [a, b] = [boxes[i], boxes[j]];
            if (Math.min(a.right, b.right) > Math.max(a.left, b.left) && Math.min(a.bottom, b.bottom) > Math.max(a.top, b.top)) {
                faults.push(`${a.name} / ${b.name}`);
            }
        }
    }
    return faults;
}
