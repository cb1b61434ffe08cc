'use strict';

const test = require('node:test');
const assert = require('node:assert');
const { loadModules } = require('../modules');

// Lines as the library makes them: the two ends, kept.
const OpenLayers = {
    Feature: { Vector: function Vector(geometry, attributes) { this.geometry = geometry; this.attributes = attributes; } },
    Geometry: { LineString: function LineString(points) { this.components = points; } },
};

const { prepare } = loadModules(['kinds.js', 'position/geodesy.js', 'rows/joining.js'], ['prepare'],
    { OpenLayers });

const M = 6378137;
// A feature as the row reader makes it, at lat, lon in the map's spherical Mercator.
function feature(code, lat, lon, { child = false, parent = '' } = {}) {
    const x = M * lon * Math.PI / 180;
    const y = M * Math.log(Math.tan(Math.PI / 4 + lat * Math.PI / 360));
    const point = { x, y, clone() { return { x, y }; } };
    return { geometry: point, tramkel: { code, child, parentCode: parent } };
}

test('a child joins by its parent column, else by its code, geocaching.com\'s first where two sites share it', () => {
    for (const order of [['OC1BBBB', 'GC1BBBB'], ['GC1BBBB', 'OC1BBBB']]) {
        const caches = order.map((code) => feature(code, 50, 7));
        const byTail = feature('PK1BBBB', 50.001, 7, { child: true });
        const named = feature('PK2BBBB', 50.001, 7, { child: true, parent: 'OC1BBBB' });
        prepare([...caches, byTail, named]);
        assert.strictEqual(byTail.tramkel.parent.tramkel.code, 'GC1BBBB', order.join());
        assert.strictEqual(named.tramkel.parent.tramkel.code, 'OC1BBBB', order.join());
        assert.ok(byTail.tramkel.link, 'a near child has its line');
    }
});
