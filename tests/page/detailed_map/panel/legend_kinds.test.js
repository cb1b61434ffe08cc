'use strict';

const test = require('node:test');
const assert = require('node:assert');
const { loadModules } = require('../modules');

const { legendKinds, prepare } = loadModules(['kinds.js', 'position/geodesy.js', 'rows/joining.js',
    'panel/legend_kinds.js'], ['legendKinds', 'prepare'], { OpenLayers: {} });

// rows as the row reader makes them, their data as prepare gives it (children joined to nothing)
const cache = (glyph, size, lastLog = '') => ({ geometry: { x: 0, y: 0 },
    tramkel: { glyph, size, code: '', lastLog } });
const child = (glyph, link) => ({ tramkel: { glyph, link, child: true, code: '', parentCode: '' } });
const kindsOf = (caches, children) => {
    const data = prepare([...caches, ...children.map((c) => ({ ...c, tramkel: { ...c.tramkel } }))]);
    // the links stand as given: prepare joined none
    data.children.forEach((c, i) => { c.tramkel.link = children[i].tramkel.link; });
    return legendKinds(data);
};

test('the legend lists only what the file has, sizes from small to large and none last', () => {
    const kinds = kindsOf([cache('mystery', 'large'), cache('traditional', ''), cache('traditional', 'micro'),
            cache('multi', 'not chosen'), cache('mystery', 'huge'), cache('traditional', 'other'),
            cache('traditional', 'small'), cache('traditional', 'regular'), cache('multi', 'virtual'),
            cache('traditional', '__proto__')],
        [child('stage', null), child('parking', null)]);
    // (as arrays of this realm, so that they compare with what a test expects)
    assert.deepStrictEqual(JSON.parse(JSON.stringify(kinds)), {
        classes: ['traditional', 'multi', 'mystery'],
        children: ['parking', 'stage'],
        sizes: ['micro', 'small', 'regular', 'large', 'other', 'virtual', 'not chosen', '__proto__', 'huge', ''],
        lines: false,
        lastLogs: false,
    });
});

test('no finals while the file has none; lines only where a child has one; a file of tracks has none', () => {
    const kinds = kindsOf([cache('traditional', 'small')], [child('reference', null), child('parking', {})]);
    assert.deepStrictEqual(Array.from(kinds.children), ['parking', 'reference']);
    assert.strictEqual(kinds.lines, true);
    assert.deepStrictEqual(JSON.parse(JSON.stringify(kindsOf([], []))),
        { classes: [], children: [], sizes: [], lines: false, lastLogs: false });
});

test('the last-log filters only where a cache has a log', () => {
    assert.strictEqual(kindsOf([cache('traditional', 'small'), cache('multi', 'small', 'dnf')], []).lastLogs,
        true);
    assert.strictEqual(kindsOf([cache('traditional', 'small')], []).lastLogs, false);
});
