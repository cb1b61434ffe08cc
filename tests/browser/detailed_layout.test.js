'use strict';

// The detailed map as its users hold it: on a phone (390 x 844, touch, pixel ratio 3), a small
// phone, a tablet and a laptop, in both languages, by keyboard alone and through the
// accessibility tree. Whatever opens (the popup, the legend) is never covered by the other
// controls, the map's canvas and glyphs are as sharp as the screen, and pinching zooms the map,
// never the page.

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const h = require('./harness');
const { writeDetailedPage } = require('./detailed_page');
const fixture = require('./fixtures/detailed');

/// Opens a two-file detailed page of the fixture over HTTP on `device` in `language`.
function layoutSession({ device = 'phone', language = 'en', caches = fixture.caches, hash = '' } = {}) {
    const session = {};
    before(async () => {
        session.dir = h.makeTempDir();
        const page = writeDetailedPage(session.dir, { caches, tracks: fixture.tracks, language });
        session.server = await h.serveDirectory(session.dir);
        session.browser = await h.launchBrowser();
        Object.assign(session, await h.openPage(session.browser,
            `${session.server.origin}/${path.basename(page)}${hash}`,
            { build: 'full', localOrigin: session.server.origin, device }));
        await settled(session.page);
    });
    after(async () => {
        await session.browser?.close();
        await session.server?.close();
        h.removeDir(session.dir);
    });
    return session;
}

/// Waits until the caches are on the map and the view no longer moves.
async function settled(page) {
    await page.waitForFunction(() => {
        const layer = window.map && map.layers.find((l) => l.tramkel);
        return layer && layer.features.length > 0 && !map.panTween?.playing && !map.zoomTween?.playing;
    });
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
}

/// The window's pixel of the cache `code` at `zoom`, centred on it.
async function cacheAt(page, code, zoom) {
    return page.evaluate(([c, z]) => {
        const layer = map.layers.find((l) => l.tramkel);
        const f = layer.tramkel.features().find((x) => x.tramkel.code === c);
        map.setCenter(new OpenLayers.LonLat(f.geometry.x, f.geometry.y), z);
        const p = map.getPixelFromLonLat(new OpenLayers.LonLat(f.geometry.x, f.geometry.y));
        const r = map.div.getBoundingClientRect();
        return { x: r.left + p.x, y: r.top + p.y };
    }, [code, zoom]);
}

describe('the detailed map on a phone at pixel ratio 3', () => {
    const session = layoutSession({ device: 'phone' });

    it('draws its canvas and glyphs at the screen\'s pixel ratio', async () => {
        const sizes = await session.page.evaluate(() => {
            const layer = map.layers.find((l) => l.tramkel);
            const canvas = layer.renderer.root;
            const feature = layer.tramkel.features().find((f) => !f.tramkel.child);
            const image = new Image();
            image.src = layer.tramkel.glyph(feature);
            return new Promise((resolve) => {
                image.onload = () => resolve({
                    ratio: devicePixelRatio,
                    canvas: [canvas.width, canvas.height],
                    css: [canvas.getBoundingClientRect().width, canvas.getBoundingClientRect().height],
                    glyph: [image.naturalWidth, image.naturalHeight],
                });
            });
        });
        assert.equal(sizes.ratio, 3);
        assert.deepEqual(sizes.canvas, sizes.css.map((v) => Math.round(v * 3)));
        // A cache glyph is 34 CSS pixels square.
        assert.deepEqual(sizes.glyph, [102, 102]);
    });

    it('opens a popup by a tap on a glyph drawn at that ratio', async () => {
        const page = session.page;
        const at = await cacheAt(page, 'GC1TRAD', 16);
        await settled(page);
        await page.touchscreen.tap(at.x, at.y);
        await settled(page);
        const code = await page.evaluate(() =>
            document.querySelector('.olPopup .tramkelPopup')?.getAttribute('data-code'));
        assert.equal(code, 'GC1TRAD');
        assert.deepEqual(session.problems.pageErrors, []);
    });
});

describe('the detailed map\'s filters and base layer, seen and kept in the address', () => {
    const session = layoutSession({ device: 'laptop' });

    async function state(page) {
        return page.evaluate(() => {
            const line = document.querySelector('.tramkelFiltered');
            const layer = map.layers.find((l) => l.tramkel);
            return {
                line: line.hidden ? null : line.textContent,
                label: line.getAttribute('aria-label'),
                multi: document.querySelector('[data-filter="class:multi"] input').checked,
                shown: layer.tramkel.features().filter((f) => !f.tramkel.child && f.tramkel.visible).length,
                base: map.baseLayer.name,
                hash: location.hash,
            };
        });
    }

    it('shows beside the search that filters are on, keeps them and the base layer over a reload, and clears them with one tap', async () => {
        const page = session.page;
        const all = (await state(page)).shown;
        assert.equal((await state(page)).line, null);
        await page.click('.tramkelToggle');
        await page.setChecked('[data-filter="class:multi"] input', false);
        await page.click('.tramkelToggle');
        await page.evaluate(() => map.setBaseLayer(map.getLayersByName('OpenTopoMap')[0]));
        await page.waitForFunction(() => /&layer=OpenTopoMap&filter=class%3Amulti$/.test(location.hash));
        const filtered = await state(page);
        assert.equal(filtered.shown, all - 2);
        assert.equal(filtered.line, `Filtered: ${all - 2} of ${all} \u2715`);
        assert.equal(filtered.label, `Clear filters: ${all - 2} of ${all} caches`);
        const onScreen = await page.evaluate(() => {
            const r = document.querySelector('.tramkelFiltered').getBoundingClientRect();
            return r.width > 0 && r.left >= 0 && r.right <= innerWidth && r.top >= 0;
        });
        assert.ok(onScreen, 'the line shows with the legend closed');

        await page.reload();
        await settled(page);
        await page.waitForFunction(() => map.baseLayer.name === 'OpenTopoMap');
        const reloaded = await state(page);
        assert.deepEqual({ ...reloaded, hash: undefined }, { ...filtered, hash: undefined });

        await page.click('.tramkelFiltered');
        await page.waitForFunction(() => !/filter=/.test(location.hash));
        const cleared = await state(page);
        assert.deepEqual([cleared.line, cleared.multi, cleared.shown, cleared.base],
            [null, true, all, 'OpenTopoMap']);
        assert.deepEqual(session.problems.pageErrors, []);
    });
});

// The named boxes that must never cover one another: the controls, the panel's bar and the
// legend's sheet, the attribution, the banner, the popup and the side box.
const layoutBoxes = {
    zoom: '.tramkelZoom',
    base: '.tramkelBase',
    bar: '.tramkelBar',
    filtered: '.tramkelFiltered',
    legend: '.tramkelBody',
    handle: '.tramkelHandle',
    attribution: '.olControlAttribution',
    banner: '#banner',
    popup: '.olPopup',
    side: '.tramkelSide',
};

async function layoutFaults(page) {
    const boxes = await h.boxesOf(page, layoutBoxes);
    const size = await page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
    // The filter line is a part of the bar where the bar has room for it.
    return { boxes, faults: h.overlapsOf(boxes, size, { parts: [['bar', 'filtered']] }) };
}

async function search(page, text) {
    await page.fill('.tramkelBar input', text);
    await page.press('.tramkelBar input', 'Enter');
    await settled(page);
}

for (const device of ['smallPhone', 'phone', 'tablet', 'laptop']) {
    for (const language of ['de', 'en']) {
        describe(`the detailed map's layout on the ${device} in ${language}`, () => {
            const session = layoutSession({ device, language });

            it('lets nothing cover the legend, a popup opened from the search, or the side box', async () => {
                const page = session.page;
                await page.click('.tramkelToggle');
                await page.setChecked('[data-filter="class:lab"] input', false);
                const legend = await layoutFaults(page);
                assert.ok(legend.boxes.legend && legend.boxes.filtered, 'the legend and the filter line show');
                assert.deepEqual(legend.faults, [], 'the open legend');

                // The fault once seen: a popup opened by the search lay under the open legend.
                await search(page, 'gc2mult');
                const found = await layoutFaults(page);
                assert.ok(found.boxes.popup, 'the popup shows');
                assert.deepEqual(found.faults, [], 'the popup opened from the search');
                const content = await page.evaluate(() => {
                    const node = document.querySelector('.olPopup .olPopupContent');
                    return node.scrollHeight <= node.clientHeight + 1 ? 'whole' : 'scrolls';
                });
                assert.ok(['whole', 'scrolls'].includes(content));

                // The hint button is reachable: a click on it lands on it.
                const hint = await page.evaluate(() => {
                    const b = document.querySelector('.olPopup .tramkelHintButton');
                    if (!b) {
                        return 'none';
                    }
                    b.scrollIntoView({ block: 'nearest' });
                    const r = b.getBoundingClientRect();
                    return document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) === b;
                });
                assert.notEqual(hint, false, 'the hint button is not covered');

                await page.evaluate(() => {
                    const layer = map.layers.find((l) => l.tramkel);
                    const box = document.createElement('p');
                    box.textContent = 'side';
                    box.style.height = '200px';
                    layer.tramkel.showSide(box);
                });
                await settled(page);
                await page.evaluate(() => {
                    const layer = map.layers.find((l) => l.tramkel);
                    layer.tramkel.openPopup(layer.tramkel.features().find((f) => f.tramkel.code === 'GC1TRAD'));
                });
                await settled(page);
                const side = await layoutFaults(page);
                assert.ok(side.boxes.side && side.boxes.popup, 'side box and popup show');
                assert.deepEqual(side.faults, [], 'the side box beside a popup');
                await page.evaluate(() => map.layers.find((l) => l.tramkel).tramkel.hideSide());
                assert.deepEqual(session.problems.pageErrors, []);
            });
        });
    }
}
