'use strict';

// The page's own GPX layer class, OpenLayers.Layer.GPX, made on a written page, with either
// OpenLayers 2.13.1 build.

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');

const gpxName = 'tracks.gpx';

// Spherical Mercator as the page's map uses it, worked out here on its own.
function mercator(lon, lat) {
    const halfWidth = 20037508.34;
    const y = Math.log(Math.tan(((90 + lat) * Math.PI) / 360)) / (Math.PI / 180);
    return [(lon * halfWidth) / 180, (y * halfWidth) / 180];
}

// The lines of tracks.gpx in the order the layer makes them: the segments of every track, then
// the routes. Points without both coordinates are left out.
const lineStyle = (strokeOpacity, strokeWidth) =>
    ({ strokeOpacity, strokeWidth, pointRadius: 6, pointerEvents: 'visiblePainted' });
const trackStyle = lineStyle(0.6, 5);
const routeStyle = lineStyle(1, 4);
const lines = [
    { colour: '#c00000', style: trackStyle, points: [[8.001, 47.001], [8.003, 47.002]] },
    { colour: '#c00000', style: trackStyle, points: [[8.004, 47.003], [8.006, 47.004]] },
    { colour: 'track', style: trackStyle, points: [[8.08, 47.08], [8.09, 47.09]] },
    { colour: 'track', style: trackStyle, points: [[8.095, 47.095], [8.099, 47.099]] },
    { colour: 'random', style: routeStyle, points: [[8, 47], [8.03, 47.02], [8.05, 47.05]] },
    { colour: 'random', style: routeStyle, points: [[8.01, 47.01], [8.02, 47.03]] },
];

// The waypoints of tracks.gpx and the popup each must get.
const waypoints = [
    { lon: 8.05, lat: 47.05, popup: '<p><strong>Summit</strong><br />Cross on the top</p>' },
    {
        lon: 8.02, lat: 47.06,
        popup: '<p><strong>Untitled</strong><br />A waypoint without a name</p>',
    },
    { lon: 8.07, lat: 47.03, popup: '<p><strong>Hut</strong><br />No description.</p>' },
    {
        lon: 8.04, lat: 47.04,
        popup: '<p><strong>' +
            '&lt;img src=x onerror=&quot;window.tramkelInjected = \'gpx layer\'&quot;&gt;</strong>' +
            '<br />&lt;b&gt;not bold&lt;/b&gt;</p>',
    },
];

const hexColour = /^#[0-9A-F]{6}$/;

for (const build of Object.keys(h.libraryBuilds)) describe(`the GPX layer class with the ${build} build`, () => {
    const session = {};
    before(async () => {
        session.dir = h.makeTempDir();
        const gpx = path.join(h.config.fixtures, gpxName);
        await h.exportPage(gpx, session.dir, { lang: 'en' });
        fs.copyFileSync(gpx, path.join(session.dir, gpxName));
        session.server = await h.serveDirectory(session.dir);
        session.browser = await h.launchBrowser();
        Object.assign(session, await h.openPage(session.browser, `${session.server.origin}/gpx.html`,
            { build, localOrigin: session.server.origin }));
        // The waypoints of the POI file lie where the GPX layer puts its markers: hide them.
        await session.page.evaluate(() =>
            map.getLayersByClass('OpenLayers.Layer.Text')[0].setVisibility(false));
    });
    after(async () => {
        await session.browser?.close();
        await session.server?.close();
        h.removeDir(session.dir);
    });

    /// Makes a GPX layer on the map and waits until the request for its file has been handled.
    async function addGpxLayer(name, url, colour) {
        await session.page.evaluate(
            ([name, url, colour]) =>
                new Promise((resolve) => {
                    // The layer hands these two handlers to its request when it is made.
                    const prototype = OpenLayers.Layer.GPX.prototype;
                    const handlers = [prototype.requestSuccess, prototype.requestFailure];
                    const thenResolve = (handler) =>
                        function (...args) {
                            try {
                                return handler.apply(this, args);
                            } finally {
                                resolve();
                            }
                        };
                    prototype.requestSuccess = thenResolve(handlers[0]);
                    prototype.requestFailure = thenResolve(handlers[1]);
                    const layer = new OpenLayers.Layer.GPX(name, url, colour);
                    [prototype.requestSuccess, prototype.requestFailure] = handlers;
                    window.gpxLayers = window.gpxLayers || {};
                    window.gpxLayers[name] = layer;
                    map.addLayer(layer);
                }),
            [name, url, colour]);
    }

    async function linesOf(name) {
        return session.page.evaluate((name) => {
            const layer = window.gpxLayers[name];
            return layer.features.map((feature) => ({
                geometry: feature.geometry.CLASS_NAME,
                points: feature.geometry.components.map((point) => [point.x, point.y]),
                attributes: feature.attributes,
                style: feature.style,
                drawn: !!document.getElementById(feature.geometry.id),
            }));
        }, name);
    }

    it('draws every track segment and route as a line in its style', async () => {
        await addGpxLayer('random tracks', gpxName, '');
        const drawn = await linesOf('random tracks');
        assert.equal(drawn.length, lines.length);
        drawn.forEach((line, i) => {
            const expected = lines[i];
            assert.equal(line.geometry, 'OpenLayers.Geometry.LineString');
            assert.deepEqual(line.attributes, {}, `line ${i} has no attributes`);
            assert.equal(line.points.length, expected.points.length, `points of line ${i}`);
            line.points.forEach(([x, y], p) => {
                const [ex, ey] = mercator(...expected.points[p]);
                assert.ok(Math.abs(x - ex) < 1e-6 && Math.abs(y - ey) < 1e-6,
                    `point ${p} of line ${i}`);
            });
            const { strokeColor, ...style } = line.style;
            assert.deepEqual(style, expected.style, `style of line ${i}`);
            if (expected.colour.startsWith('#')) {
                assert.equal(strokeColor, expected.colour);
            } else {
                assert.match(strokeColor, hexColour);
            }
            assert.ok(line.drawn, `line ${i} is drawn`);
        });
        // A track without its own colour draws one, which all of its segments share.
        assert.equal(drawn[2].style.strokeColor, drawn[3].style.strokeColor);
    });

    it('gives a track without a colour of its own the colour the layer was made with', async () => {
        await addGpxLayer('green tracks', gpxName, '#00A000');
        const colours = (await linesOf('green tracks')).map((line) => line.style.strokeColor);
        assert.deepEqual(colours.slice(0, 4), ['#c00000', '#c00000', '#00A000', '#00A000']);
        assert.match(colours[4], hexColour);
        assert.match(colours[5], hexColour);

        // Its markers lie on those of the first layer: take it off the map again.
        const left = await session.page.evaluate(() => {
            const layer = window.gpxLayers['green tracks'];
            const lines = layer.features.slice();
            map.removeLayer(layer);
            layer.destroy();
            return [layer.features, layer.markers, lines.every((line) => line.geometry === null)];
        });
        assert.deepEqual(left, [null, null, true], 'destroying it destroys its lines and markers');
    });

    it('puts a marker on every waypoint, each with its own popup text', async () => {
        const markers = await session.page.evaluate(() =>
            window.gpxLayers['random tracks'].markers.map((marker) => {
                const image = marker.icon.imageDiv.getBoundingClientRect();
                const point = map.getPixelFromLonLat(marker.lonlat);
                return {
                    lonlat: [marker.lonlat.lon, marker.lonlat.lat],
                    icon: marker.icon.url,
                    // The tip of the default marker sits at the bottom centre of its image.
                    tipOff: [image.left + image.width / 2 - point.x, image.bottom - point.y],
                    popup: marker.events.listeners.click[0].obj.data.popupContentHTML,
                };
            }));
        assert.equal(markers.length, waypoints.length);
        markers.forEach((marker, i) => {
            const [x, y] = mercator(waypoints[i].lon, waypoints[i].lat);
            assert.ok(Math.abs(marker.lonlat[0] - x) < 1e-6 && Math.abs(marker.lonlat[1] - y) < 1e-6,
                `position of waypoint ${i}`);
            // The library's own marker, from the folder beside the library.
            assert.equal(marker.icon, new URL('img/marker.png', h.config.openLayersUrl).href);
            assert.ok(marker.tipOff.every((off) => Math.abs(off) <= 1),
                `tip of marker ${i} off by ${marker.tipOff}`);
            assert.equal(marker.popup, waypoints[i].popup);
        });
    });

    it('keeps its markers on their places when the map zooms and pans', async () => {
        const moved = await session.page.evaluate(() => {
            const zoom = map.getZoom();
            // Without animation, so that nothing moves any more once this has returned.
            map.setCenter(map.getCenter(), zoom + 1);
            map.pan(40, -30, { animate: false });
            return {
                zoomedIn: map.getZoom() === zoom + 1,
                tipOffs: window.gpxLayers['random tracks'].markers.map((marker) => {
                    const image = marker.icon.imageDiv.getBoundingClientRect();
                    const point = map.getPixelFromLonLat(marker.lonlat);
                    return [image.left + image.width / 2 - point.x, image.bottom - point.y];
                }),
            };
        });
        assert.ok(moved.zoomedIn);
        moved.tipOffs.forEach((off, i) =>
            assert.ok(off.every((o) => Math.abs(o) <= 1), `tip of marker ${i} off by ${off}`));
    });

    /// Clicks like a user on the marker of waypoint `index`, or on the popup when `index` is
    /// 'popup'; returns the open popups' texts and the layer's selected waypoint.
    async function click(index) {
        const point = await session.page.evaluate((index) => {
            const layer = window.gpxLayers['random tracks'];
            const target =
                index === 'popup' ? map.popups[0].div : layer.markers[index].icon.imageDiv;
            const rect = target.getBoundingClientRect();
            const x = rect.left + rect.width / 2;
            const y = rect.top + rect.height / 2;
            const top = document.elementFromPoint(x, y);
            return { x, y, hit: target.contains(top), top: top && top.outerHTML.slice(0, 200) };
        }, index);
        const what = index === 'popup' ? 'the popup' : `marker ${index}`;
        assert.ok(point.hit, `the click reaches ${what}, not ${point.top}`);
        await session.page.mouse.click(point.x, point.y);
        return session.page.evaluate(() => {
            const layer = window.gpxLayers['random tracks'];
            const selected = layer.selectedFeature;
            return {
                popups: map.popups.map((popup) => popup.contentHTML),
                closeBoxes: map.popups.map((popup) => !!popup.closeDiv),
                selected: selected && layer.markers.indexOf(selected.marker),
            };
        });
    }

    it('opens and closes the popup of a waypoint on clicks', async () => {
        const popupOf = (i) => waypoints[i].popup;
        assert.deepEqual(await click(0), { popups: [popupOf(0)], closeBoxes: [true], selected: 0 });
        assert.deepEqual(await click(0), { popups: [], closeBoxes: [], selected: null });
        assert.deepEqual(await click(0), { popups: [popupOf(0)], closeBoxes: [true], selected: 0 });
        assert.deepEqual(await click(1), { popups: [popupOf(1)], closeBoxes: [true], selected: 1 });
        // A click on the popup itself closes it.
        assert.deepEqual(await click('popup'), { popups: [], closeBoxes: [], selected: 1 });

        // Markup in a name or description shows as text.
        assert.deepEqual((await click(3)).popups, [popupOf(3)]);
        const shown = await session.page.evaluate(() => {
            const content = map.popups[0].contentDiv;
            return {
                tags: Array.from(content.querySelectorAll('*'), (element) => element.tagName),
                title: content.querySelector('strong').textContent,
                text: content.textContent,
            };
        });
        assert.deepEqual(shown, {
            tags: ['P', 'STRONG', 'BR'],
            title: '<img src=x onerror="window.tramkelInjected = \'gpx layer\'">',
            text: '<img src=x onerror="window.tramkelInjected = \'gpx layer\'"><b>not bold</b>',
        });
    });

    it('draws random colours as "#" and six capital hexadecimal digits', async () => {
        const colours = await session.page.evaluate(() => {
            const layer = window.gpxLayers['random tracks'];
            const random = Math.random;
            const draws = [0, 0.0625, 0.5, 0.7, 0.9375, 0.9999999];
            Math.random = () => draws.shift();
            let fixed;
            try {
                fixed = layer.randomColor();
            } finally {
                Math.random = random;
            }
            return { fixed, free: Array.from({ length: 200 }, () => layer.randomColor()) };
        });
        assert.equal(colours.fixed, '#018BFF');
        for (const colour of colours.free) {
            assert.match(colour, hexColour);
        }
        assert.ok(new Set(colours.free).size > 190, 'the colours vary');
    });

    it('stays empty and quiet when its GPX file cannot be loaded', async () => {
        await addGpxLayer('missing', 'missing.gpx', '');
        const loaded = await session.page.evaluate(() => {
            const layer = window.gpxLayers.missing;
            return [layer.features.length, layer.markers.length, map.layers.includes(layer)];
        });
        assert.deepEqual(loaded, [0, 0, true]);
    });

    it('raises no script error and runs no markup from the GPX file', async () => {
        assert.equal(await session.page.evaluate(() => window.tramkelInjected), undefined);
        assert.deepEqual(session.problems.pageErrors, []);
        assert.deepEqual(session.problems.dialogs, []);
        assert.deepEqual(session.standIns.notFound, []);
    });
});
