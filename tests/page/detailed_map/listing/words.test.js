'use strict';

const test = require('node:test');
const assert = require('node:assert');
const { loadModules } = require('../modules');

const { coordinatesText, decimalText, typeText, dateText, TEXTS } = loadModules(
    ['texts.js', 'listing/words.js'],
    ['coordinatesText', 'decimalText', 'typeText', 'dateText', 'TEXTS']);

test('coordinates are written in degrees and decimal minutes as geocachers write them', () => {
    for (const [lat, lon, expected] of [
        [52.52053, 13.40945, 'N 52\u00b0 31.232\u2032 E 013\u00b0 24.567\u2032'],
        [-33.85678, -151.21529, 'S 33\u00b0 51.407\u2032 W 151\u00b0 12.917\u2032'],
        // small degrees and minutes are padded; minutes that round to 60 carry
        [5.0166667, 0.0083333, 'N 05\u00b0 01.000\u2032 E 000\u00b0 00.500\u2032'],
        [52.9999999, -0.9999999, 'N 53\u00b0 00.000\u2032 W 001\u00b0 00.000\u2032'],
        [0, 0, 'N 00\u00b0 00.000\u2032 E 000\u00b0 00.000\u2032'],
    ]) {
        assert.strictEqual(coordinatesText(lat, lon), expected, `${lat} ${lon}`);
    }
    assert.strictEqual(decimalText(52.52053, -1.5), '52.520530, -1.500000');
});

test('a type is the legend\'s name, with the file\'s text after it only where it says more', () => {
    for (const [glyph, child, own, language, expected] of [
        ['mystery', false, 'Unknown Cache', 'de', 'R\u00e4tsel'],
        ['mystery', false, 'Unknown Cache', 'en', 'Mystery'],
        ['other', false, 'Earthcache', 'de', 'Andere (Earthcache)'],
        ['stage', true, 'Question to Answer', 'de', 'Station (Question to Answer)'],
        ['parking', true, 'Parking Area', 'de', 'Parkplatz'],
        ['traditional', false, '', 'en', 'Traditional'],
    ]) {
        assert.strictEqual(typeText(glyph, child, own, TEXTS[language]), expected, own);
    }
});

test('a date is written in the page\'s language, a text that is none as it is', () => {
    assert.strictEqual(dateText('2024-02-29T12:00:00Z', 'de'), '29.02.2024');
    assert.strictEqual(dateText('2024-02-29', 'en'), '02/29/2024');
    assert.strictEqual(dateText('gestern', 'de'), 'gestern');
    assert.strictEqual(dateText('', 'en'), '');
});
