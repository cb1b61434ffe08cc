'use strict';

const test = require('node:test');
const assert = require('node:assert');
const { loadModules } = require('../modules');

const { legendKinds } = loadModules(['kinds.js', 'panel/legend_kinds.js'], ['legendKinds']);

const cache = (glyph, size) => ({ tramkel: { glyph, size } });
const child = (glyph, link) => ({ tramkel: { glyph, link } });

test('the legend lists only what the file has, sizes from small to large and none last', () => {
    const kinds = legendKinds({
        caches: [cache('mystery', 'large'), cache('traditional', ''), cache('traditional', 'micro'),
            cache('multi', 'not chosen'), cache('mystery', 'huge'), cache('traditional', 'other'),
            cache('traditional', 'small'), cache('traditional', 'regular'), cache('multi', 'virtual'),
            cache('traditional', '__proto__')],
        children: [child('stage', null), child('parking', null)],
    });
    // (as arrays of this realm, so that they compare with what a test expects)
    assert.deepStrictEqual(JSON.parse(JSON.stringify(kinds)), {
        classes: ['traditional', 'multi', 'mystery'],
        children: ['parking', 'stage'],
        sizes: ['micro', 'small', 'regular', 'large', 'other', 'virtual', 'not chosen', '__proto__', 'huge', ''],
        lines: false,
    });
});

test('no finals while the file has none; lines only where a child has one; a file of tracks has none', () => {
    const kinds = legendKinds({ caches: [cache('traditional', 'small')],
        children: [child('reference', null), child('parking', {})] });
    assert.deepStrictEqual(Array.from(kinds.children), ['parking', 'reference']);
    assert.strictEqual(kinds.lines, true);
    assert.deepStrictEqual(JSON.parse(JSON.stringify(legendKinds({ caches: [], children: [] }))),
        { classes: [], children: [], sizes: [], lines: false });
});
