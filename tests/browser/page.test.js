'use strict';

// The written map page as its users see it: exported from fixture GPX files by the command-line
// exporter, served over HTTP and opened in headless Chromium with the real OpenLayers 2 library,
// against stand-ins that answer what the page's servers answer today.

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');

const fixture = (name) => path.join(h.config.fixtures, name);

const { names, caches, baseLayers, markupPopups } = require('./expectations');

const banners = {
    de: { href: '/tramkel.html', image: '/banner_de.png', caption: 'Erstellt mit tramkel' },
    en: { href: '/tramkel_en.html', image: '/banner_en.png', caption: 'Made with tramkel' },
};

/// Exports `gpx` into a new directory, serves it and opens the page; `after` closes everything.
/// The page is served `via` a plain web server for the directory, as a web space serves the two
/// files, or via the preview of the exporter itself.
function pageSession(gpx, { build, lang, via = 'web space' }) {
    const session = {};
    before(async () => {
        session.dir = h.makeTempDir();
        const options = { ...names, lang, title: 'Old town' };
        let address;
        if (via === 'preview') {
            session.server = await h.servePreview(fixture(gpx), session.dir, options);
            address = session.server.address;
            assert.equal(address, `${session.server.origin}/${names.html}`);
        } else {
            await h.exportPage(fixture(gpx), session.dir, options);
            session.server = await h.serveDirectory(session.dir);
            address = `${session.server.origin}/${names.html}`;
        }
        session.browser = await h.launchBrowser();
        Object.assign(session, await h.openPage(session.browser, address,
            { build, localOrigin: session.server.origin }));
    });
    after(async () => {
        await session.browser?.close();
        await session.server?.close();
        h.removeDir(session.dir);
    });
    return session;
}

const { clickMarker } = h;

/// Clicks the marker at `index`, whose popup is open, a second time: that closes the popup.
async function closePopupOf(page, index) {
    assert.deepEqual(await clickMarker(page, index), [], 'a second click closes the popup');
}

function assertNoStrayTraffic(session) {
    assert.deepEqual(session.standIns.notFound, [], 'requests that today\'s web answers with 404');
    assert.deepEqual(session.problems.failedRequests, []);
    assert.deepEqual(session.problems.consoleErrors, []);
    assert.deepEqual(session.problems.dialogs, []);
}

for (const build of Object.keys(h.libraryBuilds)) {
    for (const [lang, via] of [['en', 'web space'], ['de', 'web space'], ['en', 'preview'],
        ['de', 'preview']]) {
        describe(`the page in ${lang} with the ${build} OpenLayers build, via ${via}`, () => {
            const session = pageSession('caches.gpx', { build, lang, via });

            it('runs init, which sets up the map with its projections and controls', async () => {
                const setUp = await session.page.evaluate(() => ({
                    isMap: map instanceof OpenLayers.Map,
                    div: map.div.id,
                    controls: map.controls.map((control) => control.CLASS_NAME),
                    projection: map.getProjection(),
                    displayProjection: map.displayProjection.getCode(),
                    maxExtent: map.maxExtent.toArray(),
                    maxResolution: map.maxResolution,
                    zoomLevels: map.numZoomLevels,
                    units: map.units,
                }));
                assert.deepEqual(setUp, {
                    isMap: true,
                    div: 'map',
                    controls: ['OpenLayers.Control.Navigation', 'OpenLayers.Control.PanZoomBar',
                        'OpenLayers.Control.LayerSwitcher', 'OpenLayers.Control.Attribution'],
                    projection: 'EPSG:900913',
                    displayProjection: 'EPSG:4326',
                    maxExtent: [-20037508.34, -20037508.34, 20037508.34, 20037508.34],
                    maxResolution: 156543.0399,
                    zoomLevels: 19,
                    units: 'm',
                });
            });

            it('shows Mapnik, offers OpenTopoMap, and the waypoints as overlay', async () => {
                const layers = await session.page.evaluate(() => ({
                    all: map.layers.map((l) => [l.name, l.CLASS_NAME, l.isBaseLayer]),
                    shown: map.baseLayer.name,
                    tilesShown: Array.from(map.baseLayer.div.querySelectorAll('img'))
                        .filter((img) => img.complete && img.naturalWidth === 256).length,
                    location: map.getLayersByClass('OpenLayers.Layer.Text')[0].location,
                    switcherBase: Array.from(document.querySelectorAll('.baseLayersDiv label'),
                        (label) => label.textContent),
                    switcherOverlays: Array.from(document.querySelectorAll('.dataLayersDiv label'),
                        (label) => label.textContent),
                }));
                assert.deepEqual(layers.all, [
                    ...baseLayers.map((layer) => [layer.name, layer.className, true]),
                    [names.layer, 'OpenLayers.Layer.Text', false],
                ]);
                assert.equal(layers.shown, 'Mapnik');
                assert.ok(layers.tilesShown > 0, 'Mapnik shows tiles');
                assert.equal(layers.location, names.poi);
                assert.deepEqual(layers.switcherBase, baseLayers.map((layer) => layer.name));
                assert.deepEqual(layers.switcherOverlays, [names.layer]);
            });

            it('puts one marker per POI row in place, with the icon of its type', async () => {
                const markers = await h.markersOnMap(session.page);
                assert.equal(markers.length, caches.waypoints.length, 'one marker per waypoint');
                const poi = h.readPoiFile(path.join(session.dir, names.poi));
                assert.equal(poi.rows.length, markers.length, 'one marker per POI row');
                assert.ok(poi.ended, 'the last POI row ends with CR LF');
                markers.forEach((marker, i) => {
                    const expected = caches.waypoints[i];
                    assert.ok(Math.abs(marker.lat - expected.lat) < 1e-9, `latitude of marker ${i}`);
                    assert.ok(Math.abs(marker.lon - expected.lon) < 1e-9, `longitude of marker ${i}`);
                    assert.ok(Math.abs(marker.lat - Number(poi.rows[i][0])) < 1e-9);
                    assert.ok(Math.abs(marker.lon - Number(poi.rows[i][1])) < 1e-9);
                    assert.equal(marker.icon, `${h.config.markerImagesUrl}${expected.icon}`);
                    assert.deepEqual(marker.size, [21, 25]);
                    assert.deepEqual(marker.loaded, [true, 21, 25], `image of marker ${i}`);
                    assert.ok(marker.onScreen, `marker ${i} on screen`);
                });
            });

            it('zooms to the bounds of the GPX file', async () => {
                const view = await session.page.evaluate((b) => {
                    const toMap = (lon, lat) => new OpenLayers.LonLat(lon, lat)
                        .transform(map.displayProjection, map.getProjectionObject());
                    const low = toMap(b.minLon, b.minLat);
                    const high = toMap(b.maxLon, b.maxLat);
                    const bounds = new OpenLayers.Bounds(low.lon, low.lat, high.lon, high.lat);
                    const extent = map.getExtent();
                    const centre = bounds.getCenterLonLat();
                    return {
                        covers: extent.containsBounds(bounds),
                        zoom: map.getZoom(),
                        fittingZoom: map.getZoomForExtent(bounds),
                        centreOffPixels: [
                            Math.abs(map.getCenter().lon - centre.lon) / map.getResolution(),
                            Math.abs(map.getCenter().lat - centre.lat) / map.getResolution()],
                    };
                }, caches.bounds);
                assert.ok(view.covers, 'the extent covers the bounds');
                assert.equal(view.zoom, view.fittingZoom, 'the closest zoom that shows the bounds');
                assert.ok(view.zoom > 10, `zoom ${view.zoom} is close enough to tell streets apart`);
                assert.ok(view.centreOffPixels.every((offset) => offset <= 1),
                    `centred on the bounds (off by ${view.centreOffPixels} pixels)`);
            });

            it('opens a popup with title, description and found dates on a click', async () => {
                for (const index of [0, 1]) {
                    const expected = caches.waypoints[index];
                    const popups = await clickMarker(session.page, index);
                    assert.equal(popups.length, 1);
                    const [popup] = popups;
                    assert.equal(popup.title, expected.title);
                    assert.deepEqual(popup.link,
                        expected.link ? { href: expected.link, target: '_blank' } : null);
                    assert.equal(popup.description, expected.description);
                    assert.deepEqual(popup.found, expected.found[lang]);
                    assert.ok(popup.onScreen, 'the popup lies inside the window');
                    await closePopupOf(session.page, index);
                }
            });

            it('draws tiles of either base layer when it is chosen, with its attribution',
                async () => {
                    for (const layer of [...baseLayers].reverse()) {
                        await session.page.evaluate((name) =>
                            map.setBaseLayer(map.getLayersByName(name)[0]), layer.name);
                        // Until the layer has loaded the tiles of the view, each with its answer.
                        await session.page.waitForFunction(() => map.baseLayer.numLoadingTiles === 0 &&
                            Array.from(map.baseLayer.div.querySelectorAll('img'))
                                .some((img) => img.complete && img.naturalWidth > 0));
                        const shown = await session.page.evaluate(() => ({
                            name: map.baseLayer.name,
                            tiles: Array.from(map.baseLayer.div.querySelectorAll('img'))
                                .filter((img) => img.complete && img.naturalWidth === 256)
                                .map((img) => img.src),
                            attribution: document.querySelector('.olControlAttribution').textContent,
                        }));
                        assert.equal(shown.name, layer.name);
                        assert.ok(shown.tiles.length > 0, `${layer.name} shows tiles`);
                        for (const tile of shown.tiles) {
                            assert.ok(tile.startsWith(layer.tiles), `${tile} is a ${layer.name} tile`);
                        }
                        assert.match(shown.attribution, layer.attribution);
                    }
                    const refused = session.standIns.tileRequests.filter((r) => r.status !== 200);
                    assert.deepEqual(refused, [], 'the tile servers refuse no tile');
                });

            it('shows the attribution inside the window at any size, clear of the banner',
                async () => {
                    for (const viewport of [{ width: 1024, height: 768 }, { width: 800, height: 600 },
                        { width: 1280, height: 1024 }]) {
                        await session.page.setViewportSize(viewport);
                        await session.page.evaluate(() => map.updateSize());
                        const placed = await session.page.evaluate(() => {
                            const box = (element) => {
                                const r = element.getBoundingClientRect();
                                return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
                            };
                            const attribution = document.querySelector('.olControlAttribution');
                            return {
                                attribution: box(attribution),
                                text: attribution.textContent.trim(),
                                bottom: getComputedStyle(attribution).bottom,
                                banner: box(document.getElementById('banner')),
                                window: { width: innerWidth, height: innerHeight },
                            };
                        });
                        const { attribution: a, banner: b } = placed;
                        const at = `at ${viewport.width} × ${viewport.height}`;
                        assert.ok(placed.text.length > 0, `attribution text ${at}`);
                        // The page's own rule places it, not the library's theme.
                        assert.equal(placed.bottom, '22px');
                        assert.ok(a.left >= 0 && a.top >= 0 && a.right <= placed.window.width &&
                            a.bottom <= placed.window.height, `attribution on screen ${at}`);
                        const overlaps = a.left < b.right && b.left < a.right && a.top < b.bottom &&
                            b.top < a.bottom;
                        assert.ok(!overlaps, `attribution clear of the banner ${at}`);
                    }
                    await session.page.setViewportSize({ width: 1024, height: 768 });
                });

            it(`shows the ${lang} banner in the corner`, async () => {
                const banner = await session.page.evaluate(() => {
                    const image = document.querySelector('#banner img');
                    const link = image.closest('a');
                    const rect = image.getBoundingClientRect();
                    return {
                        link: link && { href: link.getAttribute('href'),
                            target: link.getAttribute('target') },
                        image: image.getAttribute('src'),
                        alt: image.getAttribute('alt'),
                        loaded: [image.complete, image.naturalWidth, image.naturalHeight],
                        corner: [innerWidth - rect.right, innerHeight - rect.bottom],
                    };
                });
                const { image, ...placed } = banner;
                if (h.config.bannerSite) {
                    assert.deepEqual(banner.link, { href: h.config.bannerSite + banners[lang].href,
                        target: '_top' });
                    assert.equal(image, h.config.bannerSite + banners[lang].image);
                } else {
                    // No maker's site to link to: the page carries its banner itself.
                    assert.equal(banner.link, null);
                    assert.ok(image.startsWith('data:image/svg+xml,'), image);
                    assert.match(decodeURIComponent(image), new RegExp(`>${banners[lang].caption}<`));
                }
                assert.deepEqual({ alt: placed.alt, loaded: placed.loaded, corner: placed.corner }, {
                    alt: 'Erstellt mit tramkel',
                    loaded: [true, 170, 20],
                    corner: [0, 0],
                });
            });

            it('raises no script error and makes no request the web would not answer', () => {
                assert.deepEqual(session.problems.pageErrors, []);
                assertNoStrayTraffic(session);
            });
        });
    }
}
for (const build of Object.keys(h.libraryBuilds)) {
    describe(`markup from the GPX file with the ${build} OpenLayers build`, () => {
        const session = pageSession('markup.gpx', { build, lang: 'en' });

        it('stays text in the popups, and none of its script runs', async () => {
            for (const [index, expected] of markupPopups.entries()) {
                const [popup] = await clickMarker(session.page, index);
                const { onScreen, ...shown } = popup;
                assert.deepEqual(shown, expected);
                await closePopupOf(session.page, index);
            }
            // Give anything that was smuggled in a moment to load and run.
            await session.page.waitForTimeout(300);
            assert.equal(await session.page.evaluate(() => window.tramkelInjected), undefined);
            assert.deepEqual(session.problems.pageErrors, []);
            assertNoStrayTraffic(session);
        });
    });
}

describe('the page opened straight from disk', () => {
    const session = {};
    before(async () => {
        session.dir = h.makeTempDir();
        await h.exportPage(fixture('caches.gpx'), session.dir, { ...names, lang: 'en' });
        session.browser = await h.launchBrowser();
        const address = new URL(`file://${path.join(session.dir, names.html)}`).href;
        Object.assign(session, await h.openPage(session.browser, address, { build: 'full' }));
    });
    after(async () => {
        await session.browser?.close();
        h.removeDir(session.dir);
    });

    it('runs, but the browser blocks the POI file and the tile server the tiles', async () => {
        const shown = await session.page.evaluate(() => ({
            base: map.baseLayer.name,
            overlays: map.layers.filter((l) => !l.isBaseLayer).map((l) => [l.name, l.markers.length]),
        }));
        assert.deepEqual(shown, { base: 'Mapnik', overlays: [[names.layer, 0]] });

        const poiAddress = new URL(`file://${path.join(session.dir, names.poi)}`).href;
        assert.deepEqual(session.problems.failedRequests, [`${poiAddress}: net::ERR_FAILED`]);
        const cors = session.problems.consoleErrors.filter((text) => text.startsWith(
            `Access to XMLHttpRequest at '${poiAddress}' from origin 'null' has been blocked by CORS policy`));
        assert.equal(cors.length, 1, session.problems.consoleErrors.join('\n'));
        // A page on disk sends no Referer, and OpenStreetMap's tile server refuses every tile.
        const tiles = session.standIns.tileRequests;
        assert.ok(tiles.length > 0);
        assert.deepEqual(tiles.filter((tile) => tile.status !== 403), []);
        assert.deepEqual(session.problems.pageErrors, []);
        assert.deepEqual(session.standIns.notFound, []);
    });
});
