'use strict';

// What the row modules take from the library and from the feature of a row: points as they
// are, no projection, and features that keep what they were made of.

const { loadModules } = require('../modules');

const OpenLayers = {
    Projection: { transform: (xy) => ({ x: xy.x, y: xy.y }) },
    Geometry: { Point: function Point(x, y) { this.x = x; this.y = y; } },
};

function RowFeature(geometry, row, columns) {
    this.geometry = geometry;
    this.row = row;
    this.columns = columns;
}

const rowModules = ['kinds.js', 'rows/fields.js', 'rows/row_reader.js'];

// The row modules (and `more` of them), with `globals` beside the stand-ins.
function loadRows(more, names, globals = {}) {
    return loadModules([...rowModules, ...more], names,
        { OpenLayers, classes: { RowFeature }, ...globals });
}

// What the map keeps of each feature: place, its data and, where the reader made them, its
// attributes; by the row's attributes as the feature would make them when asked, else.
// (As plain data of this realm, so that they compare with what a test expects.)
function seen(features, rowAttributes) {
    return JSON.parse(JSON.stringify(features.map((f) => ({
        x: f.geometry.x,
        y: f.geometry.y,
        tramkel: f.tramkel,
        attributes: Object.prototype.hasOwnProperty.call(f, 'attributes') ? f.attributes
            : { ...rowAttributes(f.row.split('\t'), f.columns),
                kind: f.tramkel.child ? 'child' : 'cache' },
    }))));
}

module.exports = { loadRows, seen };
