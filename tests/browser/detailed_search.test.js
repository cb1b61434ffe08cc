'use strict';

// The detailed map's search list and the user's position, in headless Chromium against the real
// OpenLayers 2.13.1: every match listed and chosen by keyboard or mouse, a cache the filters hide,
// the browser's geolocation emulated on a phone (a position, one that moves, a refusal), the way
// from there to a cache and the links that hand it to a navigation app; and a click that opens
// one popup from another.

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const h = require('./harness');
const { writeDetailedPage } = require('./detailed_page');
const fixture = require('./fixtures/detailed');
const { greatCircle } = require('./great_circle');

// Beside the fixture's caches: names with marks and a second Berlin, for the list.
const caches = [...fixture.caches,
    { lat: 50.9360, lon: 6.9520, code: 'GCMAERC', name: 'M\u00e4rchen an der Stra\u00dfe', glyph: 'mystery',
        type: 'Unknown Cache', status: 'available', found: 'no', difficulty: '2', terrain: '2',
        size: 'Small', owner: 'Gr\u00e4fin' },
    { lat: 50.9210, lon: 6.9420, code: 'GCBERL1', name: 'Berlin corner', glyph: 'traditional',
        type: 'Traditional Cache', status: 'available', found: 'no', difficulty: '1', terrain: '1',
        size: 'Small', owner: 'Spree' },
    { lat: 50.9390, lon: 6.9610, code: 'GCBERL2', name: 'Little Berlin', glyph: 'traditional',
        type: 'Traditional Cache', status: 'available', found: 'no', difficulty: '1', terrain: '1',
        size: 'Small', owner: 'Spree' },
];

function session(language = 'en', device = null) {
    const s = {};
    before(async () => {
        s.dir = h.makeTempDir();
        const page = writeDetailedPage(s.dir, { caches, tracks: fixture.tracks, language });
        s.server = await h.serveDirectory(s.dir);
        s.browser = await h.launchBrowser();
        Object.assign(s, await h.openPage(s.browser, `${s.server.origin}/${path.basename(page)}`,
            { build: 'full', localOrigin: s.server.origin,
                ...(device ? { device } : { viewport: { width: 1000, height: 700 } }) }));
        await settled(s.page);
    });
    after(async () => {
        await s.browser?.close();
        await s.server?.close();
        h.removeDir(s.dir);
    });
    return s;
}

async function settled(page) {
    await page.waitForFunction(() => {
        const layer = window.map && map.layers.find((l) => l.tramkel);
        return layer && layer.features.length > 0 && !map.panTween?.playing && !map.zoomTween?.playing;
    });
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
}

// What the list under the search field shows, as a screen reader meets it.
async function listed(page) {
    return page.evaluate(() => {
        const list = document.querySelector('.tramkelResults');
        const input = document.querySelector('.tramkelBar input');
        return {
            shown: !list.hidden,
            expanded: input.getAttribute('aria-expanded'),
            active: input.getAttribute('aria-activedescendant'),
            message: document.querySelector('.tramkelMessage').textContent,
            options: Array.from(list.querySelectorAll('[role=option]'), (o) => ({
                code: o.querySelector('.tramkelCode').textContent,
                away: o.querySelector('.tramkelAway')?.textContent ?? null,
                hidden: !!o.querySelector('.tramkelHidden'),
                selected: o.getAttribute('aria-selected') === 'true',
                id: o.id,
            })),
        };
    });
}

const openCode = (page) => page.evaluate(() =>
    document.querySelector('.olPopup .tramkelPopup')?.getAttribute('data-code') ?? null);

async function type(page, text) {
    await page.fill('.tramkelBar input', '');
    await page.locator('.tramkelBar input').pressSequentially(text);
}

describe('the detailed map\'s search list', () => {
    const s = session();

    it('lists every match, opens none of many on Enter, and is worked by keyboard', async () => {
        const page = s.page;
        await type(page, 'berlin');
        let list = await listed(page);
        assert.deepEqual(list.options.map((o) => o.code), ['GCBERL1', 'GCBERL2']);
        assert.equal(list.message, '2 matches');
        assert.equal(list.expanded, 'true');
        await page.press('.tramkelBar input', 'Enter');
        assert.equal(await openCode(page), null, 'the first match is not forced');
        assert.ok((await listed(page)).shown);
        await page.press('.tramkelBar input', 'ArrowDown');
        await page.press('.tramkelBar input', 'ArrowDown');
        list = await listed(page);
        assert.deepEqual(list.options.map((o) => o.selected), [false, true]);
        assert.equal(list.active, list.options[1].id);
        await page.press('.tramkelBar input', 'Enter');
        await settled(page);
        assert.equal(await openCode(page), 'GCBERL2');
        assert.equal((await listed(page)).shown, false);
        const snapshot = await page.locator('.tramkelPanel').ariaSnapshot();
        assert.match(snapshot, /combobox "Code, name or owner"/);
        await type(page, 'little');
        assert.match(await page.locator('.tramkelPanel').ariaSnapshot(), /listbox "Search results"[\s\S]*option "GCBERL2, Little Berlin, Traditional"/);
        await page.press('.tramkelBar input', 'Escape');
        assert.equal((await listed(page)).shown, false);
    });

    it('finds without case and marks, by owner, by code with or without its prefix, by a child\'s code',
        async () => {
            const page = s.page;
            for (const [text, codes] of [
                ['marchen an der strasse', ['GCMAERC']],
                ['GRAFIN', ['GCMAERC']],
                ['Mole', ['GC1TRAD', 'GC2MULT', 'GC4VIRT']],
                ['GC4EPC0', ['4EPC0']],
                ['2mult', ['GC2MULT']],
                ['S1XYZAB', ['S1XYZAB', 'GC2MULT']],
            ]) {
                await type(page, text);
                assert.deepEqual((await listed(page)).options.map((o) => o.code), codes, text);
            }
            await type(page, 'no such cache');
            const none = await listed(page);
            assert.deepEqual([none.shown, none.message], [false, 'No match']);
        });

    it('lists a cache the filters hide as hidden, and choosing it shows all caches again', async () => {
        const page = s.page;
        await page.click('.tramkelToggle');
        await page.setChecked('[data-filter="class:mystery"] input', false);
        await type(page, 'marchen');
        assert.deepEqual((await listed(page)).options.map((o) => [o.code, o.hidden]), [['GCMAERC', true]]);
        await page.click('.tramkelResults [role=option]');
        await settled(page);
        assert.equal(await openCode(page), 'GCMAERC');
        assert.equal(await page.isChecked('[data-filter="class:mystery"] input'), true);
        const onLayer = await page.evaluate(() => map.layers.find((l) => l.tramkel).features
            .some((f) => f.tramkel.code === 'GCMAERC' || (f.cluster || []).some((m) => m.tramkel.code === 'GCMAERC')));
        assert.ok(onLayer, 'the cache shows under its popup');
        await page.click('.tramkelToggle');
    });

    it('opens a cache from its child\'s popup with the mouse, keeping the address', async () => {
        const page = s.page;
        await type(page, 'S1XYZAB');
        await page.press('.tramkelBar input', 'ArrowDown');
        await page.press('.tramkelBar input', 'Enter');
        await settled(page);
        assert.equal(await openCode(page), 'S1XYZAB');
        // as the fault was seen: the child's popup opened by a click on its glyph
        await page.evaluate(() => map.layers.find((l) => l.tramkel).tramkel.closePopup(true));
        const child = await page.evaluate(() => {
            const f = map.layers.find((l) => l.tramkel).tramkel.features().find((x) => x.tramkel.code === 'S1XYZAB');
            const p = map.getPixelFromLonLat(new OpenLayers.LonLat(f.geometry.x, f.geometry.y));
            const r = map.div.getBoundingClientRect();
            return { x: p.x + r.left, y: p.y + r.top };
        });
        await page.mouse.click(child.x, child.y);
        await settled(page);
        assert.equal(await openCode(page), 'S1XYZAB');
        const button = page.locator('.olPopup .tramkelLink');
        const box = await button.boundingBox();
        await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
        await settled(page);
        assert.equal(await openCode(page), 'GC2MULT');
        // the file links it by http; coord.info serves https
        assert.equal(await page.getAttribute('.olPopup h2 a', 'href'), 'https://coord.info/GC2MULT');
        await page.waitForFunction(() => /&cache=GC2MULT$/.test(location.hash), null, { timeout: 3000 });
        assert.deepEqual(s.problems.pageErrors, []);
    });
});

// as a geocacher holds it: on a phone's touch screen
describe('my position on the detailed map', () => {
    const s = session('en', 'phone');
    const here = { latitude: 50.9250, longitude: 6.9450, accuracy: 40 };

    it('shows the dot and the way to an open cache, which follows the position, and lists by distance',
        async () => {
            const page = s.page;
            const context = page.context();
            await context.grantPermissions(['geolocation'], { origin: s.server.origin });
            await context.setGeolocation(here);
            await page.tap('.tramkelPosition');
            await page.waitForFunction(() => document.querySelector('.tramkelPosition')
                .getAttribute('aria-pressed') === 'true' && map.layers.some((l) => l.name === 'My position' && l.features.length));
            const dot = await page.evaluate(() => {
                const layer = map.layers.find((l) => l.name === 'My position');
                const f = layer.features[0];
                const at = f.geometry.clone().transform(map.getProjectionObject(), map.displayProjection);
                return { lat: at.y, lon: at.x, accuracy: f.attributes.accuracy, message: document.querySelector('.tramkelMessage').textContent };
            });
            assert.ok(Math.abs(dot.lat - here.latitude) < 1e-6 && Math.abs(dot.lon - here.longitude) < 1e-6);
            assert.equal(dot.accuracy, 40);
            assert.equal(dot.message, '');

            await type(page, 'berlin');
            const list = await listed(page);
            // GCBERL1 lies 500 m from here, GCBERL2 2 km
            assert.deepEqual(list.options.map((o) => o.code), ['GCBERL1', 'GCBERL2']);
            assert.ok(list.options.every((o) => /^\d+(\.\d)? k?m$/.test(o.away)), JSON.stringify(list.options));
            await page.press('.tramkelBar input', 'ArrowDown');
            await page.press('.tramkelBar input', 'ArrowDown');
            await page.press('.tramkelBar input', 'Enter');
            await settled(page);
            assert.equal(await openCode(page), 'GCBERL2');
            const cache = caches.find((c) => c.code === 'GCBERL2');
            for (const from of [here, { latitude: 50.9500, longitude: 6.9000, accuracy: 10 }]) {
                await context.setGeolocation(from);
                const expected = greatCircle({ lat: from.latitude, lon: from.longitude }, cache);
                await page.waitForFunction((m) => {
                    const text = document.querySelector('.olPopup .tramkelFromHere')?.textContent || '';
                    const km = /^([\d.]+) (k?m)/.exec(text);
                    return km && Math.abs((km[2] === 'km' ? km[1] * 1000 : +km[1]) - m) < m * 0.06;
                }, expected.metres, { timeout: 5000 }).catch(async (e) => {
                    throw new Error(`${e.message}: ${await page.evaluate(() => document.querySelector('.olPopup')?.innerHTML + document.querySelector('.tramkelMessage').textContent + document.querySelector('.tramkelPosition').outerHTML)}`);
                });
                const text = await page.textContent('.olPopup .tramkelFromHere');
                const m = /^([\d.]+) (k?m) ([NESW]+) \((\d+)\u00b0\) from my position$/.exec(text);
                assert.ok(m, text);
                // the page's own figures, unrounded, within 1 % of the great circle's
                const exact = await page.evaluate(() => {
                    const layer = map.layers.find((l) => l.tramkel);
                    const f = layer.tramkel.features().find((x) => x.tramkel.code === 'GCBERL2');
                    return layer.tramkel.wayTo(f);
                });
                assert.ok(Math.abs(exact.metres - expected.metres) <= expected.metres * 0.01, `${exact.metres} against ${expected.metres}`);
                assert.ok(Math.abs(exact.degrees - expected.degrees) <= 3.6, `${exact.degrees} against ${expected.degrees}`);
                assert.ok(Math.abs(Number(m[4]) - expected.degrees) <= 1, text);
            }
            const links = await page.evaluate(() => Array.from(document.querySelectorAll('.olPopup .tramkelWay a'),
                (a) => a.getAttribute('href')));
            assert.deepEqual(links, [`geo:${cache.lat.toFixed(6)},${cache.lon.toFixed(6)}`,
                `https://maps.apple.com/?daddr=${cache.lat.toFixed(6)},${cache.lon.toFixed(6)}`]);
            await page.tap('.tramkelPosition');
            assert.equal(await page.evaluate(() => map.layers.find((l) => l.name === 'My position').features.length), 0);
            assert.equal(await page.isHidden('.olPopup .tramkelFromHere'), true);
            assert.deepEqual(s.problems.pageErrors, []);
        });
});

describe('my position refused', () => {
    const s = session('de', 'phone');

    it('says so in one line, and the map goes on', async () => {
        const page = s.page;
        await page.context().clearPermissions();
        await page.tap('.tramkelPosition');
        await page.waitForFunction(() => document.querySelector('.tramkelPosition').getAttribute('aria-pressed') === 'false' &&
            document.querySelector('.tramkelMessage').textContent !== '');
        assert.equal(await page.textContent('.tramkelMessage'), 'Der Browser gibt den Standort nicht her (nicht erlaubt).');
        await type(page, 'gc1trad');
        await page.press('.tramkelBar input', 'Enter');
        await settled(page);
        assert.equal(await openCode(page), 'GC1TRAD');
        assert.equal(await page.isHidden('.olPopup .tramkelFromHere'), true);
        assert.deepEqual(s.problems.pageErrors, []);
    });
});
