'use strict';

const test = require('node:test');
const assert = require('node:assert');
const { loadModules } = require('../modules');

const { folded, searchIndex, findMatches } = loadModules(
    ['rows/fields.js', 'search/matching.js'], ['folded', 'searchIndex', 'findMatches']);

const columns = ['lat', 'lon', 'code', 'name', 'owner'];

// Features as the row reader makes them: the map's data of each row, its owner only in its line.
function feature(code, name, owner = '', child = null) {
    return {
        tramkel: { code, name, child: !!child, parent: child },
        tramkelRow: ['50', '7', code, name, owner].join('\t'),
        tramkelColumns: columns,
    };
}

const berlin1 = feature('GC1BER1', 'Berliner Mauer', 'Spree');
const maerchen = feature('GC2MAER', 'M\u00e4rchenwald am Flu\u00df', 'Gr\u00e4fin');
const tour = feature('4EPC0', 'Tour stop', 'Tourist');
const berlin2 = feature('GC3BER2', 'Blick nach Berlin', 'Havel');
const stage = feature('S14EPC0', 'Station 1', '', tour);
const byOwner = feature('GC4OWNR', 'Wald', 'Berliner B\u00e4r');
const parking = feature('PKZZZZZ', 'Parkplatz', '', berlin1);
const all = [berlin1, maerchen, tour, berlin2, stage, byOwner, parking];
const index = searchIndex({ all });
// (as arrays of this realm, so that they compare with what a test expects)
const codes = (text, distanceOf) => Array.from(findMatches(index, text, distanceOf), (m) => m.feature.tramkel.code);

test('letters are compared without case and without their marks', () => {
    for (const [text, expected] of [
        ['M\u00e4rchen', 'm\u00e4rchen'.normalize('NFD').replace(/\u0308/, '')],
        ['STRA\u00dfE', 'strasse'],
        ['\u00c9l\u00e9phant \u00c6sir \u00d8re \u0141\u00f3d\u017a', 'elephant aesir ore lodz'],
        ['plain ascii', 'plain ascii'],
    ]) {
        assert.strictEqual(folded(text), expected, text);
    }
    assert.deepStrictEqual(codes('marchen'), ['GC2MAER']);
    assert.deepStrictEqual(codes('fluss'), ['GC2MAER'], 'ss finds \u00df');
    assert.deepStrictEqual(codes('M\u00c4RCHENWALD'), ['GC2MAER']);
});

test('every match is found, the code before a name that begins a word, a name before an owner', () => {
    assert.deepStrictEqual(codes('berlin'), ['GC1BER1', 'GC3BER2', 'GC4OWNR']);
    assert.deepStrictEqual(codes('  blick   nach '), ['GC3BER2'], 'blanks collapse');
    assert.deepStrictEqual(codes('gc3'), ['GC3BER2'], 'a code that begins with it');
    assert.deepStrictEqual(codes('graefin'), [], 'no guessing of spellings beyond the marks');
    assert.deepStrictEqual(codes('grafin'), ['GC2MAER'], 'by its owner');
    assert.deepStrictEqual(codes(''), []);
    assert.deepStrictEqual(codes('nothing like it'), []);
});

test('codes are found with or without their two-letter prefix, a cache by its child\'s code', () => {
    assert.deepStrictEqual(codes('GC4EPC0'), ['4EPC0'], 'GCTour\'s code without GC');
    assert.deepStrictEqual(codes('1ber1'), ['GC1BER1'], 'a code without its GC');
    assert.deepStrictEqual(codes('pkzzzzz'), ['PKZZZZZ', 'GC1BER1'], 'the child, then its cache');
    // GCTour's child: its code without its prefix is its cache's code
    assert.deepStrictEqual(codes('s14epc0'), ['4EPC0', 'S14EPC0']);
    assert.deepStrictEqual(codes('tour'), ['4EPC0'], 'a cache that matches itself comes once');
});

test('within a rank the nearest comes first where the position is known', () => {
    const metres = new Map([[berlin1, 900], [berlin2, 20], [byOwner, 5]]);
    assert.deepStrictEqual(codes('berlin', (f) => metres.get(f)), ['GC3BER2', 'GC1BER1', 'GC4OWNR']);
    assert.deepStrictEqual(Array.from(findMatches(index, 'berlin', (f) => metres.get(f)), (m) => m.distance),
        [20, 900, 5]);
});

test('an owner from a row whose attributes were made already, and a name like a prototype\'s', () => {
    const made = { tramkel: { code: 'GC5MADE', name: 'constructor', child: false }, attributes: { owner: '__proto__' } };
    const own = searchIndex({ all: [made] });
    assert.deepStrictEqual(Array.from(findMatches(own, '__proto__'), (m) => m.feature), [made]);
    assert.deepStrictEqual(Array.from(findMatches(own, 'constructor'), (m) => m.feature), [made]);
});
