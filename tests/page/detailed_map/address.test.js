'use strict';

const test = require('node:test');
const assert = require('node:assert');
const { loadModules } = require('./modules');

const { viewOfHash, hashOf } = loadModules(['address.js'], ['viewOfHash', 'hashOf']);

const plain = (view) => JSON.parse(JSON.stringify(view));

test('a view written into the hash reads back as it was, whatever the cache code holds', () => {
    for (const code of ['GC1BBBB', 'a&cache=GC2&zoom=1', '#=%?+ /\\', 'M\u00e4rchen \u20ac', '']) {
        const view = viewOfHash(hashOf(17, 52.123456, -13.5, code), 19);
        assert.deepStrictEqual(plain(view),
            { cache: code || null, zoom: 17, lat: 52.12346, lon: -13.5 }, code);
    }
});

test('a hash gives a view only where zoom, lat and lon are numbers the map can show', () => {
    for (const [hash, expected] of [
        ['#zoom=3&lat=1&lon=2', { cache: null, zoom: 3, lat: 1, lon: 2 }],
        ['zoom=25&lat=-85.06&lon=180', { cache: null, zoom: 19, lat: -85.06, lon: 180 }],
        ['#zoom=-4&lat=0&lon=0&cache=GC1', { cache: 'GC1', zoom: 0, lat: 0, lon: 0 }],
        ['#zoom=3&lat=85.07&lon=0', { cache: null }],
        ['#zoom=3&lat=0&lon=180.5', { cache: null }],
        ['#zoom=x&lat=1&lon=2&cache=GC1', { cache: 'GC1' }],
        ['#lat=1&lon=2', { cache: null }],
        ['', { cache: null }],
        [undefined, { cache: null }],
    ]) {
        assert.deepStrictEqual(plain(viewOfHash(hash, 19)), expected, hash);
    }
});

test('hostile hashes: broken parts are left out, nothing else changes', () => {
    for (const [hash, expected] of [
        // a broken escape loses only its own part
        ['#cache=%E0%A4%A&zoom=2&lat=1&lon=1', { cache: null, zoom: 2, lat: 1, lon: 1 }],
        ['#zoom=2&lat=1&lon=1&cache=%ZZ', { cache: null, zoom: 2, lat: 1, lon: 1 }],
        ['#=GC1&&cache&cache=', { cache: null }],
        ['#cache=%3Cimg%20src%3Dx%20onerror%3Dalert(1)%3E',
            { cache: '<img src=x onerror=alert(1)>' }],
        ['#__proto__=x&constructor=y&cache=GC1', { cache: 'GC1' }],
        ['#cache=GC1&cache=GC2', { cache: 'GC2' }],
    ]) {
        assert.deepStrictEqual(plain(viewOfHash(hash, 19)), expected, hash);
    }
});

test('the base layer and the filters travel in the hash beside the view', () => {
    for (const [layer, filter] of [['OpenTopoMap', 'class:multi,d:1.5-3'], [null, 'size:a%2Cb'],
        ['Map & more#1', null], [null, null]]) {
        const hash = hashOf(12, 50.5, 7.25, 'GC1', layer, filter);
        const expected = { cache: 'GC1', zoom: 12, lat: 50.5, lon: 7.25 };
        if (layer) {
            expected.layer = layer;
        }
        if (filter) {
            expected.filter = filter;
        }
        assert.deepStrictEqual(plain(viewOfHash(hash, 19)), expected, hash);
    }
});
