'use strict';

// The detailed map in headless Chromium against the real OpenLayers 2.13.1: glyphs and badges,
// clusters, child lines, filters, search, the address that reopens view and popup, tracks,
// popups in both languages and markup that must stay text; two-file over HTTP and from disk,
// single-file from disk with no network and over HTTP with the web serving only tiles.

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const h = require('./harness');
const fs = require('node:fs');
const http = require('node:http');
const { columns, poiRow, writeDetailedPage, settled } = require('./detailed_page');
const fixture = require('./fixtures/detailed');

const classes = ['traditional', 'multi', 'mystery', 'virtual', 'event', 'lab', 'other'];
const childKinds = ['parking', 'trailhead', 'stage', 'final', 'reference', 'waypoint'];
const cacheCodes = fixture.caches.filter((c) => !isChild(c)).map((c) => c.code);

function isChild(cache) {
    return childKinds.includes(cache.glyph);
}

/// Runs in the page before its scripts: notes each text drawn on a canvas, and for each image
/// address made of a canvas the part of another canvas that was copied into it, so that
/// tramkelTextDrawnIn(address) tells the text a glyph's image shows.
function recordTextsDrawn() {
    const texts = [];
    const copied = new Map();
    const addresses = new Map();
    const context = CanvasRenderingContext2D.prototype;
    const { fillText, drawImage } = context;
    context.fillText = function (text, x, y, ...rest) {
        const at = this.getTransform().transformPoint(new DOMPoint(x, y));
        texts.push({ canvas: this.canvas, text: String(text), x: at.x, y: at.y });
        return fillText.call(this, text, x, y, ...rest);
    };
    context.drawImage = function (source, ...rest) {
        if (rest.length === 8 && source instanceof HTMLCanvasElement) {
            const [x, y, width, height] = rest;
            copied.set(this.canvas, { canvas: source, x, y, width, height });
        }
        return drawImage.call(this, source, ...rest);
    };
    const { toDataURL } = HTMLCanvasElement.prototype;
    HTMLCanvasElement.prototype.toDataURL = function (...rest) {
        const address = toDataURL.apply(this, rest);
        if (copied.has(this)) {
            addresses.set(address, copied.get(this));
        }
        return address;
    };
    window.tramkelTextDrawnIn = (address) => {
        const part = addresses.get(address);
        return part ? texts.filter((t) => t.canvas === part.canvas && t.x >= part.x &&
            t.x < part.x + part.width && t.y >= part.y && t.y < part.y + part.height)
            .map((t) => t.text).join('') : null;
    };
}

/// Writes a detailed page of `caches` and `tracks` and opens it `via` 'http' or 'disk'.
function detailedSession({ via = 'http', web, language = 'en', singleFile = false,
    caches = fixture.caches, tracks = fixture.tracks, boundsFromWaypoints = true, init } = {}) {
    const session = {};
    before(async () => {
        session.dir = h.makeTempDir();
        const page = writeDetailedPage(session.dir,
            { caches, tracks, language, singleFile, boundsFromWaypoints });
        if (via === 'http') {
            session.server = await h.serveDirectory(session.dir);
            session.address = `${session.server.origin}/${path.basename(page)}`;
        } else {
            session.address = new URL(`file://${page}`).href;
        }
        session.browser = await h.launchBrowser();
        Object.assign(session, await h.openPage(session.browser, session.address,
            { build: 'full', localOrigin: session.server?.origin, web, init,
                viewport: { width: 1000, height: 700 } }));
        await settled(session.page);
    });
    after(async () => {
        await session.browser?.close();
        await session.server?.close();
        h.removeDir(session.dir);
    });
    return session;
}

/// Shows `code`'s position at `zoom` (no animation) and returns what the layer then holds.
async function view(page, zoom, code) {
    await page.evaluate(([z, c]) => {
        const layer = map.layers.find((l) => l.tramkel);
        let centre = map.getCenter();
        if (c) {
            const f = layer.tramkel.features().find((x) => x.tramkel.code === c);
            centre = new OpenLayers.LonLat(f.geometry.x, f.geometry.y);
        }
        map.setCenter(centre, z);
    }, [zoom, code]);
    return onLayer(page);
}

/// What the caches layer holds: lines, children, caches and clusters with their members, each
/// with its pixel in the window.
async function onLayer(page) {
    return page.evaluate(() => {
        const layer = map.layers.find((l) => l.tramkel);
        const pixel = (g) => {
            const p = map.getPixelFromLonLat(new OpenLayers.LonLat(g.x, g.y));
            return { x: Math.round(p.x), y: Math.round(p.y) };
        };
        return layer.features.map((f) => {
            const t = f.tramkel;
            if (t.line) {
                return { kind: 'line', ends: f.geometry.components.map(pixel) };
            }
            if (t.cluster) {
                return { kind: 'cluster', count: f.attributes.count,
                    members: f.cluster.map((m) => m.tramkel.code), ...pixel(f.geometry) };
            }
            return { kind: t.child ? 'child' : 'cache', code: t.code, ...pixel(f.geometry) };
        });
    });
}

/// The codes the layer shows, alone or in a cluster.
function shownCodes(features) {
    return features.flatMap((f) => (f.kind === 'cluster' ? f.members : f.code ? [f.code] : [])).sort();
}

/// What the open popup shows, or null.
async function popupShown(page) {
    return page.evaluate(() => {
        const node = document.querySelector('.olPopup .tramkelPopup');
        if (!node) {
            return null;
        }
        const link = node.querySelector('h2 a');
        const hint = node.querySelector('.tramkelHint');
        return {
            code: node.getAttribute('data-code'),
            heading: node.querySelector('h2').textContent,
            link: link && { href: link.getAttribute('href'), target: link.getAttribute('target') },
            rows: Object.fromEntries(Array.from(node.querySelectorAll('tr'),
                (tr) => [tr.cells[0].textContent, tr.cells[1].textContent])),
            found: node.querySelector('.tramkelFound')?.textContent ?? null,
            short: node.querySelector('.tramkelShort')?.textContent ?? null,
            hint: hint && { text: hint.textContent, shown: !hint.hidden && hint.offsetHeight > 0 },
            tags: Array.from(node.querySelectorAll('*'), (e) => e.tagName),
            attributes: Array.from(node.querySelectorAll('*'), (e) => e.getAttributeNames()).flat(),
            images: Array.from(node.querySelectorAll('img'), (img) => img.getAttribute('src').slice(0, 22)),
        };
    });
}

/// Clicks where `code`'s glyph (or the cluster holding it) is drawn.
async function clickCache(page, code) {
    const features = await onLayer(page);
    const target = features.find((f) => f.code === code || (f.members || []).includes(code));
    assert.ok(target, `${code} is on the map`);
    await page.mouse.click(target.x, target.y);
    await settled(page);
}

// Reads image data in the page: the alpha mask and mean colour of an image by its address.
const glyphMeasure = `(async (src) => {
    const image = new Image();
    image.src = src;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const ctx = canvas.getContext('2d');
    ctx.drawImage(image, 0, 0);
    const data = ctx.getImageData(0, 0, image.width, image.height).data;
    const mask = [];
    let r = 0, g = 0, b = 0, n = 0;
    for (let i = 0; i < data.length; i += 4) {
        mask.push(data[i + 3] > 128 ? 1 : 0);
        if (data[i + 3] > 200) { r += data[i]; g += data[i + 1]; b += data[i + 2]; ++n; }
    }
    return { width: image.width, height: image.height, mask, colour: [r / n, g / n, b / n] };
})`;

function maskDifference(a, b) {
    let differ = 0;
    let union = 0;
    for (let i = 0; i < a.mask.length; ++i) {
        differ += a.mask[i] !== b.mask[i] ? 1 : 0;
        union += a.mask[i] || b.mask[i] ? 1 : 0;
    }
    return differ / union;
}

function colourDistance(a, b) {
    return Math.hypot(a.colour[0] - b.colour[0], a.colour[1] - b.colour[1], a.colour[2] - b.colour[2]);
}

async function legendImages(page, selectorPrefix, kinds) {
    const measured = {};
    for (const kind of kinds) {
        const src = await page.getAttribute(`[data-${selectorPrefix}:${kind}"] img`, 'src');
        measured[kind] = await page.evaluate(`${glyphMeasure}(${JSON.stringify(src)})`);
    }
    return measured;
}

describe('the detailed map over HTTP', () => {
    const session = detailedSession({ init: recordTextsDrawn });

    it('gives every class and every kind of child waypoint a glyph of its own shape and colour',
        async () => {
            const caches = await legendImages(session.page, 'filter="class', classes);
            const children = await legendImages(session.page, 'legend="child', childKinds);
            for (const group of [caches, children]) {
                const kinds = Object.keys(group);
                for (const [i, a] of kinds.entries()) {
                    for (const b of kinds.slice(i + 1)) {
                        assert.ok(maskDifference(group[a], group[b]) > 0.1, `${a} and ${b} differ in shape`);
                        if (group === caches) {
                            assert.ok(colourDistance(group[a], group[b]) > 40, `${a} and ${b} differ in colour`);
                        }
                    }
                }
            }
            for (const kind of childKinds) {
                assert.ok(children[kind].width < caches.traditional.width, `${kind} is smaller than a cache`);
            }
        });

    it('draws each cache with its glyph and the badges of its state, found beside archived', async () => {
        // Lines to child waypoints may cross a corner; this looks at the caches alone.
        await session.page.click('.tramkelToggle');
        for (const kind of childKinds) {
            await session.page.setChecked(`[data-filter="child:${kind}"] input`, false);
        }
        const badges = { found: [13, -13], disabled: [13, 13], archived: [-13, 13] };
        for (const cache of fixture.caches.filter((c) => !isChild(c) && !/SAME|PAIR/.test(c.code))) {
            await view(session.page, 17, cache.code);
            const drawn = await session.page.evaluate(([code, corners]) => {
                const layer = map.layers.find((l) => l.tramkel);
                const f = layer.features.find((x) => x.tramkel.code === code);
                const p = map.getPixelFromLonLat(new OpenLayers.LonLat(f.geometry.x, f.geometry.y));
                const ctx = layer.renderer.canvas;
                const alpha = (dx, dy) => {
                    const d = ctx.getImageData(Math.round(p.x + dx) - 1, Math.round(p.y + dy) - 1, 3, 3).data;
                    let most = 0;
                    for (let i = 3; i < d.length; i += 4) {
                        most = Math.max(most, d[i]);
                    }
                    return most;
                };
                const result = { centre: alpha(0, 0) };
                for (const [name, [dx, dy]] of Object.entries(corners)) {
                    result[name] = alpha(dx, dy) > 128;
                }
                return result;
            }, [cache.code, badges]);
            assert.ok(drawn.centre > 0, `${cache.code} is drawn`);
            assert.deepEqual(
                { found: drawn.found, disabled: drawn.disabled, archived: drawn.archived },
                { found: cache.found === 'yes', disabled: cache.status === 'disabled',
                    archived: cache.status === 'archived' }, `badges of ${cache.code}`);
        }
        for (const kind of childKinds) {
            await session.page.setChecked(`[data-filter="child:${kind}"] input`, true);
        }
        await session.page.click('.tramkelToggle');
    });

    it('groups caches into clusters that count them; a click zooms in until they part', async () => {
        const far = await view(session.page, 9);
        const clusters = far.filter((f) => f.kind === 'cluster');
        assert.ok(clusters.length > 0);
        assert.deepEqual(shownCodes(far), [...cacheCodes].sort(), 'every cache is counted once');
        for (const cluster of clusters) {
            assert.equal(cluster.count, cluster.members.length);
        }
        assert.deepEqual(far.filter((f) => f.kind === 'child' || f.kind === 'line'), [],
            'no child waypoints from afar');
        // The number a group shows is the one drawn into its glyph, not the one it carries.
        const numbers = await session.page.evaluate(() => {
            const layer = map.layers.find((l) => l.tramkel);
            return layer.features.filter((f) => f.tramkel.cluster).map((f) =>
                ({ members: String(f.cluster.length),
                    drawn: window.tramkelTextDrawnIn(layer.tramkel.glyph(f)) }));
        });
        for (const { members, drawn } of numbers) {
            assert.equal(drawn, members, 'a group shows how many caches it holds');
        }

        const biggest = clusters.reduce((a, b) => (a.count >= b.count ? a : b));
        await session.page.mouse.click(biggest.x, biggest.y);
        await settled(session.page);
        const closer = await onLayer(session.page);
        assert.ok(await session.page.evaluate(() => map.getZoom()) > 9, 'the click zoomed in');
        assert.ok(closer.filter((f) => f.kind !== 'line').length > far.length, 'the cluster parted');

        // Single glyphs never overlap, wherever the cells of the grid run.
        for (let zoom = 14; zoom <= 18; ++zoom) {
            const singles = (await view(session.page, zoom, 'GCPAIR1')).filter((f) => f.kind === 'cache');
            for (const [i, a] of singles.entries()) {
                for (const b of singles.slice(i + 1)) {
                    assert.ok(Math.abs(a.x - b.x) >= 20 || Math.abs(a.y - b.y) >= 20,
                        `${a.code} and ${b.code} overlap at zoom ${zoom}`);
                }
            }
        }

        // Two caches on one spot stay a group at the closest zoom: its click lists them.
        const closest = await view(session.page, 18, 'GC8SAME');
        const twins = closest.find((f) => f.kind === 'cluster');
        assert.deepEqual(twins.members.sort(), ['GC8SAME', 'GC9SAME']);
        await session.page.mouse.click(twins.x, twins.y);
        const listed = await session.page.$$eval('.olPopup li button', (b) => b.map((x) => x.textContent));
        assert.deepEqual(listed, ['GC8SAME Twin one', 'GC9SAME Twin two']);
        await session.page.click('.olPopup li:nth-child(2) button');
        assert.equal((await popupShown(session.page)).code, 'GC9SAME');
        await session.page.evaluate(() => map.layers.find((l) => l.tramkel).tramkel.closePopup(true));
    });

    it('joins child waypoints to their caches by a line, from a close zoom on', async () => {
        const expected = { PK1TRAD: 'GC1TRAD', S1XYZAB: 'GC2MULT', FN3MYST: 'GC3MYST',
            RP3MYST: 'GC3MYST', '014EPC0': '4EPC0', WPLONELY: null };
        assert.deepEqual((await view(session.page, 13)).filter((f) => f.kind === 'child'), []);
        const close = await view(session.page, 15);
        const at = (code) => close.find((f) => f.code === code);
        const lines = close.filter((f) => f.kind === 'line');
        for (const [child, parent] of Object.entries(expected)) {
            const c = at(child);
            assert.equal(c.kind, 'child', `${child} shows`);
            const joined = lines.filter((l) => l.ends[0].x === c.x && l.ends[0].y === c.y);
            if (parent) {
                assert.equal(joined.length, 1, `${child} has its line`);
                assert.deepEqual(joined[0].ends[1], { x: at(parent).x, y: at(parent).y }, `${child} -> ${parent}`);
            } else {
                assert.equal(joined.length, 0, `${child} belongs to no cache`);
            }
        }
        assert.equal(lines.length, Object.values(expected).filter(Boolean).length);
    });

    it('hides and shows with every filter', async () => {
        const page = session.page;
        await view(session.page, 15, 'GC1TRAD');
        await page.click('.tramkelToggle');
        const all = shownCodes(await onLayer(page));
        assert.equal(all.length, fixture.caches.length);
        const children = { GC1TRAD: ['PK1TRAD'], GC2MULT: ['S1XYZAB'], GC3MYST: ['FN3MYST', 'RP3MYST'],
            '4EPC0': ['014EPC0'] };
        const withChildren = (codes) => codes.flatMap((c) => [c, ...(children[c] || [])]);
        const checkbox = (name) => async (on) => page.setChecked(`[data-filter="${name}"] input`, on);
        const range = (name, end) => async (on) =>
            page.selectOption(`[data-filter="${name}"] select:nth-of-type(${end + 1})`,
                on ? (end ? '5' : '1') : (end ? '1.5' : '4'));
        const cases = [
            [checkbox('class:traditional'),
                withChildren(['GC1TRAD', '4EPC0', 'GC8SAME', 'GCPAIR1', 'GCPAIR2', 'GCMARK1'])],
            [checkbox('class:multi'), withChildren(['GC2MULT', 'GC9SAME'])],
            [checkbox('class:mystery'), withChildren(['GC3MYST'])],
            [checkbox('class:virtual'), ['GC4VIRT']],
            [checkbox('class:event'), ['GC5EVNT']],
            [checkbox('class:lab'), ['GC6LABC']],
            [checkbox('class:other'), ['GC7OTHR']],
            // each kind of child waypoint by its own box
            ...[['parking', 'PK1TRAD'], ['stage', 'S1XYZAB'], ['final', 'FN3MYST'], ['reference', 'RP3MYST'],
                ['trailhead', '014EPC0'], ['waypoint', 'WPLONELY']]
                .map(([kind, code]) => [checkbox(`child:${kind}`), [code]]),
            [checkbox('state:available'), cacheCodes.filter((c) => !['GC2MULT', 'GC3MYST'].includes(c))
                .flatMap((c) => withChildren([c]))],
            [checkbox('state:disabled'), withChildren(['GC2MULT'])],
            [checkbox('state:archived'), withChildren(['GC3MYST'])],
            [checkbox('found'), withChildren(['GC1TRAD', 'GC3MYST'])],
            [checkbox('notfound'), cacheCodes.filter((c) => !['GC1TRAD', 'GC3MYST'].includes(c))
                .flatMap((c) => withChildren([c]))],
            [checkbox('size:micro'), withChildren(['GC1TRAD'])],
            [checkbox('size:'), ['GC6LABC']],
            // at least 4: only the mystery is left (a cache without a rating goes as well)
            [range('difficulty', 0), cacheCodes.filter((c) => c !== 'GC3MYST').flatMap((c) => withChildren([c]))],
            // at most 1.5: terrain 2 and more goes
            [range('terrain', 1), withChildren(['GC1TRAD', 'GC2MULT', 'GC6LABC', 'GC7OTHR', '4EPC0', 'GCMARK1'])],
        ];
        for (const [set, hidden] of cases) {
            await set(false);
            await settled(page);
            const shown = shownCodes(await onLayer(page));
            assert.deepEqual(shown, all.filter((c) => !hidden.includes(c)), `hidden: ${hidden}`);
            const count = await page.textContent('.tramkelCount');
            const cachesShown = shown.filter((c) => cacheCodes.includes(c)).length;
            assert.equal(count, `${cachesShown} of ${cacheCodes.length} caches`);
            await set(true);
            await settled(page);
            assert.deepEqual(shownCodes(await onLayer(page)), all, `shown again: ${hidden}`);
        }
        await page.click('.tramkelToggle');
    });

    it('finds a cache by code or name, zooms to it and opens its popup', async () => {
        const page = session.page;
        await view(page, 10);
        for (const [text, code] of [['gc6labc', 'GC6LABC'], ['tour STOP', '4EPC0'], ['Twin two', 'GC9SAME']]) {
            await page.fill('.tramkelBar input', text);
            await page.press('.tramkelBar input', 'Enter');
            await settled(page);
            assert.equal((await popupShown(page))?.code, code, text);
            const near = await page.evaluate((c) => {
                const f = map.layers.find((l) => l.tramkel).tramkel.features().find((x) => x.tramkel.code === c);
                const centre = map.getCenter();
                return [map.getZoom(), Math.hypot(centre.lon - f.geometry.x, centre.lat - f.geometry.y)];
            }, code);
            assert.ok(near[0] >= 16, `${text}: zoomed in`);
            assert.ok(near[1] < 200, `${text}: centred`);
        }
        await page.fill('.tramkelBar input', 'no such cache');
        await page.press('.tramkelBar input', 'Enter');
        assert.equal(await page.textContent('.tramkelMessage'), 'No match');
    });

    it('keeps view and open cache in the address, and a link reopens both', async () => {
        const page = session.page;
        // a move alone is written too, once the map rests
        await view(page, 12, 'GC4VIRT');
        await page.waitForFunction(() => /^#zoom=12&lat=[\d.]+&lon=[\d.]+(&cache=\w+)?$/.test(location.hash),
            null, { timeout: 3000 });
        await view(page, 16, 'GC2MULT');
        await clickCache(page, 'GC2MULT');
        assert.equal((await popupShown(page)).code, 'GC2MULT');
        const link = page.url();
        assert.match(link, /#zoom=16&lat=[\d.]+&lon=[\d.]+&cache=GC2MULT$/);
        const state = () => page.evaluate(() => [map.getZoom(), map.getCenter().lon, map.getCenter().lat]);
        const before = await state();
        const second = await session.browser.newContext({ viewport: { width: 1000, height: 700 } });
        try {
            const standIns = new h.StandIns('full');
            await second.route('**/*', (route) => standIns.handle(route, session.server.origin));
            const other = await second.newPage();
            await other.goto(link);
            await settled(other);
            const after = await other.evaluate(() => [map.getZoom(), map.getCenter().lon, map.getCenter().lat]);
            assert.equal(after[0], before[0]);
            assert.ok(Math.abs(after[1] - before[1]) < 5 && Math.abs(after[2] - before[2]) < 5, 'same centre');
            assert.equal((await popupShown(other))?.code, 'GC2MULT');
        } finally {
            await second.close();
        }
        // The open cache wears a ring, also once the map moved; a closed one does not.
        const ringAfterPan = async () => {
            await page.evaluate(() => map.pan(30, 0, { animate: false }));
            await settled(page);
            return page.evaluate(() => {
                const layer = map.layers.find((l) => l.tramkel);
                const f = layer.features.find((x) => x.tramkel.code === 'GC2MULT');
                const p = map.getPixelFromLonLat(new OpenLayers.LonLat(f.geometry.x, f.geometry.y));
                return layer.renderer.canvas.getImageData(Math.round(p.x) - 14, Math.round(p.y), 1, 1).data[3] > 0;
            });
        };
        assert.equal(await ringAfterPan(), true, 'ring of the open cache');
        await clickCache(page, 'GC2MULT');
        assert.equal(await popupShown(page), null, 'a second click closes the popup');
        assert.doesNotMatch(page.url(), /cache=/);
        assert.equal(await ringAfterPan(), false, 'no ring once closed');
    });

    it('pans the map by a drag that starts on a glyph, and opens no popup for it', async () => {
        const page = session.page;
        await view(page, 16, 'GC1TRAD');
        const start = (await onLayer(page)).find((f) => f.code === 'GC1TRAD');
        // the drag must begin on the glyph itself, as the layer's hit test sees it
        const onGlyph = await page.evaluate(([x, y]) => {
            const layer = map.layers.find((l) => l.tramkel);
            const hit = layer.renderer.getFeatureIdFromEvent({ xy: new OpenLayers.Pixel(x, y) });
            return hit && hit.tramkel.code;
        }, [start.x, start.y]);
        assert.equal(onGlyph, 'GC1TRAD');
        await page.mouse.move(start.x, start.y);
        await page.mouse.down();
        await page.mouse.move(start.x + 120, start.y + 60, { steps: 6 });
        // held still before letting go, so that the map does not glide on beyond the drag
        await page.waitForTimeout(300);
        await page.mouse.up();
        await settled(page);
        const moved = (await onLayer(page)).find((f) => f.code === 'GC1TRAD');
        assert.ok(Math.abs(moved.x - start.x - 120) <= 2 && Math.abs(moved.y - start.y - 60) <= 2,
            `the glyph went with the map: ${JSON.stringify([start, moved])}`);
        assert.equal(await popupShown(page), null);
    });

    it('draws tracks and routes as lines with their names', async () => {
        const page = session.page;
        await view(page, 14, 'GC1TRAD');
        const tracks = await page.evaluate(() => {
            const layer = map.layers.find((l) => l.tramkel).tramkel.tracks;
            const ctx = layer.renderer.canvas;
            return layer.features.map((f) => {
                if (f.attributes.label) {
                    return { label: f.attributes.label };
                }
                const [a, b] = f.geometry.components;
                const mid = map.getPixelFromLonLat(new OpenLayers.LonLat((a.x + b.x) / 2, (a.y + b.y) / 2));
                const alpha = ctx.getImageData(Math.round(mid.x), Math.round(mid.y), 1, 1).data[3];
                return { route: f.attributes.route, points: f.geometry.components.length, drawn: alpha > 0 };
            });
        });
        assert.deepEqual(tracks, [
            { route: false, points: 4, drawn: true },
            { label: 'Walk <b>around</b>' },
            { route: true, points: 2, drawn: true },
        ]);
    });

    it('shows code, linked name, type in the page\'s words, D/T, size, owner, state and a hidden hint', async () => {
        const page = session.page;
        await view(page, 16, 'GC1TRAD');
        await clickCache(page, 'GC1TRAD');
        const popup = await popupShown(page);
        assert.deepEqual({ ...popup, tags: undefined, attributes: undefined, images: undefined }, {
            code: 'GC1TRAD', heading: 'Water Tower',
            link: { href: 'https://coord.info/GC1TRAD', target: '_blank' },
            rows: { Type: 'Traditional', 'Difficulty/Terrain': '1.5 / 2', Size: 'Micro',
                Owner: 'Mole', State: 'available, found' },
            // everybody's find dates are no longer listed: the last logs say who found it
            found: null, short: 'A tower by the water.',
            hint: { text: 'Under the third stone', shown: false },
            tags: undefined, attributes: undefined, images: undefined,
        });
        await page.click('.tramkelHintButton');
        assert.deepEqual((await popupShown(page)).hint, { text: 'Under the third stone', shown: true });
        await page.evaluate(() => map.layers.find((l) => l.tramkel).tramkel.closePopup(true));
    });

    it('keeps markup from the file as text, and none of its script runs', async () => {
        const page = session.page;
        await view(page, 16, 'GCMARK1');
        await clickCache(page, 'GCMARK1');
        await page.click('.tramkelHintButton');
        const popup = await popupShown(page);
        const cache = fixture.caches.find((c) => c.code === 'GCMARK1');
        assert.equal(popup.heading, cache.name);
        assert.equal(popup.link, null, 'a javascript: address is no link');
        assert.equal(popup.rows.Owner, cache.owner);
        assert.equal(popup.rows.Type, `Traditional (${cache.type})`);
        assert.equal(popup.short, cache.short);
        assert.equal(popup.hint.text, cache.hint);
        // the only links: the map's own, to a navigation app
        assert.deepEqual([...new Set(popup.tags)].sort(),
            ['A', 'BUTTON', 'DIV', 'H2', 'IMG', 'P', 'SPAN', 'TABLE', 'TD', 'TH', 'TR']);
        assert.deepEqual(await session.page.$$eval('.olPopup a', (links) => links.map((a) => a.protocol)),
            ['geo:', 'https:']);
        assert.deepEqual(popup.images, ['data:image/png;base64,']);
        assert.ok(popup.attributes.every((a) => !/^on/.test(a)), 'no handler attributes');
        await page.fill('.tramkelBar input', cache.name);
        await page.press('.tramkelBar input', 'Enter');
        await page.waitForTimeout(200);
        assert.equal(await page.evaluate(() => window.tramkelInjected), undefined);
    });

    // The library's own reader, styles off, is the oracle: where each row lands and which
    // attributes it gets. (Its one refusal, a column named "image", throws without styles.) The
    // page carries no reader of the library's: the full build reads in a page of its own.
    it('reads POI rows as the library\'s text format does', async () => {
        const texts = [
            // placeholders, empty fields, fields beyond the header, a row with only "lat", a row
            // without a place, blanks and a comment after blanks, CR LF, an unended last line
            'lat\tlon\tcode\tname\tglyph\tsize\r\n50.5\t7.25\tGC1\tOne\ttraditional\t-\r\n' +
                '51\t7\t\tno code\t\t\textra\tmore\r\n  52\t\tGC3\tonly lat\tmulti\tsmall\t \r\n' +
                '\t\tGC4\tnowhere\r\n   # a comment\r\n\r\n53\t8\tGC5\tlast\tvirtual\tmicro',
            // only "lon", only "lat" (where the trimmed line keeps the empty field before it)
            'code\tlat\tlon\nGC7\t\t7.5\nGC8\t50\t\n',
            // "point" before and after "lat"/"lon", and alone
            'point\tlat\tlon\tcode\n50,7\t51\t8\tGCA\n50,7\t\t\tGCB\n\t51\t\tGCC\n',
            'lat\tlon\tpoint\tcode\n51\t8\t50,7\tGCA\n51\t8\t\tGCB\n',
            // a column named twice: the later non-empty field wins
            'lat\tlon\tcode\tcode\tname\n50\t7\tGC1\tGC2\tboth\n50\t7\tGC1\t\tfirst\n' +
                '50\t7\t\tGC2\tsecond\n',
            // the text format's own special columns are plain attributes without styles
            'lat\tlon\ttitle\tdescription\toverflow\ticon\ticonSize\ticonOffset\n' +
                '50\t7\tT\tD\tauto\tx.png\t1,2\t3,4\n',
            '# only a comment\n',
        ];
        const seen = (features, ours) => {
            // what the map takes of a row as it is read: a placeholder stands for nothing
            const given = (value) => (value === undefined || value === '-' ? '' : value);
            return features.map((f) => {
                const attributes = { ...f.attributes };
                if (ours) {
                    delete attributes.kind;
                }
                const taken = ours ? [f.tramkel.code, f.tramkel.name, f.tramkel.size]
                    : [given(attributes.code), given(attributes.name), given(attributes.size).toLowerCase()];
                return [f.geometry.x, f.geometry.y, attributes, taken];
            });
        };
        const ours = await session.page.evaluate(async ([all, see]) => {
            const layer = map.layers.find((l) => l.tramkel);
            const results = [];
            for (const text of all) {
                const features = await new Promise((resolve) => layer.tramkel.readRows(text, resolve));
                results.push(eval(see)(features, true));
            }
            return results;
        }, [texts, seen.toString()]);
        const oracle = await session.page.context().newPage();
        try {
            await oracle.addScriptTag({ path: path.join(h.config.openLayersDir, 'OpenLayers.js') });
            const library = await oracle.evaluate(([all, see]) => {
                const format = new OpenLayers.Format.Text({ extractStyles: false,
                    externalProjection: new OpenLayers.Projection('EPSG:4326'),
                    internalProjection: new OpenLayers.Projection('EPSG:900913') });
                return all.map((text) => eval(see)(format.read(text), false));
            }, [texts, seen.toString()]);
            for (const [i, features] of ours.entries()) {
                assert.deepEqual(features, library[i], texts[i]);
            }
        } finally {
            await oracle.close();
        }
        assert.deepEqual(ours.map((r) => r.length), [4, 2, 3, 2, 3, 1, 0]);
    });

    it('asks the web for nothing else and raises no error', () => {
        assert.deepEqual(session.standIns.notFound, []);
        assert.deepEqual(session.problems.pageErrors, []);
        assert.deepEqual(session.problems.consoleErrors, []);
        assert.deepEqual(session.problems.dialogs, []);
    });
});

// A name with markup that is also a link: the link's text must be the name as text. An address
// of another scheme, even one without the blank that would fail it first, becomes no link.
describe('cache names with markup and the addresses they link to', () => {
    const linked = { lat: 50.9300, lon: 6.9500, code: 'GCLINK1',
        name: '<img src=x onerror="window.tramkelInjected = \'linked\'">Tom & <b>Jerry</b>',
        url: 'https://coord.info/GCLINK1', glyph: 'traditional', type: 'Traditional Cache',
        status: 'available', found: 'no' };
    const scripted = { lat: 50.9330, lon: 6.9600, code: 'GCJSURL', name: 'Script <i>address</i>',
        url: 'javascript:window.tramkelInjected=\'url\'', glyph: 'multi', type: 'Multi-cache',
        status: 'available', found: 'no' };
    const session = detailedSession({ caches: [linked, scripted], tracks: [] });

    for (const [cache, link] of [[linked, { href: linked.url, target: '_blank' }], [scripted, null]]) {
        it(`shows the name of ${cache.code} as text, ${link ? 'linked' : 'with no link'}`, async () => {
            const page = session.page;
            await view(page, 16, cache.code);
            await clickCache(page, cache.code);
            const popup = await popupShown(page);
            assert.deepEqual({ heading: popup.heading, link: popup.link, images: popup.images.length },
                { heading: cache.name, link, images: 1 });
            assert.ok(!popup.tags.includes('B') && !popup.tags.includes('I'), popup.tags.join());
            assert.equal(await page.evaluate(() => window.tramkelInjected), undefined);
            await page.evaluate(() => map.layers.find((l) => l.tramkel).tramkel.closePopup(true));
        });
    }
});

describe('the detailed map in German', () => {
    const session = detailedSession({ language: 'de' });

    it('shows popup, legend and filters in German', async () => {
        const page = session.page;
        await view(page, 16, 'GC3MYST');
        await clickCache(page, 'GC3MYST');
        const popup = await popupShown(page);
        assert.deepEqual(popup.rows, { Art: 'R\u00e4tsel', 'Schwierigkeit/Gel\u00e4nde': '4.5 / 1',
            'Gr\u00f6\u00dfe': 'Klein', Besitzer: 'Ferry', Zustand: 'archiviert, gefunden' });
        assert.equal(popup.link, null);
        assert.equal(await page.textContent('.tramkelToggle'), 'Legende und Filter');
        assert.equal(await page.getAttribute('.tramkelBar input', 'placeholder'), 'Code, Name oder Besitzer');
        assert.equal(await page.textContent('[data-filter="class:mystery"]'), 'R\u00e4tsel');
        assert.equal(await page.textContent('.tramkelCount'), '13 von 13 Caches');
        assert.deepEqual(session.problems.pageErrors, []);
    });
});

describe('the two-file detailed map opened from disk', () => {
    const session = {};
    before(async () => {
        session.dir = h.makeTempDir();
        const page = writeDetailedPage(session.dir, { caches: fixture.caches, tracks: fixture.tracks });
        session.browser = await h.launchBrowser();
        Object.assign(session, await h.openPage(session.browser, new URL(`file://${page}`).href,
            { build: 'full' }));
    });
    after(async () => {
        await session.browser?.close();
        h.removeDir(session.dir);
    });

    it('says that the browser kept the cache list from it, and still shows the tracks', async () => {
        await session.page.waitForFunction(() => document.querySelector('.tramkelMessage')?.textContent);
        assert.equal(await session.page.textContent('.tramkelMessage'), 'The cache list could not be loaded.');
        assert.equal(await session.page.evaluate(() =>
            map.layers.find((l) => l.tramkel).tramkel.tracks.features.length), 3);
        assert.deepEqual(session.problems.pageErrors, []);
    });
});

function singleFileChecks(session) {
    it('shows every cache from the rows it carries, with popups', async () => {
        const page = session.page;
        assert.deepEqual(shownCodes(await view(page, 15, 'GC1TRAD')),
            fixture.caches.map((c) => c.code).sort());
        await view(page, 16, 'GC1TRAD');
        await clickCache(page, 'GC1TRAD');
        assert.equal((await popupShown(page)).heading, 'Water Tower');
        assert.deepEqual(session.problems.pageErrors, []);
    });

    it('asks the web for nothing but tiles', () => {
        const stray = session.standIns.requests.filter((a) => !a.startsWith('file:') &&
            a !== session.address && !/^https:\/\/tile\./.test(a));
        assert.deepEqual(stray, []);
    });
}

describe('the single-file detailed map from disk without network', () => {
    const session = detailedSession({ via: 'disk', singleFile: true, web: { offline: true } });
    singleFileChecks(session);
});

describe('the single-file detailed map over HTTP, the web serving only tiles', () => {
    const session = detailedSession({ via: 'http', singleFile: true, web: { tilesOnly: true } });
    singleFileChecks(session);
});

describe('a detailed map of tracks only', () => {
    const session = {};
    before(async () => {
        session.dir = h.makeTempDir();
        const page = writeDetailedPage(session.dir,
            { caches: [], tracks: fixture.tracks, boundsFromWaypoints: false });
        session.server = await h.serveDirectory(session.dir);
        session.browser = await h.launchBrowser();
        Object.assign(session, await h.openPage(session.browser,
            `${session.server.origin}/${path.basename(page)}`,
            { build: 'full', localOrigin: session.server.origin }));
    });
    after(async () => {
        await session.browser?.close();
        await session.server?.close();
        h.removeDir(session.dir);
    });

    it('opens on its tracks', async () => {
        await session.page.waitForFunction(() => map.getZoom() > 10);
        const covers = await session.page.evaluate(() => {
            const tracks = map.layers.find((l) => l.tramkel).tramkel.tracks;
            return map.getExtent().containsBounds(tracks.getDataExtent());
        });
        assert.ok(covers);
        assert.deepEqual(session.problems.pageErrors, []);
    });
});

// The rows are read as they arrive, and a text that is there already a few thousand rows at a
// time: every piece and every step must read its lines as the text format reads a whole file.
describe('a detailed POI file of many rows with comments, blanks and an unended last line', () => {
    const many = Array.from({ length: 4100 }, (_, i) => ({
        lat: 50 + (i % 64) * 0.01, lon: 7 + Math.floor(i / 64) * 0.01, code: `GCR${i}`, name: `Row ${i}`,
        glyph: 'traditional', type: 'Traditional Cache', status: 'available', found: 'no' }));
    const lines = [columns.join('\t'), ...many.map(poiRow)];
    // a comment before the header, one right where a step ends, blanks around a row
    lines.splice(4001, 0, '# a comment between rows');
    lines[10] = `  ${lines[10]}\t `;
    const text = `# the rows of a test\r\n${lines.join('\r\n')}\r\n${poiRow({ lat: 51, lon: 8,
        code: 'GCUNENDED', name: 'no line end', glyph: 'traditional', status: 'available' })}`;
    const session = {};
    before(async () => {
        session.dir = h.makeTempDir();
        const page = writeDetailedPage(session.dir, { caches: many });
        fs.writeFileSync(path.join(session.dir, 'map.txt'), text);
        session.server = await h.serveDirectory(session.dir);
        session.browser = await h.launchBrowser();
        Object.assign(session, await h.openPage(session.browser,
            `${session.server.origin}/${path.basename(page)}`,
            { build: 'full', localOrigin: session.server.origin }));
        await settled(session.page);
    });
    after(async () => {
        await session.browser?.close();
        await session.server?.close();
        h.removeDir(session.dir);
    });

    it('shows every row once, and not the unended last line', async () => {
        const codes = await session.page.evaluate(() =>
            map.layers.find((l) => l.tramkel).tramkel.features().map((f) => f.tramkel.code));
        assert.deepEqual(codes, many.map((c) => c.code));
        assert.deepEqual(session.problems.pageErrors, []);
    });
});

// Over HTTP the rows are read while they arrive: a line, a line end or a character may be cut
// between two pieces, and a file in another charset says so in its answer's header.
describe('a detailed POI file that arrives in pieces', () => {
    const rows = [
        { code: 'GCP1', name: 'Gr\u00fcne H\u00f6lle \u{1F600}' },
        { code: 'GCP2', name: 'Stra\u00dfe und Br\u00fccke' },
        { code: 'GCP3', name: 'Caf\u00e9 am Ufer' },
        { code: 'GCP4', name: 'na\u00efve M\u00fchle' },
    ].map((c, i) => ({ ...c, lat: 50 + i * 0.01, lon: 7, glyph: 'traditional', status: 'available' }));
    const text = (caches) => `# pieces\r\n${columns.join('\t')}\r\n${caches.map(poiRow).join('\r\n')}\r\n` +
        poiRow({ lat: 51, lon: 8, code: 'GCUNENDED', name: 'no line end' });
    // Cuts `bytes` after each of `offsets`.
    const cut = (bytes, offsets) => {
        assert.ok(offsets.every((o, i) => o > (i ? offsets[i - 1] : 0)), `cuts in order: ${offsets}`);
        return [0, ...offsets].map((o, i, all) => bytes.subarray(o, all[i + 1]));
    };
    const utf8 = Buffer.from(text(rows));
    const at = (part, skip = 0) => utf8.indexOf(Buffer.from(part)) + skip;
    const latin = rows.filter((c) => !/[^\u0000-\u00ff]/.test(c.name));
    const latinBytes = Buffer.from(text(latin), 'latin1');
    const files = {
        // inside the header, between CR and LF, inside a two- and a four-byte character, right
        // after a line end, inside the unended last line
        'utf8.txt': { type: 'text/plain; charset=utf-8', pieces: cut(utf8, [12, at('\r\n50\t', 1),
            at('\u00fc', 1), at('\u{1F600}', 2), at('\u{1F600}', 3), at('50.01'), at('Stra'),
            at('\u00fccke', 1), utf8.length - 5]) },
        'latin.txt': { type: 'text/plain; charset=windows-1252', pieces: cut(latinBytes, [40, 90, 200]) },
        'empty.txt': { type: 'text/plain; charset=utf-8', pieces: [] },
    };
    const session = {};
    before(async () => {
        session.dir = h.makeTempDir();
        writeDetailedPage(session.dir, { caches: rows, html: 'utf8.html', poi: 'utf8.txt' });
        writeDetailedPage(session.dir, { caches: latin, html: 'latin.html', poi: 'latin.txt' });
        writeDetailedPage(session.dir, { caches: rows, html: 'empty.html', poi: 'empty.txt' });
        writeDetailedPage(session.dir, { caches: rows, html: 'missing.html', poi: 'missing.txt' });
        fs.rmSync(path.join(session.dir, 'missing.txt'));
        session.server = http.createServer(async (request, response) => {
            const name = path.basename(new URL(request.url, 'http://127.0.0.1').pathname);
            const file = files[name];
            if (!file) {
                fs.readFile(path.join(session.dir, name), (error, body) => {
                    if (error) {
                        // with a text of its own, as web servers answer
                        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('Not Found\n');
                    } else {
                        response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(body);
                    }
                });
                return;
            }
            response.writeHead(200, { 'Content-Type': file.type, 'Cache-Control': 'no-store' });
            for (const piece of file.pieces) {
                response.write(piece);
                await new Promise((resolve) => setTimeout(resolve, 40));
            }
            response.end();
        });
        await new Promise((resolve) => session.server.listen(0, '127.0.0.1', resolve));
        session.origin = `http://127.0.0.1:${session.server.address().port}`;
        session.browser = await h.launchBrowser();
    });
    after(async () => {
        await session.browser?.close();
        session.server?.closeAllConnections();
        await new Promise((resolve) => session.server?.close(resolve));
        h.removeDir(session.dir);
    });

    it('says so when the answer is empty or refused', async () => {
        for (const page of ['empty.html', 'missing.html']) {
            const opened = await h.openPage(session.browser, `${session.origin}/${page}`,
                { build: 'full', localOrigin: session.origin });
            try {
                await opened.page.waitForFunction(() => document.querySelector('.tramkelMessage')?.textContent,
                    null, { timeout: 10000 });
                assert.equal(await opened.page.textContent('.tramkelMessage'),
                    'The cache list could not be loaded.', page);
                assert.deepEqual(opened.problems.pageErrors, [], page);
            } finally {
                await opened.close();
            }
        }
    });

    // A fault in showing the rows is the page's error, not a file that could not be had.
    it('lets a fault in showing the rows surface as an error of the page', async () => {
        const opened = await h.openPage(session.browser, `${session.origin}/utf8.html`, {
            build: 'full', localOrigin: session.origin, init: () => window.addEventListener('load', () => {
                const add = OpenLayers.Layer.Vector.prototype.addFeatures;
                OpenLayers.Layer.Vector.prototype.addFeatures = function (features) {
                    if (features.length && features[0].tramkel?.code) {
                        throw new Error('the rows cannot be shown');
                    }
                    return add.apply(this, arguments);
                };
            }),
        });
        try {
            for (let waited = 0; !opened.problems.pageErrors.length && waited < 5000; waited += 100) {
                await opened.page.waitForTimeout(100);
            }
            assert.deepEqual(opened.problems.pageErrors.map((e) => e.message), ['the rows cannot be shown']);
            assert.equal(await opened.page.textContent('.tramkelMessage'), '');
        } finally {
            await opened.close();
        }
    });

    for (const [page, expected] of [['utf8.html', rows], ['latin.html', latin]]) {
        it(`reads every row of ${page.replace('.html', '.txt')} whole, and not the unended last line`, async () => {
            const opened = await h.openPage(session.browser, `${session.origin}/${page}`,
                { build: 'full', localOrigin: session.origin });
            try {
                await settled(opened.page);
                const read = await opened.page.evaluate(() => map.layers.find((l) => l.tramkel).tramkel
                    .features().map((f) => [f.tramkel.code, f.tramkel.name]));
                assert.deepEqual(read, expected.map((c) => [c.code, c.name]));
                assert.deepEqual(opened.problems.pageErrors, []);
            } finally {
                await opened.close();
            }
        });
    }
});

// ---- Pages the exporter writes with --detailed ----

/// Writes fixtures/detailed.gpx into `dir` as a pocket query does: the caches (and the track) in
/// NAME.gpx, their child waypoints in NAME-wpts.gpx beside it; returns the first.
function pocketQueryFiles(dir) {
    const text = fs.readFileSync(path.join(h.config.fixtures, 'detailed.gpx'), 'utf8');
    const head = text.slice(0, text.indexOf('<wpt'));
    const waypoints = text.match(/<wpt\b[\s\S]*?<\/wpt>/g);
    const caches = waypoints.filter((w) => w.includes('<groundspeak:cache'));
    const children = waypoints.filter((w) => !w.includes('<groundspeak:cache'));
    const rest = text.slice(text.lastIndexOf('</wpt>') + '</wpt>'.length);
    const file = path.join(dir, '1234567_Test.gpx');
    fs.writeFileSync(file, head + caches.join('\n') + rest);
    fs.writeFileSync(path.join(dir, '1234567_Test-wpts.gpx'), `${head}${children.join('\n')}\n</gpx>\n`);
    return file;
}

/// Exports fixtures/detailed.gpx as a detailed page and opens it `via` 'http' or 'disk'; with
/// `pocketQuery`, from its caches and child waypoints in two files.
function exportedSession({ via, web, singleFile = false, withFinals = false, pocketQuery = false }) {
    const session = {};
    before(async () => {
        session.dir = h.makeTempDir();
        session.sources = pocketQuery ? h.makeTempDir() : null;
        const gpx = pocketQuery ? pocketQueryFiles(session.sources)
            : path.join(h.config.fixtures, 'detailed.gpx');
        session.said = await h.exportPage(gpx, session.dir,
            { lang: 'en', detailed: true, singleFile, withFinals });
        if (via === 'http') {
            session.server = await h.serveDirectory(session.dir);
            session.address = `${session.server.origin}/gpx.html`;
        } else {
            session.address = new URL(`file://${path.join(session.dir, 'gpx.html')}`).href;
        }
        session.browser = await h.launchBrowser();
        Object.assign(session, await h.openPage(session.browser, session.address,
            { build: 'full', localOrigin: session.server?.origin, web, viewport: { width: 1000, height: 700 } }));
        await settled(session.page);
    });
    after(async () => {
        await session.browser?.close();
        await session.server?.close();
        h.removeDir(session.dir);
        if (session.sources) {
            h.removeDir(session.sources);
        }
    });
    return session;
}

function exportedChecks(session, { finals = false, tilesOnly = false } = {}) {
    it('shows every cache and child waypoint of the file, joined, with glyphs of their classes', async () => {
        const page = session.page;
        const shown = await view(page, 15, 'GC1TRAD');
        const expected = ['GC1TRAD', 'GC2MULT', 'GC3MYST', 'GC4VIRT', 'PK1TRAD', 'S1XYZAB'];
        if (finals) {
            expected.push('FN2MULT');
        }
        assert.deepEqual(shownCodes(shown), expected.sort());
        const glyphs = await page.evaluate(() => Object.fromEntries(map.layers.find((l) => l.tramkel)
            .tramkel.features().map((f) => [f.tramkel.code, [f.tramkel.glyph, f.tramkel.state, f.tramkel.found,
                f.tramkel.parent ? f.tramkel.parent.tramkel.code : null]])));
        assert.deepEqual(glyphs, {
            GC1TRAD: ['traditional', 'available', true, null],
            PK1TRAD: ['parking', 'available', false, 'GC1TRAD'],
            GC2MULT: ['multi', 'disabled', false, null],
            S1XYZAB: ['stage', 'available', false, 'GC2MULT'],
            ...(finals ? { FN2MULT: ['final', 'available', false, 'GC2MULT'] } : {}),
            GC3MYST: ['mystery', 'archived', false, null],
            GC4VIRT: ['virtual', 'available', false, null],
        });
        assert.equal(shown.filter((f) => f.kind === 'line').length, finals ? 3 : 2);
    });

    it('opens popups with the link and hint, markup as text', async () => {
        const page = session.page;
        await view(page, 16, 'GC1TRAD');
        await clickCache(page, 'GC1TRAD');
        const popup = await popupShown(page);
        assert.deepEqual([popup.heading, popup.link, popup.found, popup.short, popup.hint],
            ['Water Tower', { href: 'https://coord.info/GC1TRAD', target: '_blank' },
                null, 'A tower by the water.', { text: 'Under the third stone', shown: false }]);
        await view(page, 16, 'GC3MYST');
        await clickCache(page, 'GC3MYST');
        const hostile = await popupShown(page);
        assert.equal(hostile.heading, '<img src=x onerror="window.tramkelInjected = \'name\'">Riddle');
        assert.equal(hostile.link, null);
        await page.waitForTimeout(200);
        assert.equal(await page.evaluate(() => window.tramkelInjected), undefined);
    });

    it('draws the track with its name', async () => {
        const tracks = await session.page.evaluate(() => map.layers.find((l) => l.tramkel).tramkel.tracks
            .features.map((f) => f.attributes.label || f.geometry.components.length));
        assert.deepEqual(tracks, [3, 'Walk around']);
    });

    it('asks the web for nothing it does not serve, and raises no error', () => {
        // Without network even tiles go unanswered; that is all that may.
        assert.deepEqual(session.standIns.notFound.filter((a) => !/^https:\/\/tile\./.test(a)), []);
        assert.deepEqual(session.problems.pageErrors, []);
        if (tilesOnly) {
            const stray = session.standIns.requests.filter((a) => !a.startsWith('file:') &&
                a !== session.address && !/^https:\/\/tile\./.test(a));
            assert.deepEqual(stray, []);
        }
    });
}

describe('an exported detailed map over HTTP', () => {
    const session = exportedSession({ via: 'http' });
    exportedChecks(session);

    // The file travels while the library is fetched and compiled, and only once.
    it('asks for the POI file once, before the library has run', async () => {
        const opened = await h.openPage(session.browser, session.address, {
            build: 'full', localOrigin: session.server.origin, init: () => {
                const fetch = window.fetch;
                window.tramkelAsked = [];
                window.fetch = function (address) {
                    window.tramkelAsked.push([String(address), typeof window.OpenLayers]);
                    return fetch.apply(this, arguments);
                };
            },
        });
        try {
            await settled(opened.page);
            assert.deepEqual(await opened.page.evaluate(() => window.tramkelAsked),
                [['gpx.txt', 'undefined']]);
            assert.equal(await opened.page.evaluate(() => map.layers.find((l) => l.tramkel).tramkel
                .features().length), await session.page.evaluate(() => map.layers
                .find((l) => l.tramkel).tramkel.features().length));
            assert.deepEqual(opened.problems.pageErrors, []);
        } finally {
            await opened.close();
        }
    });
});

// A pocket query keeps the child waypoints in a file of their own: read beside the caches' file,
// they join their caches across the two files.
describe('an exported detailed map of a pocket query\'s two files, over HTTP', () => {
    const session = exportedSession({ via: 'http', pocketQuery: true });
    it('says that it read both files', () => {
        assert.equal(session.said.trim(), '6 Waypoint(s) exported. 2 files read, 0 duplicate(s) merged. '
            + '1 Final location(s) left out.');
    });
    exportedChecks(session);
});

describe('an exported detailed map with final locations, over HTTP', () => {
    exportedChecks(exportedSession({ via: 'http', withFinals: true }), { finals: true });
});

describe('an exported single-file detailed map from disk without network', () => {
    exportedChecks(exportedSession({ via: 'disk', singleFile: true, web: { offline: true } }), { tilesOnly: true });
});

describe('an exported single-file detailed map over HTTP, the web serving only tiles', () => {
    exportedChecks(exportedSession({ via: 'http', singleFile: true, web: { tilesOnly: true } }), { tilesOnly: true });
});

describe('the detailed map on a phone', () => {
    const session = {};
    before(async () => {
        session.dir = h.makeTempDir();
        const page = writeDetailedPage(session.dir, { caches: fixture.caches, tracks: fixture.tracks });
        session.server = await h.serveDirectory(session.dir);
        session.browser = await h.launchBrowser();
        session.context = await session.browser.newContext({ viewport: { width: 390, height: 740 },
            isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
        const standIns = new h.StandIns('full');
        await session.context.route('**/*', (route) => standIns.handle(route, session.server.origin));
        session.page = await session.context.newPage();
        session.errors = [];
        session.page.on('pageerror', (error) => session.errors.push(error));
        await session.page.goto(`${session.server.origin}/${path.basename(page)}`);
        await settled(session.page);
    });
    after(async () => {
        await session.browser?.close();
        await session.server?.close();
        h.removeDir(session.dir);
    });

    it('takes the phone\'s width, keeps its panel on the screen and opens a popup by a tap', async () => {
        const page = session.page;
        const layout = await page.evaluate(() => {
            const panel = document.querySelector('.tramkelPanel').getBoundingClientRect();
            return { width: innerWidth, viewport: document.querySelector('meta[name=viewport]')?.content,
                panel: panel.left >= 0 && panel.right <= innerWidth && panel.bottom <= innerHeight };
        });
        assert.deepEqual(layout, { width: 390, viewport: 'width=device-width, initial-scale=1', panel: true });
        const target = (await view(page, 16, 'GC1TRAD')).find((f) => f.code === 'GC1TRAD');
        await page.touchscreen.tap(target.x, target.y);
        await settled(page);
        const popup = await popupShown(page);
        assert.equal(popup?.code, 'GC1TRAD');
        const fits = await page.evaluate(() => {
            const r = document.querySelector('.olPopup').getBoundingClientRect();
            return r.left >= 0 && r.right <= innerWidth;
        });
        assert.ok(fits, 'the popup fits the screen');
        assert.deepEqual(session.errors, []);
    });
});
