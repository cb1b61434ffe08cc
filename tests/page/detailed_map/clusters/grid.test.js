'use strict';

const test = require('node:test');
const assert = require('node:assert');
const { loadModules } = require('../modules');

const { gridOf, clusterCell } = loadModules(['clusters/grid.js'], ['gridOf', 'clusterCell']);

function cache(code, x, y, visible = true) {
    return { geometry: { x, y }, tramkel: { code, visible } };
}

// Each place as its members' codes and the mean of their coordinates.
function places(grid) {
    return Array.from(grid.places, (p) => [Array.from(p.members, (m) => m.tramkel.code).join(' '),
        p.x / p.members.length, p.y / p.members.length]);
}

test('caches within one cell, or near across its edge, form one place; others stay apart', () => {
    for (const [caches, expected] of [
        [[cache('a', 1, 1), cache('b', 9, 9)], [['a b', 5, 5]]],
        [[cache('a', 1, 1), cache('b', 25, 25)], [['a', 1, 1], ['b', 25, 25]]],
        // either side of the edge at 10, a cell's width apart no more
        [[cache('a', 9, 5), cache('b', 11, 5)], [['a b', 10, 5]]],
        [[cache('a', 1, 5), cache('b', 19, 5)], [['a', 1, 5], ['b', 19, 5]]],
        [[cache('a', -1, -1), cache('b', 1, 1)], [['a b', 0, 0]]],
        // a hidden cache takes no part
        [[cache('a', 1, 1), cache('b', 2, 2, false)], [['a', 1, 1]]],
        // places come in the order of their first cache
        [[cache('c', 50, 50), cache('a', 1, 1), cache('d', 51, 51)],
            [['c d', 50.5, 50.5], ['a', 1, 1]]],
    ]) {
        assert.deepStrictEqual(places(gridOf(caches, 10, false)), expected,
            JSON.stringify(caches.map((c) => c.geometry)));
    }
});

test('every visible cache is in exactly one place, whatever the grid', () => {
    const caches = [];
    for (let i = 0; i < 400; ++i) {
        caches.push(cache(`c${i}`, (i * 7919) % 1000 - 500, (i * 104729) % 1000 - 500, i % 5 != 0));
    }
    for (const cell of [1, 13, 52, 400, 5000]) {
        const members = Array.from(gridOf(caches, cell, false).places)
            .flatMap((p) => Array.from(p.members));
        const visible = caches.filter((c) => c.tramkel.visible);
        assert.deepStrictEqual(members.map((m) => m.tramkel.code).sort(),
            visible.map((c) => c.tramkel.code).sort(), `cell ${cell}`);
    }
});

test('children and their lines join only where asked, and never a place', () => {
    const line = { line: true };
    const child = { geometry: { x: 1, y: 1 }, tramkel: { child: true, visible: true, link: line } };
    const hidden = { geometry: { x: 1, y: 1 }, tramkel: { child: true, visible: false, link: {} } };
    const free = { geometry: { x: 1, y: 1 }, tramkel: { child: true, visible: true, link: null } };
    const features = [cache('a', 1, 1), child, hidden, free];
    const near = gridOf(features, 10, true);
    assert.deepStrictEqual([near.children.length, near.lines.length, places(near)],
        [2, 1, [['a', 1, 1]]]);
    assert.ok(near.children[0] === child && near.children[1] === free && near.lines[0] === line);
    const far = gridOf(features, 10, false);
    assert.deepStrictEqual([far.children.length, far.lines.length], [0, 0]);
    assert.deepStrictEqual([clusterCell(14), clusterCell(15)], [52, 26]);
});
