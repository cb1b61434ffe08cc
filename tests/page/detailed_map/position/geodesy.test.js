'use strict';

const test = require('node:test');
const assert = require('node:assert');
const { loadModules } = require('../modules');

const { distanceBetween, bearingBetween, lonLatOfMercator, distanceText, compassPoint } = loadModules(
    ['texts.js', 'position/geodesy.js'],
    ['distanceBetween', 'bearingBetween', 'lonLatOfMercator', 'distanceText', 'compassPoint']);

const R = 6371008.8;
const rad = (d) => d * Math.PI / 180;

// The great circle's angle between two places by their unit vectors: another way to the same
// distance, which shares no step with the haversine.
function angleOfVectors(a, b) {
    const v = (p) => [Math.cos(rad(p.lat)) * Math.cos(rad(p.lon)), Math.cos(rad(p.lat)) * Math.sin(rad(p.lon)),
        Math.sin(rad(p.lat))];
    const [x, y] = [v(a), v(b)];
    const cross = [x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]];
    return Math.atan2(Math.hypot(...cross), x[0] * y[0] + x[1] * y[1] + x[2] * y[2]);
}

test('great-circle distance: exact along meridian and equator, and as the vectors give it', () => {
    assert.strictEqual(distanceBetween({ lat: 50, lon: 7 }, { lat: 50, lon: 7 }), 0);
    for (const [from, to, angle] of [
        [{ lat: 0, lon: 0 }, { lat: 0, lon: 90 }, 90],
        [{ lat: 10, lon: 7 }, { lat: 70, lon: 7 }, 60],
        [{ lat: -45, lon: 170 }, { lat: -45, lon: -170 }, null],
        [{ lat: 50.93, lon: 6.95 }, { lat: 50.94, lon: 6.965 }, null],
        [{ lat: 52.52, lon: 13.405 }, { lat: 28.6139, lon: 77.209 }, null],
        [{ lat: 0, lon: 0 }, { lat: 0, lon: 180 }, 180],
    ]) {
        const expected = R * (angle === null ? angleOfVectors(from, to) : rad(angle));
        const metres = distanceBetween(from, to);
        assert.ok(Math.abs(metres - expected) <= expected * 1e-9 + 1e-6, `${JSON.stringify([from, to])}: ${metres}`);
    }
});

test('initial bearing: the compass\'s own directions, and where the way leaves across the pole', () => {
    for (const [from, to, degrees] of [
        [{ lat: 50, lon: 7 }, { lat: 51, lon: 7 }, 0],
        [{ lat: 50, lon: 7 }, { lat: 49, lon: 7 }, 180],
        [{ lat: 0, lon: 7 }, { lat: 0, lon: 8 }, 90],
        [{ lat: 0, lon: 7 }, { lat: 0, lon: 6 }, 270],
        [{ lat: 60, lon: 0 }, { lat: 60, lon: 180 }, 0],
        [{ lat: 0, lon: 0 }, { lat: 1e-9, lon: 1 }, 90],
    ]) {
        assert.ok(Math.abs(bearingBetween(from, to) - degrees) < 1e-6, `${JSON.stringify([from, to])}: ${bearingBetween(from, to)}`);
    }
    // north-east and a little more east than north, on the map of a town
    const b = bearingBetween({ lat: 50.93, lon: 6.95 }, { lat: 50.94, lon: 6.965 });
    assert.ok(b > 43 && b < 44, `${b}`);
    // between 0 and 360, never 360 itself
    assert.ok(bearingBetween({ lat: 0, lon: 0 }, { lat: 1, lon: -1e-12 }) < 360);
});

test('a point of the map\'s spherical Mercator in degrees', () => {
    const M = 6378137;
    for (const [lon, lat] of [[0, 0], [6.95, 50.93], [-74.006, 40.7128], [179.9, -85]]) {
        const at = lonLatOfMercator(M * rad(lon), M * Math.log(Math.tan(Math.PI / 4 + rad(lat) / 2)));
        assert.ok(Math.abs(at.lon - lon) < 1e-9 && Math.abs(at.lat - lat) < 1e-9, `${lon},${lat}: ${at.lon},${at.lat}`);
    }
});

test('distances as people read them, and the points of the compass', () => {
    for (const [metres, de, en] of [
        [0, '0 m', '0 m'], [999.4, '999 m', '999 m'], [1000, '1,0 km', '1.0 km'],
        [9949, '9,9 km', '9.9 km'], [12345, '12 km', '12 km'], [9274000, '9.274 km', '9,274 km'],
    ]) {
        assert.strictEqual(distanceText(metres, 'de'), de);
        assert.strictEqual(distanceText(metres, 'en'), en);
    }
    const points = ['N', 'NE', 'E', 'SE', 'S', 'SW', 'W', 'NW'];
    assert.deepStrictEqual([0, 22, 23, 90, 200, 337, 338, 359.9].map((b) => compassPoint(b, points)),
        ['N', 'N', 'NE', 'E', 'S', 'NW', 'N', 'N']);
});
