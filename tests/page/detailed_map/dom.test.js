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

// A popup links a cache's name to its address only where that is a web address: any other
// scheme would run or open something in the visitor's browser.
test('only http and https addresses without blanks are web addresses', () => {
    for (const [address, web] of [
        ['https://coord.info/GC1TRAD', true],
        ['http://www.example.jp/~sato/', true],
        ['HTTPS://EXAMPLE.ORG/a?b=1&c=2#d', true],
        ['javascript:window.tramkelInjected=1', false],
        ['JavaScript://example.org/%0Aalert(1)', false],
        ['data:text/html,<script>alert(1)</script>', false],
        ['vbscript:msgbox(1)', false],
        ['file:///etc/passwd', false],
        ['//example.org/x', false],
        ['https://example.org/a b', false],
        [' https://example.org/', false],
        ['https://example.org/\n', false],
        ['https:', false],
        ['', false],
    ]) {
        assert.strictEqual(isWebAddress(address), web, address);
    }
});
