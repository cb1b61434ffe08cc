'use strict';

const test = require('node:test');
const assert = require('node:assert');
const { loadModules } = require('./modules');

const { isWebAddress } = loadModules(['dom.js'], ['isWebAddress']);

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
