'use strict';

const test = require('node:test');
const assert = require('node:assert');
const { loadRows, seen } = require('./stand_ins');

const { RowReader, rowAttributes } = loadRows([], ['RowReader', 'rowAttributes']);

function read(text) {
    const reader = new RowReader(null, null);
    reader.read(text, 0, Infinity);
    return seen(reader.features, rowAttributes);
}

const columns = ['code', 'name', 'glyph', 'status', 'found', 'difficulty', 'terrain', 'size',
    'parent', 'hint'];
// lat, lon, then the fields of `columns`
const rows = [
    ['52.5', '13.25', 'GC1', 'Plain', 'Traditional', 'available', 'yes', '1.5', '2', 'Micro', '-',
        'under the stone'],
    ['-33.75', '151', 'GC2', 'Unknown kind', 'spaceship', 'burnt', 'no', '2,5', '-', '-', '-', ''],
    ['0', '0', 'S12', 'Stage', 'stage', '-', '-', '-', '-', '-', 'GC1', 'x'],
    ['10', '-20', 'GC3', 'Gone', 'mystery', 'archived', 'yes', 'five', '5', 'not chosen', '-', '-'],
];

test('rows read by the place of their fields and by their names give the same features', () => {
    const byPlace = ['lat\tlon\t' + columns.join('\t'), ...rows.map((r) => r.join('\t'))];
    // "point" makes the reader take each field by its column's name
    const byName = ['point\t' + columns.join('\t'),
        ...rows.map((r) => `${r[0]},${r[1]}\t` + r.slice(2).join('\t'))];
    const placed = read(byPlace.join('\n') + '\n');
    assert.deepStrictEqual(read(byName.join('\n') + '\n'), placed);
    assert.deepStrictEqual(placed.map((f) => [f.x, f.y]), [[13.25, 52.5], [151, -33.75], [0, 0],
        [-20, 10]]);
    assert.deepStrictEqual(placed[0].tramkel, { child: false, glyph: 'traditional',
        state: 'available', found: true, visible: true, code: 'GC1', name: 'Plain',
        difficulty: 1.5, terrain: 2, size: 'micro', parentCode: '', lastLog: '', solved: false,
        key: 'cache|traditional|available|true|false' });
    assert.deepStrictEqual(placed[0].attributes, { code: 'GC1', name: 'Plain',
        glyph: 'Traditional', status: 'available', found: 'yes', difficulty: '1.5', terrain: '2',
        size: 'Micro', parent: '-', hint: 'under the stone', kind: 'cache' });
    // an unknown class is "other", an unknown state "available"; a placeholder is no value
    const [, odd, stage, gone] = placed.map((f) => f.tramkel);
    assert.deepStrictEqual([odd.glyph, odd.state, odd.found, odd.difficulty, odd.terrain, odd.size],
        ['other', 'available', false, 2.5, null, '']);
    assert.deepStrictEqual([stage.child, stage.glyph, stage.parentCode, stage.key, stage.state],
        [true, 'stage', 'GC1', 'child|stage', 'available']);
    assert.deepStrictEqual([gone.state, gone.difficulty, gone.terrain, gone.size],
        ['archived', null, 5, 'not chosen']);
    assert.strictEqual(placed[2].attributes.kind, 'child');
});

test('the newest log\'s kind and corrected coordinates are read for caches, not for children',
    () => {
        const [cache, plain, child] = read(['lat\tlon\tcode\tglyph\tlastlogs\tcorrected',
            '1\t2\tGC1\tmystery\tdnf,found,note\t1', '1\t2\tGC2\tmystery\t-\t-',
            '1\t2\tPK1\tparking\tfound\t1', ''].join('\n')).map((f) => f.tramkel);
        assert.deepStrictEqual([cache.lastLog, cache.solved, cache.key],
            ['dnf', true, 'cache|mystery|available|false|true']);
        assert.deepStrictEqual([plain.lastLog, plain.solved], ['', false]);
        assert.deepStrictEqual([child.lastLog, child.solved, child.key], ['', false, 'child|parking']);
    });

test('the text format\'s rules: comments, trimmed lines, an unended last line, unplaced rows',
    () => {
        const features = read([
            '# a comment before the header',
            '  name\tlat\tlon  ',
            '# a comment among the rows',
            ' first\t1\t2\r',
            'places nothing\t\t',
            'no lon\t3\t',
            'no lat\t\t4',
            'last, without its line end\t5\t6',
        ].join('\n'));
        assert.deepStrictEqual(features.map((f) => [f.tramkel.name, f.x, f.y]),
            [['first', 2, 1], ['no lon', 0, 3], ['no lat', 4, 0]]);
    });

test('taken by name, the later column wins, field by field', () => {
    const [both] = read('point\tlat\tname\tname\n1,2\t5\ta\tb\n');
    const [twice] = read('lat\tpoint\tname\n7\t8,9\tc\n');
    assert.deepStrictEqual([both.x, both.y, both.tramkel.name, both.attributes.name],
        [2, 5, 'b', 'b']);
    assert.deepStrictEqual([twice.x, twice.y], [9, 8]);
    // a column named twice: an empty later field leaves the earlier one standing
    const [again] = read('lat\tlon\tlat\tname\n5\t6\t\td\n');
    assert.deepStrictEqual([again.x, again.y, again.tramkel.name], [6, 5, 'd']);
});

test('a text read in two pieces split anywhere gives what it gives whole', () => {
    const text = 'lat\tlon\tcode\tname\r\n# note\r\n1.5\t2.5\tGC1\tOne\r\n\r\n-3\t4\tGC2\tTwo\r\n' +
        '5\t-6\tGC3\tThree\r\n';
    const whole = read(text);
    assert.strictEqual(whole.length, 3);
    for (let cut = 0; cut <= text.length; ++cut) {
        const reader = new RowReader(null, null);
        const first = text.substring(0, cut);
        const at = reader.read(first, 0, Infinity);
        const rest = first.substring(at) + text.substring(cut);
        reader.read(rest, 0, Infinity);
        assert.deepStrictEqual(seen(reader.features, rowAttributes), whole, `cut at ${cut}`);
    }
});

test('a stage shows its number where its name or its code\'s prefix holds one', () => {
    const { stageNumber } = loadRows([], ['stageNumber']);
    for (const [code, name, expected] of [
        ['S3497WD', 'GC497WD Stage 3', '3'],
        ['S3497WD', 'Frage', '3'],
        ['01ABCDE', 'Start', '1'],
        ['12ABCDE', '', '12'],
        ['ST4EPC0', 'Station 2: Br\u00fccke', '2'],
        ['ST4EPC0', 'Stufe #07', '7'],
        ['XX4EPC0', 'Backstage 5', ''],
        ['XX4EPC0', 'Stage 123', ''],
        ['S12', 'Stage', ''],
        ['PK4EPC0', 'Parking', ''],
    ]) {
        assert.strictEqual(stageNumber(code, name), expected, `${code} ${name}`);
    }
    const [plain, numbered] = read('lat\tlon\tcode\tname\tglyph\n0\t0\tS12\tStage\tstage\n' +
        '0\t0\tS3497WD\tGC497WD Stage 3\tstage\n').map((f) => f.tramkel);
    assert.deepStrictEqual([plain.key, plain.stage, numbered.key, numbered.stage],
        ['child|stage', undefined, 'child|stage|3', '3']);
});
