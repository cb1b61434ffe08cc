'use strict';

// The single-file page: written with --single-file, opened from disk and over HTTP in headless
// Chromium while the web answers nothing but map tiles (OpenStreetMap's only with a Referer, as
// today), and from disk with no network at all. It must show its markers and popups from what
// it carries, and ask the web for nothing but tiles.

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');

const fixture = (name) => path.join(h.config.fixtures, name);
const { names, caches: fixtureCaches, baseLayers, markupPopups, carriedImage } =
    require('./expectations');

// caches.gpx as the map must show it, in English.
const caches = fixtureCaches.waypoints.map((waypoint) => ({ ...waypoint, found: waypoint.found.en }));
const { bounds } = fixtureCaches;
const tileServers = Object.fromEntries(baseLayers.map((layer) => [layer.name, layer.tiles]));
const attributions = Object.fromEntries(baseLayers.map((layer) => [layer.name, layer.attribution]));

/// Writes the single-file page of `gpx` into a new directory and opens it `via` 'disk' (a file://
/// address) or 'http' (a plain web server for the directory); `web` limits what the stand-ins
/// answer.
function singleFileSession(gpx, { via, web, lang = 'en' }) {
    const session = {};
    before(async () => {
        session.dir = h.makeTempDir();
        await h.exportPage(fixture(gpx), session.dir, { ...names, lang, title: 'Old town', singleFile: true });
        let address;
        if (via === 'http') {
            session.server = await h.serveDirectory(session.dir);
            address = `${session.server.origin}/${names.html}`;
        } else {
            address = new URL(`file://${path.join(session.dir, names.html)}`).href;
        }
        session.address = address;
        session.browser = await h.launchBrowser();
        Object.assign(session, await h.openPage(session.browser, address,
            { build: 'full', localOrigin: session.server?.origin, web }));
    });
    after(async () => {
        await session.browser?.close();
        await session.server?.close();
        h.removeDir(session.dir);
    });
    return session;
}

/// Requests other than the page itself and map tiles.
function strayRequests(session) {
    return session.standIns.requests.filter((address) => address !== session.address &&
        !Object.values(tileServers).some((server) => address.startsWith(server)));
}

/// The markers stand where the waypoints are, each with the image of its type, carried in the
/// page as the bytes of Debian's file.
async function assertMarkers(page) {
    const shown = await h.markersOnMap(page);
    assert.equal(shown.length, caches.length);
    shown.forEach((marker, i) => {
        assert.ok(Math.abs(marker.lat - caches[i].lat) < 1e-9, `latitude of marker ${i}`);
        assert.ok(Math.abs(marker.lon - caches[i].lon) < 1e-9, `longitude of marker ${i}`);
        assert.ok(marker.src === carriedImage(caches[i].icon),
            `image of marker ${i} is ${caches[i].icon}, carried`);
        assert.deepEqual(marker.loaded, [true, 21, 25], `image of marker ${i} shows`);
        assert.ok(marker.onScreen, `marker ${i} on screen`);
    });
}

/// A click on the first two markers opens their popups with title, description and found dates;
/// a second click closes them.
async function assertPopups(page) {
    for (const index of [0, 1]) {
        const [popup, ...more] = await h.clickMarker(page, index);
        assert.equal(more.length, 0);
        assert.equal(popup.title, caches[index].title);
        assert.equal(popup.description, caches[index].description);
        assert.deepEqual(popup.found, caches[index].found);
        assert.ok(popup.onScreen);
        assert.deepEqual(await h.clickMarker(page, index), [], 'a second click closes the popup');
    }
}

async function assertZoomedToBounds(page) {
    const covers = await page.evaluate((b) => {
        const low = new OpenLayers.LonLat(b.minLon, b.minLat)
            .transform(map.displayProjection, map.getProjectionObject());
        const high = new OpenLayers.LonLat(b.maxLon, b.maxLat)
            .transform(map.displayProjection, map.getProjectionObject());
        return map.getExtent().containsBounds(
            new OpenLayers.Bounds(low.lon, low.lat, high.lon, high.lat)) && map.getZoom() > 10;
    }, bounds);
    assert.ok(covers, 'the map shows the bounds of the GPX file, close up');
}

/// Shows the base layer `name` and returns its tiles' addresses and the attribution then shown.
async function showBaseLayer(page, name) {
    await page.evaluate((layer) => map.setBaseLayer(map.getLayersByName(layer)[0]), name);
    await page.waitForFunction(() => map.baseLayer.numLoadingTiles === 0 &&
        Array.from(map.baseLayer.div.querySelectorAll('img')).some((img) => img.complete));
    return page.evaluate(() => {
        const attribution = document.querySelector('.olControlAttribution');
        const r = attribution.getBoundingClientRect();
        return {
            tiles: Array.from(map.baseLayer.div.querySelectorAll('img'), (img) => img.src),
            goodTiles: Array.from(map.baseLayer.div.querySelectorAll('img'))
                .filter((img) => img.complete && img.naturalWidth === 256).length,
            attribution: attribution.textContent,
            attributionOnScreen: r.width > 0 && r.left >= 0 && r.top >= 0 &&
                r.right <= innerWidth && r.bottom <= innerHeight,
        };
    });
}

async function layerSetUp(page) {
    return page.evaluate(() => ({
        version: OpenLayers.VERSION_NUMBER,
        base: map.baseLayer.name,
        layers: map.layers.map((l) => [l.name, l.isBaseLayer]),
        switcher: Array.from(document.querySelectorAll('.olControlLayerSwitcher label'),
            (label) => label.textContent),
        controlImages: Array.from(document.querySelectorAll('.olControlPanZoomBar img, ' +
            '.olControlLayerSwitcher img'), (img) => [img.id, img.getAttribute('src'),
            img.complete && img.naturalWidth > 0]),
    }));
}

// The image each control's picture stands for, by the end of its element's id.
const controlImageFiles = [
    [/_panup_innerImage$/, 'north-mini.png'],
    [/_panleft_innerImage$/, 'west-mini.png'],
    [/_panright_innerImage$/, 'east-mini.png'],
    [/_pandown_innerImage$/, 'south-mini.png'],
    [/_zoomin_innerImage$/, 'zoom-plus-mini.png'],
    [/_zoomworld_innerImage$/, 'zoom-world-mini.png'],
    [/_zoomout_innerImage$/, 'zoom-minus-mini.png'],
    [/_Map_\d+_innerImage$/, 'slider.png'],
    [/^OpenLayers_Control_MaximizeDiv_innerImage$/, 'layer-switcher-maximize.png'],
    [/^OpenLayers_Control_MinimizeDiv_innerImage$/, 'layer-switcher-minimize.png'],
];

function assertLayerSetUp(setUp, shownFirst) {
    assert.equal(setUp.version, 'Release 2.13.1');
    assert.equal(setUp.base, shownFirst);
    assert.deepEqual(setUp.layers,
        [['Mapnik', true], ['OpenTopoMap', true], [names.layer, false]]);
    assert.deepEqual(setUp.switcher, ['Mapnik', 'OpenTopoMap', names.layer]);
    assert.ok(setUp.controlImages.length >= 9, 'the pan and zoom bar and the switcher have images');
    for (const [id, src, shown] of setUp.controlImages) {
        const file = controlImageFiles.find(([pattern]) => pattern.test(id))?.[1];
        assert.ok(file, `${id} is a known control`);
        assert.ok(src === carriedImage(file), `${id} is ${file}, carried`);
        assert.ok(shown, id);
    }
}

describe('the single-file page opened from disk, the web serving only tiles', () => {
    const session = singleFileSession('caches.gpx', { via: 'disk', web: { tilesOnly: true } });

    it('is the only file written', () => {
        assert.deepEqual(fs.readdirSync(session.dir), [names.html]);
    });

    it('carries OpenLayers 2.13.1 and opens on OpenTopoMap, whose tiles a page on disk gets',
        async () => {
            assertLayerSetUp(await layerSetUp(session.page), 'OpenTopoMap');
            const shown = await showBaseLayer(session.page, 'OpenTopoMap');
            assert.ok(shown.goodTiles > 0);
            assert.ok(shown.tiles.every((tile) => tile.startsWith(tileServers.OpenTopoMap)));
            assert.match(shown.attribution, attributions.OpenTopoMap);
            assert.ok(shown.attributionOnScreen);
        });

    it('shows every marker with its image, zoomed to the bounds', async () => {
        await assertMarkers(session.page);
        await assertZoomedToBounds(session.page);
    });

    it('opens popups with found dates', async () => {
        await assertPopups(session.page);
    });

    it('offers Mapnik, whose server refuses a page on disk as it does today', async () => {
        const shown = await showBaseLayer(session.page, 'Mapnik');
        assert.ok(shown.tiles.every((tile) => tile.startsWith(tileServers.Mapnik)));
        assert.match(shown.attribution, attributions.Mapnik);
        assert.ok(shown.attributionOnScreen);
        const mapnik = session.standIns.tileRequests.filter((r) => r.address.startsWith(tileServers.Mapnik));
        assert.ok(mapnik.length > 0);
        assert.deepEqual(mapnik.filter((r) => r.status !== 403), [], 'no Referer, no tile');
        await showBaseLayer(session.page, 'OpenTopoMap');
    });

    it('asks the web for nothing but tiles, and raises no error', () => {
        assert.deepEqual(strayRequests(session), []);
        assert.deepEqual(session.standIns.notFound, []);
        assert.deepEqual(session.problems.pageErrors, []);
        assert.deepEqual(session.problems.dialogs, []);
        // Refused Mapnik tiles are the only failures the console reports.
        assert.deepEqual(session.problems.consoleErrors.filter(
            (text) => !/status of 403/.test(text)), []);
    });
});

describe('the single-file page over HTTP, the web serving only tiles', () => {
    const session = singleFileSession('caches.gpx', { via: 'http', web: { tilesOnly: true } });

    it('opens on Mapnik, whose server answers a page with a Referer', async () => {
        assertLayerSetUp(await layerSetUp(session.page), 'Mapnik');
        for (const name of ['OpenTopoMap', 'Mapnik']) {
            const shown = await showBaseLayer(session.page, name);
            assert.ok(shown.goodTiles > 0, `${name} shows tiles`);
            assert.ok(shown.tiles.every((tile) => tile.startsWith(tileServers[name])));
            assert.match(shown.attribution, attributions[name]);
            assert.ok(shown.attributionOnScreen);
        }
        assert.deepEqual(session.standIns.tileRequests.filter((r) => r.status !== 200), []);
    });

    it('shows every marker, zoomed to the bounds, with popups', async () => {
        await assertMarkers(session.page);
        await assertZoomedToBounds(session.page);
        await assertPopups(session.page);
    });

    it('asks the web for nothing but tiles, and raises no error', () => {
        assert.deepEqual(strayRequests(session), []);
        assert.deepEqual(session.standIns.notFound, []);
        assert.deepEqual(session.problems.pageErrors, []);
        assert.deepEqual(session.problems.consoleErrors, []);
        assert.deepEqual(session.problems.failedRequests, []);
    });
});

describe('the single-file page opened from disk without network', () => {
    const session = singleFileSession('caches.gpx', { via: 'disk', web: { offline: true } });

    it('still shows its markers and popups, on an empty map', async () => {
        await assertMarkers(session.page);
        await assertPopups(session.page);
        assert.deepEqual(session.problems.pageErrors, []);
        assert.deepEqual(strayRequests(session), [], 'it tried nothing but tiles');
    });
});

// markup.gpx carries HTML and script in names, descriptions, addresses and log dates: the
// popups show it as the two-file page does, as text.
describe('markup from the GPX file in a single-file page', () => {
    const session = singleFileSession('markup.gpx', { via: 'disk', web: { tilesOnly: true } });

    it('stays text in the popups, and none of its script runs', async () => {
        const expected = markupPopups.map(({ title, description, tags }) =>
            ({ title, description, tags }));
        for (const [index, want] of expected.entries()) {
            const [popup] = await h.clickMarker(session.page, index);
            assert.deepEqual({ title: popup.title, description: popup.description, tags: popup.tags },
                want);
            await h.clickMarker(session.page, index);
        }
        await session.page.waitForTimeout(300);
        assert.equal(await session.page.evaluate(() => window.tramkelInjected), undefined);
        assert.equal(await session.page.title(), 'Old town');
        assert.deepEqual(session.problems.pageErrors, []);
        assert.deepEqual(strayRequests(session), []);
    });
});
