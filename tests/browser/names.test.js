'use strict';

// Titles and file names as users type or paste them, any character included: the page must ask
// for exactly the POI file of the name given, and show the title as it was given.

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const h = require('./harness');

const gpx = path.join(h.config.fixtures, 'caches.gpx');

/// Opens `address` with the full build and notes every request to `localOrigin` as
/// [decoded path, status of the answer].
async function openPageRecording(browser, address, localOrigin) {
    const localRequests = [];
    const opened = await h.openPage(browser, address, {
        build: 'full',
        localOrigin,
        onResponse: (response) => {
            const url = new URL(response.url());
            if (url.origin === localOrigin) {
                localRequests.push([decodeURIComponent(url.pathname), response.status()]);
            }
        },
    });
    return { ...opened, localRequests };
}

/// Waits until the page shows one marker per row of the POI file at `poiPath`, which has some.
async function waitForAMarkerPerRow(page, poiPath) {
    const rows = h.readPoiFile(poiPath).rows.length;
    assert.ok(rows > 0);
    await page.waitForFunction((n) =>
        map.getLayersByClass('OpenLayers.Layer.Text')[0].markers.length === n, rows,
    { timeout: 10000 });
}

function assertNothingWentWrong(opened) {
    assert.deepEqual(opened.problems.pageErrors, []);
    assert.deepEqual(opened.standIns.notFound, [], 'requests that today\'s web answers with 404');
    assert.deepEqual(opened.problems.failedRequests, []);
    assert.deepEqual(opened.problems.consoleErrors, []);
}

/// A session of the describe block it is called in: before its tests, the exports of `options`
/// (one each) in a folder of their own, a web server for the folder and a browser; after them,
/// all of it gone again.
function servingExports(options) {
    const session = {};
    before(async () => {
        session.dir = h.makeTempDir();
        for (const exported of options) {
            await h.exportPage(gpx, session.dir, exported);
        }
        session.server = await h.serveDirectory(session.dir);
        session.browser = await h.launchBrowser();
    });
    after(async () => {
        await session.browser?.close();
        await session.server?.close();
        h.removeDir(session.dir);
    });
    return session;
}

// Blank, "#", "?" and "%" are URL syntax; the others are outside ASCII or HTML syntax.
const poiNames = ['punkte 1.txt', 'punkte #1.txt', 'wo?.txt', '100 %.txt', 'Mühle.txt',
    'Karte 🗺.txt', 'Tom & Jerry.txt'];

// The preview answers only the names of the latest run, decoded; a few of them show it decodes
// what the page encodes.
for (const [via, names] of [['web space', poiNames], ['preview', ['punkte #1.txt', '100 %.txt',
    'Karte 🗺.txt']]]) {
    describe(`POI file names that a URL would read differently, via ${via}`, () => {
        const session = {};
        before(async () => {
            session.dir = h.makeTempDir();
            session.browser = await h.launchBrowser();
        });
        after(async () => {
            await session.browser?.close();
            h.removeDir(session.dir);
        });

        for (const [index, poi] of names.entries()) {
            it(`loads exactly "${poi}" and shows its markers`, async () => {
                const html = `names-${index}.html`;
                let server;
                let address;
                if (via === 'preview') {
                    server = await h.servePreview(gpx, session.dir, { html, poi });
                    address = server.address;
                } else {
                    await h.exportPage(gpx, session.dir, { html, poi });
                    server = await h.serveDirectory(session.dir);
                    address = `${server.origin}/${html}`;
                }
                try {
                    const opened = await openPageRecording(session.browser, address, server.origin);
                    try {
                        await waitForAMarkerPerRow(opened.page, path.join(session.dir, poi));
                        assert.deepEqual(opened.localRequests,
                            [[`/${html}`, 200], [`/${poi}`, 200]]);
                        assertNothingWentWrong(opened);
                    } finally {
                        await opened.close();
                    }
                } finally {
                    await server.close();
                }
            });
        }
    });
}

describe('page titles as typed or pasted', () => {
    const titles = ['Meine Caches', 'a < b', 'Tom & Jerry', 'Die "beste" Runde', 'zwei\nZeilen',
        '</title><h1>Hallo</h1>', 'Rätsel am Rhein'];
    const session = servingExports(titles.map((title, index) =>
        ({ html: `title-${index}.html`, title })));

    for (const [index, title] of titles.entries()) {
        it(`shows ${JSON.stringify(title)} as the title, and the map`, async () => {
            const opened = await openPageRecording(session.browser,
                `${session.server.origin}/title-${index}.html`, session.server.origin);
            try {
                const shown = await opened.page.evaluate(() => ({
                    title: document.querySelector('title').textContent,
                    titles: document.querySelectorAll('title').length,
                    bodyHeadings: document.querySelectorAll('body h1').length,
                }));
                assert.deepEqual(shown, {
                    title: title.replace(/[\r\n]/g, ' '),
                    titles: 1,
                    bodyHeadings: 0,
                });
                await waitForAMarkerPerRow(opened.page, path.join(session.dir, 'gpx.txt'));
                assertNothingWentWrong(opened);
            } finally {
                await opened.close();
            }
        });
    }
});

// OpenLayers' layer switcher sets a layer's name as markup; a layer title is the user's text.
describe('layer titles as typed or pasted, in every kind of page', () => {
    const titles = ['<img src=x onerror=window.tramkelRan=1>', '<!--<script>', 'Tom & Jerry',
        'M\u00fcnchen'];
    const kinds = [['plain page', {}], ['single file', { singleFile: true }],
        ['detailed map', { detailed: true }], ['detailed single file',
            { detailed: true, singleFile: true }]];
    const session = servingExports(kinds.flatMap(([, kind], k) => titles.map((layer, t) =>
        ({ ...kind, html: `layer-${k}-${t}.html`, poi: `layer-${k}-${t}.txt`, layer }))));

    for (const [k, [kindName]] of kinds.entries()) {
        for (const [t, layer] of titles.entries()) {
            it(`${kindName}: shows ${JSON.stringify(layer)} as the layer's name and runs none of it`,
                async () => {
                    const opened = await openPageRecording(session.browser,
                        `${session.server.origin}/layer-${k}-${t}.html`, session.server.origin);
                    // The detailed map shows the title above its legend, the others in the
                    // library's layer switcher.
                    const labels = kindName.startsWith('detailed') ? '.tramkelTitle'
                        : '.olControlLayerSwitcher .labelSpan';
                    try {
                        await opened.page.waitForFunction(([name, selector]) => window.map &&
                            Array.from(document.querySelectorAll(selector),
                                (label) => label.textContent).includes(name), [layer, labels],
                        { timeout: 10000 });
                        const shown = await opened.page.evaluate((selector) => ({
                            ran: window.tramkelRan,
                            markupInLabels: document.querySelectorAll(`${selector} *`).length,
                        }), labels);
                        assert.deepEqual(shown, { ran: undefined, markupInLabels: 0 });
                        assertNothingWentWrong(opened);
                    } finally {
                        await opened.close();
                    }
                });
        }
    }
});
