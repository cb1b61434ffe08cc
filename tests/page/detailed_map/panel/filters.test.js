'use strict';

const test = require('node:test');
const assert = require('node:assert');
const { loadModules } = require('../modules');

const { allFilters, passes } = loadModules(['kinds.js', 'panel/filters.js'],
    ['allFilters', 'passes']);

function cache(data = {}) {
    return { child: false, glyph: 'traditional', state: 'available', found: false,
        difficulty: 2, terrain: 3, size: 'small', ...data };
}

test('with every box ticked and every range whole, everything passes', () => {
    const filters = allFilters();
    for (const t of [cache(), cache({ glyph: 'lab', state: 'archived', found: true }),
        cache({ difficulty: null, terrain: null, size: '' }), { child: true, parent: null }]) {
        assert.strictEqual(passes(t, filters), true, JSON.stringify(t));
    }
});

test('each filter leaves out what it names and nothing else', () => {
    for (const [change, out, kept] of [
        [(f) => { f.classes.mystery = false; }, cache({ glyph: 'mystery' }), cache()],
        [(f) => { f.states.disabled = false; }, cache({ state: 'disabled' }), cache()],
        [(f) => { f.found = false; }, cache({ found: true }), cache()],
        [(f) => { f.notFound = false; }, cache(), cache({ found: true })],
        [(f) => { f.difficulty[0] = 2.5; }, cache(), cache({ difficulty: 2.5 })],
        [(f) => { f.terrain[1] = 2.5; }, cache(), cache({ terrain: 2.5 })],
        // a narrowed range leaves out a cache without that rating
        [(f) => { f.difficulty[1] = 4.5; }, cache({ difficulty: null }),
            cache({ difficulty: 4.5 })],
        [(f) => { f.sizes.small = false; }, cache(), cache({ size: 'micro' })],
        [(f) => { f.sizes[''] = false; }, cache({ size: '' }), cache()],
        [(f) => { f.childKinds.parking = false; }, { child: true, glyph: 'parking', parent: null },
            { child: true, glyph: 'stage', parent: null }],
        // the newest log decides; attending an event or a webcam photo is a find too
        [(f) => { f.lastFind = false; }, cache({ lastLog: 'attended' }),
            cache({ lastLog: 'dnf' })],
        [(f) => { f.lastNoFind = false; }, cache({ lastLog: 'dnf' }),
            cache({ lastLog: 'webcam' })],
        // a cache without logs says nothing of its last one
        [(f) => { f.lastFind = false; f.lastNoFind = false; }, cache({ lastLog: 'found' }),
            cache({ lastLog: '' })],
        // sizes are the file's own text
        [(f) => { f.sizes.__proto__ = false; }, cache({ size: '__proto__' }), cache()],
        [(f) => { f.sizes.constructor = false; }, cache({ size: 'constructor' }), cache()],
    ]) {
        const filters = allFilters();
        change(filters);
        assert.deepStrictEqual([passes(out, filters), passes(kept, filters)], [false, true],
            change.toString());
    }
});

test('a child waypoint shows with its cache, and only while children show', () => {
    const filters = allFilters();
    const mystery = cache({ glyph: 'mystery' });
    const child = { child: true, parent: { tramkel: mystery } };
    const orphan = { child: true, parent: null };
    assert.deepStrictEqual([passes(child, filters), passes(orphan, filters)], [true, true]);
    filters.classes.mystery = false;
    assert.deepStrictEqual([passes(child, filters), passes(orphan, filters)], [false, true]);
    filters.classes.mystery = true;
    filters.children = false;
    assert.deepStrictEqual([passes(child, filters), passes(orphan, filters)], [false, false]);
});

const texts = loadModules(['kinds.js', 'panel/filters.js'], ['filtersText', 'filtersOfText', 'allFilters']);

test('filters written for the address read back as they were; none on writes nothing', () => {
    assert.strictEqual(texts.filtersText(texts.allFilters()), '');
    const changes = [
        (f) => { f.classes.multi = false; f.classes.lab = false; },
        (f) => { f.states.archived = false; f.children = false; },
        (f) => { f.childKinds.parking = false; f.childKinds.reference = false; },
        (f) => { f.found = false; f.notFound = false; },
        (f) => { f.lastFind = false; },
        (f) => { f.lastNoFind = false; f.found = false; },
        (f) => { f.difficulty = [1.5, 3]; f.terrain = [1, 4.5]; },
        (f) => { f.sizes.micro = false; f.sizes['not chosen'] = false; f.sizes['a,b:c%'] = false; },
    ];
    for (const change of changes) {
        const filters = texts.allFilters();
        change(filters);
        const text = texts.filtersText(filters);
        assert.notStrictEqual(text, '');
        const read = texts.filtersOfText(text);
        assert.deepStrictEqual(JSON.parse(JSON.stringify(read)), JSON.parse(JSON.stringify(filters)), text);
        assert.strictEqual(texts.filtersText(read), text);
    }
});

test('an address\'s filters that name nothing known change nothing, and reach no prototype', () => {
    for (const text of ['class:__proto__,state:constructor,child:__proto__,child:x,d:0-9,t:4-2,d:x,bogus,size:%E0%A4%A',
        'class:toString,found:x', '']) {
        const read = texts.filtersOfText(text);
        assert.strictEqual(texts.filtersText(read), '', text);
    }
    const read = texts.filtersOfText('size:__proto__,size:constructor');
    assert.strictEqual(Object.getPrototypeOf(read.sizes), null);
    assert.strictEqual(read.sizes.__proto__, false);
    assert.strictEqual(passes({ child: false, glyph: 'traditional', state: 'available', found: false,
        difficulty: 2, terrain: 3, size: 'small' }, read), true);
    assert.strictEqual(texts.filtersText(read), 'size:__proto__,size:constructor');
});
