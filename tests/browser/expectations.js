'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { config } = require('./harness');

// What the fixtures hold, as every page written from them must show it: the two-file page and
// the single-file page are checked against the same expectations.

// The export options of every page here: none of them is the default, so that the page must
// take each from the export.
const names = { html: 'old-town.html', poi: 'old-town.txt', layer: 'Old town caches' };

// What caches.gpx holds, as the map must show it.
const caches = {
    bounds: { minLat: 50.91, minLon: 6.92, maxLat: 50.96, maxLon: 7.01 },
    waypoints: [
        {
            lat: 50.93, lon: 6.958, icon: 'marker-green.png', title: 'Water Tower',
            link: 'https://coord.info/GC1A2B3',
            description: 'Water Tower by Mole, Traditional Cache (1.5/2)',
            found: { en: ['Found: 04/15/2023', 'Found: 11/02/2022'],
                     de: ['Gefunden: 15.04.2023', 'Gefunden: 02.11.2022'] },
        },
        {
            lat: 50.9412, lon: 6.9871, icon: 'marker-blue.png', title: 'GC2B3C4',
            description: 'Rätsel am Rhein by Fähre, Unknown Cache (3/2)',
            found: { en: ['Found: 01/07/2024'], de: ['Gefunden: 07.01.2024'] },
        },
        {
            lat: 50.9187, lon: 6.9312, icon: 'marker-gold.png', title: 'GC3C4D5',
            description: 'Three Bridges by Mole, Multi-cache (2/3)', found: { en: [], de: [] },
        },
        {
            lat: 50.9555, lon: 7.0044, icon: 'marker.png', title: 'GC4D5E6',
            description: 'Old Gate by Mole, Virtual Cache (1/1)', found: { en: [], de: [] },
        },
        {
            lat: 50.926, lon: 6.965, icon: 'marker.png', title: 'GC5E6F7',
            description: 'Small letters by Mole', found: { en: [], de: [] },
        },
    ],
};

// The two base layers, the tile server each draws from, and the attribution each must show.
const baseLayers = [
    { name: 'Mapnik', className: 'OpenLayers.Layer.OSM.Mapnik', tiles: 'https://tile.openstreetmap.org/',
        attribution: /© OpenStreetMap contributors/ },
    { name: 'OpenTopoMap', className: 'OpenLayers.Layer.OSM.OpenTopoMap',
        tiles: 'https://tile.openmaps.fr/opentopomap/', attribution: /© OpenTopoMap-R.*© OpenStreetMap/ },
];

// markup.gpx carries HTML and script in names, descriptions, addresses and log dates.
const markupPopups = [
    {
        title: "<script>window.tramkelInjected = 'title'</script>Tom & Jerry",
        link: {
            href: 'https://example.org/cache?a=1&b="><img src=x ' +
                'onerror="window.tramkelInjected = \'url\'">',
            target: '_blank',
        },
        description: '<img src="x" onerror="window.tramkelInjected = \'desc\'"><b>bold?</b>',
        found: ['Found: sr/=x/<img'],
        tags: ['H2', 'A', 'P', 'BR', 'B'],
    },
    {
        title: '<svg onload="window.tramkelInjected = \'name\'"></svg>GCBAD02',
        link: null,
        description: 'Plain text with a link that must not become one',
        found: [],
        tags: ['H2', 'P'],
    },
];

/// The data address of `file` from Debian's OpenLayers images, byte for byte: what a page that
/// carries its images must show for it.
function carriedImage(file) {
    const type = file.endsWith('.gif') ? 'gif' : 'png';
    const bytes = fs.readFileSync(path.join(config.openLayersDir, 'img', file));
    return `data:image/${type};base64,${bytes.toString('base64')}`;
}

module.exports = { names, caches, baseLayers, markupPopups, carriedImage };
