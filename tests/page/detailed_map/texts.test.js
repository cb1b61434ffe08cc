'use strict';

const test = require('node:test');
const assert = require('node:assert');
const { loadModules } = require('./modules');

const { TEXTS, number, formatDate, sizeName } =
    loadModules(['texts.js'], ['TEXTS', 'number', 'formatDate', 'sizeName']);

test('numbers group their thousands as each language writes them', () => {
    for (const [n, de, en] of [
        [0, '0', '0'],
        [999, '999', '999'],
        [1000, '1.000', '1,000'],
        [50000, '50.000', '50,000'],
        [1234567, '1.234.567', '1,234,567'],
    ]) {
        assert.strictEqual(number(n, 'de'), de);
        assert.strictEqual(number(n, 'en'), en);
    }
    assert.strictEqual(TEXTS.de.shown(12345, 50000), '12.345 von 50.000 Caches');
    assert.strictEqual(TEXTS.en.shown(1, 1000), '1 of 1,000 caches');
});

test('dates in both languages; what is no date stays as it was', () => {
    for (const [iso, de, en] of [
        ['2024-03-07', '07.03.2024', '03/07/2024'],
        ['1999-12-31', '31.12.1999', '12/31/1999'],
        ['2024-3-7', '2024-3-7', '2024-3-7'],
        ['2024-03-07T10:00:00Z', '2024-03-07T10:00:00Z', '2024-03-07T10:00:00Z'],
        ['', '', ''],
    ]) {
        assert.strictEqual(formatDate(iso, 'de'), de, iso);
        assert.strictEqual(formatDate(iso, 'en'), en, iso);
    }
});

test('sizes by their names in the page language, else the file\'s word capitalised', () => {
    assert.strictEqual(sizeName('not chosen', TEXTS.de), 'Nicht gew\u00e4hlt');
    assert.strictEqual(sizeName('micro', TEXTS.de), 'Mikro');
    assert.strictEqual(sizeName('micro', TEXTS.en), 'Micro');
    assert.strictEqual(sizeName('huge', TEXTS.de), 'Huge');
    // a file's size named like an object's own property is a name like any other
    for (const size of ['__proto__', 'constructor', 'toString']) {
        assert.strictEqual(sizeName(size, TEXTS.de), size.charAt(0).toUpperCase() + size.substring(1));
        assert.strictEqual(sizeName(size, TEXTS.en), size.charAt(0).toUpperCase() + size.substring(1));
    }
});

test('both languages have every text', () => {
    const keys = (texts, prefix = '') => Object.keys(texts).flatMap((key) =>
        typeof texts[key] === 'object' && key !== 'sizes'
            ? keys(texts[key], `${prefix}${key}.`) : [`${prefix}${key}`]).sort();
    assert.deepStrictEqual(keys(TEXTS.de), keys(TEXTS.en));
});
