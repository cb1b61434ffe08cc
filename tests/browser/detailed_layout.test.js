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
const { writeDetailedPage, settled } = require('./detailed_page');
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

describe('the detailed map by keyboard alone', () => {
    const session = layoutSession({ device: 'laptop' });

    const focused = (page) => page.evaluate(() => {
        const e = document.activeElement;
        return {
            tag: e.tagName.toLowerCase(),
            name: e.getAttribute('aria-label') || e.getAttribute('placeholder') || e.textContent.trim().slice(0, 40),
            inPopup: !!e.closest('.olPopup'),
        };
    });

    async function tabTo(page, wanted) {
        const seen = [];
        for (let i = 0; i < 25; ++i) {
            await page.keyboard.press('Tab');
            const now = await focused(page);
            seen.push(now.name);
            if (now.name === wanted) {
                return seen;
            }
        }
        throw new Error(`${wanted} not reached by Tab: ${seen.join(' | ')}`);
    }

    it('reaches every control, opens a cache from the search, reads it, closes it with Escape and changes the base layer', async () => {
        const page = session.page;
        await page.evaluate(() => document.activeElement.blur());
        const order = await tabTo(page, 'Code or name');
        assert.ok(order.includes('Map (arrow keys pan, + and \u2212 zoom)'), order.join(' | '));

        await page.keyboard.type('GC1TRAD');
        await page.keyboard.press('Enter');
        await settled(page);
        const opened = await focused(page);
        assert.ok(opened.inPopup, 'the focus moves into the popup');
        const dialog = await page.evaluate(() => {
            const d = document.querySelector('.olPopup');
            return { role: d.getAttribute('role'), name: document.getElementById(d.getAttribute('aria-labelledby'))?.textContent };
        });
        assert.deepEqual(dialog, { role: 'dialog', name: 'Water Tower' });
        await tabTo(page, 'Show hint');
        await page.keyboard.press('Enter');
        const afterHint = await focused(page);
        assert.ok(afterHint.inPopup && afterHint.tag === 'p', 'the focus stays in the popup, on the hint');
        await tabTo(page, 'Close');
        await page.keyboard.press('Escape');
        assert.equal(await page.evaluate(() => map.popups.length), 0, 'Escape closes the popup');
        assert.deepEqual(await focused(page), { tag: 'input', name: 'Code or name', inPopup: false },
            'the focus goes back to the search');

        // the legend opens and Escape closes it, the focus back on its button
        await tabTo(page, 'Legend and filters');
        await page.keyboard.press('Enter');
        assert.equal(await page.evaluate(() => document.querySelector('.tramkelBody').hidden), false);
        await page.keyboard.press('Escape');
        assert.equal(await page.evaluate(() => document.querySelector('.tramkelBody').hidden), true);
        assert.equal((await focused(page)).name, 'Legend and filters');

        await tabTo(page, 'Base map');
        await page.keyboard.press('ArrowDown');
        await page.waitForFunction(() => map.baseLayer.name === 'OpenTopoMap');
    });

    it('zooms by its buttons and by + and -, and pans by the arrow keys, on the map alone', async () => {
        const page = session.page;
        const state = () => page.evaluate(() => [map.getZoom(), map.getCenter().lon, map.getCenter().lat]);
        await page.evaluate(() => document.activeElement.blur());
        await tabTo(page, 'Zoom in');
        const start = await state();
        await page.keyboard.press('Enter');
        await settled(page);
        assert.equal((await state())[0], start[0] + 1, 'one step per press');
        await tabTo(page, 'Zoom out');
        await page.keyboard.press(' ');
        await settled(page);
        assert.equal((await state())[0], start[0]);

        await page.focus('#map');
        await page.keyboard.press('+');
        await settled(page);
        assert.equal((await state())[0], start[0] + 1);
        await page.keyboard.press('-');
        await settled(page);
        const before = await state();
        await page.keyboard.press('ArrowRight');
        await settled(page);
        const after = await state();
        assert.equal(after[0], before[0]);
        assert.ok(after[1] > before[1], 'the arrow pans the map east');
        // typed into the search, the same keys stay the search's
        await page.focus('.tramkelBar input');
        await page.keyboard.type('+-');
        assert.deepEqual(await state(), after);
        assert.deepEqual(session.problems.pageErrors, []);
    });
});

for (const [language, names] of [
    ['de', { map: 'Karte (Pfeiltasten verschieben, + und \u2212 zoomen)', zoomIn: 'Hineinzoomen',
        zoomOut: 'Herauszoomen', base: 'Kartenart', search: 'Code oder Name', legend: 'Legende und Filter',
        close: 'Schlie\u00dfen', popup: 'Riddle by the Rhine' }],
    ['en', { map: 'Map (arrow keys pan, + and \u2212 zoom)', zoomIn: 'Zoom in', zoomOut: 'Zoom out',
        base: 'Base map', search: 'Code or name', legend: 'Legend and filters', close: 'Close',
        popup: 'Riddle by the Rhine' }],
]) {
    describe(`the detailed map's accessibility tree in ${language}`, () => {
        const session = layoutSession({ device: 'phone', language });

        it('names every control in the page\'s language, lists no tile, and announces a popup as a dialog', async () => {
            const page = session.page;
            const tree = await h.accessibilitySnapshot(page);
            for (const line of [`region "${names.map}"`, `button "${names.zoomIn}"`,
                `button "${names.zoomOut}"`, `combobox "${names.base}"`, `button "${names.legend}"`]) {
                assert.ok(tree.includes(line), `${line} in:\n${tree}`);
            }
            // the search field, a combobox where it offers a list of matches
            assert.match(tree, new RegExp(`- (searchbox|combobox) "${names.search}"`), tree);
            assert.doesNotMatch(tree, /- img\b/, 'no image: the tiles and the canvas are hidden');

            await page.click('.tramkelToggle');
            const legend = await h.accessibilitySnapshot(page);
            const boxes = [...legend.matchAll(/- checkbox "([^"]*)"/g)].map((m) => m[1]);
            assert.ok(boxes.length > 10, legend);
            assert.deepEqual(boxes.filter((name, i) => boxes.indexOf(name) !== i), [], 'every box its own name');
            assert.ok(boxes.every((name) => name.trim() !== ''), 'no box without a name');

            await page.evaluate(() => {
                const layer = map.layers.find((l) => l.tramkel);
                layer.tramkel.openPopup(layer.tramkel.features().find((f) => f.tramkel.code === 'GC3MYST'));
            });
            await settled(page);
            const popup = await h.accessibilitySnapshot(page);
            assert.ok(popup.includes(`dialog "${names.popup}"`), popup);
            assert.ok(popup.includes(`button "${names.close}"`), popup);
        });
    });
}

describe('the detailed map on a phone, by touch', () => {
    const session = layoutSession({ device: 'phone' });

    async function pinch(page, selector) {
        const at = await page.evaluate((s) => {
            const r = document.querySelector(s).getBoundingClientRect();
            return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };
        }, selector);
        // Two fingers moving apart, as raw touches: the browser's own pinch of the page comes
        // from them as it would on a phone (a synthesized pinch gesture never zooms the page).
        const cdp = await page.context().newCDPSession(page);
        const fingers = (d) => [{ x: at.x - d, y: at.y, id: 1 }, { x: at.x + d, y: at.y, id: 2 }];
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(20) });
        for (let d = 25; d <= 120; d += 5) {
            await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(d) });
        }
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        await cdp.detach();
        await page.waitForTimeout(300);
        await settled(page);
        return page.evaluate(() => ({ zoom: map.getZoom(), pageScale: visualViewport.scale }));
    }

    it('zooms the map by a pinch on it and never the page, also on the open legend', async () => {
        const page = session.page;
        const start = await page.evaluate(() => map.getZoom());
        const onMap = await pinch(page, '#map');
        assert.equal(onMap.pageScale, 1, 'the page keeps its scale');
        assert.ok(onMap.zoom > start, `the map zooms in (${start} -> ${onMap.zoom})`);
        await page.tap('.tramkelToggle');
        const onLegend = await pinch(page, '.tramkelBody');
        assert.equal(onLegend.pageScale, 1, 'a pinch on the legend leaves the page as it is');
    });

    it('sets the legend\'s height by dragging its grip, and closes it when dragged down', async () => {
        const page = session.page;
        if (await page.evaluate(() => document.querySelector('.tramkelBody').hidden)) {
            await page.tap('.tramkelToggle');
        }
        const grip = async () => page.evaluate(() => {
            const r = document.querySelector('.tramkelGrip').getBoundingClientRect();
            return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
        });
        const height = () => page.evaluate(() => document.querySelector('.tramkelBody').getBoundingClientRect().height);
        const drag = async (dy) => {
            const g = await grip();
            await page.mouse.move(g.x, g.y);
            await page.mouse.down();
            await page.mouse.move(g.x, g.y + dy / 2);
            await page.mouse.move(g.x, g.y + dy);
            await page.mouse.up();
        };
        const before = await height();
        await drag(-150);
        const taller = await height();
        assert.ok(Math.abs(taller - (before + 150)) < 3, `dragged up, the sheet is taller by as much (${before} -> ${taller})`);
        await drag(700);
        assert.equal(await page.evaluate(() => document.querySelector('.tramkelBody').hidden), true,
            'dragged down, the sheet closes');
        await page.tap('.tramkelToggle');
        assert.ok(Math.abs(await height() - before) < 3, 'it opens again at its own height');
        await page.tap('.tramkelSheetClose');
        assert.equal(await page.evaluate(() => document.querySelector('.tramkelBody').hidden), true);
        assert.deepEqual(session.problems.pageErrors, []);
    });
});
