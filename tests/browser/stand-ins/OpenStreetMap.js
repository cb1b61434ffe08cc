// Stand-in for https://www.openstreetmap.org/openlayers/OpenStreetMap.js as it is served today:
// the Mapnik layer from OpenStreetMap's own tile server and the two OpenCycleMap layers (whose
// tile server now wants a key). The Osmarender layer it once defined is gone.

OpenLayers.Layer.OSM.Mapnik = OpenLayers.Class(OpenLayers.Layer.OSM, {
    initialize: function (name, options) {
        var url = ["https://tile.openstreetmap.org/${z}/${x}/${y}.png"];
        options = OpenLayers.Util.extend({
            numZoomLevels: 20,
            attribution: "&copy; <a href='https://www.openstreetmap.org/copyright'>OpenStreetMap</a> contributors",
            buffer: 0,
            transitionEffect: "resize"
        }, options);
        OpenLayers.Layer.OSM.prototype.initialize.apply(this, [name, url, options]);
    },
    CLASS_NAME: "OpenLayers.Layer.OSM.Mapnik"
});

OpenLayers.Layer.OSM.CycleMap = OpenLayers.Class(OpenLayers.Layer.OSM, {
    initialize: function (name, options) {
        var url = ["a", "b", "c"].map(function (s) {
            return "https://" + s + ".tile.opencyclemap.org/cycle/${z}/${x}/${y}.png";
        });
        options = OpenLayers.Util.extend({ numZoomLevels: 19, buffer: 0 }, options);
        OpenLayers.Layer.OSM.prototype.initialize.apply(this, [name, url, options]);
    },
    CLASS_NAME: "OpenLayers.Layer.OSM.CycleMap"
});

OpenLayers.Layer.OSM.TransportMap = OpenLayers.Class(OpenLayers.Layer.OSM, {
    initialize: function (name, options) {
        var url = ["a", "b", "c"].map(function (s) {
            return "https://" + s + ".tile2.opencyclemap.org/transport/${z}/${x}/${y}.png";
        });
        options = OpenLayers.Util.extend({ numZoomLevels: 19, buffer: 0 }, options);
        OpenLayers.Layer.OSM.prototype.initialize.apply(this, [name, url, options]);
    },
    CLASS_NAME: "OpenLayers.Layer.OSM.TransportMap"
});
