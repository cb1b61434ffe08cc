'use strict';

const test = require('node:test');
const assert = require('node:assert');
const { loadModules } = require('./modules');

const { secureAddress, isWebAddress } = loadModules(['dom.js'], ['secureAddress', 'isWebAddress']);

test('links to geocaching\'s sites go by https, every other address stays as it is', () => {
    for (const [address, expected] of [
        ['http://www.geocaching.com/seek/cache_details.aspx?wp=GC1WFPV', 'https://www.geocaching.com/seek/cache_details.aspx?wp=GC1WFPV'],
        ['http://coord.info/GC4EPC0', 'https://coord.info/GC4EPC0'],
        ['HTTP://Coord.Info/GC4EPC0', 'https://Coord.Info/GC4EPC0'],
        ['http://www.opencaching.de/viewcache.php?wp=OCDDD2', 'https://www.opencaching.de/viewcache.php?wp=OCDDD2'],
        ['http://opencaching.de', 'https://opencaching.de'],
        ['https://coord.info/GC1', 'https://coord.info/GC1'],
        ['http://coord.info.example.org/GC1', 'http://coord.info.example.org/GC1'],
        ['http://notgeocaching.com/x', 'http://notgeocaching.com/x'],
        ['http://www.opencaching.pl/viewcache.php?wp=OP1', 'http://www.opencaching.pl/viewcache.php?wp=OP1'],
        ['http://example.org/?http://coord.info/', 'http://example.org/?http://coord.info/'],
    ]) {
        assert.strictEqual(secureAddress(address), expected, address);
        assert.strictEqual(isWebAddress(secureAddress(address)), true);
    }
});
