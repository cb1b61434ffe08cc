'use strict';

// Takes the README's pictures of the detailed map on a phone (390 x 844, touch), in German and
// in English: the popup of a cache found by the search, the legend's sheet, and the search's
// list of matches where the page shows one. A real GPX file exported with --detailed, served as a
// web space serves it. Usage (through the build):
// cmake --build --preset default --target detailed-screenshot
//
//   node detailed_phone_screenshots.js GPXFILE DOCSDIR [CODE] [SEARCH]
//
// writes DOCSDIR/detailed-phone-{popup,legend,search}-{de,en}.png; CODE is the cache whose popup
// shows, SEARCH a text that several caches' names hold.

const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');
const { openFromSearch } = require('./detailed_page');

async function settle(page) {
    await page.waitForFunction(() => !map.panTween?.playing && !map.zoomTween?.playing);
    await page.waitForLoadState('networkidle');
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
}

async function shoot(page, file, taken) {
    await settle(page);
    // Pictures of CSS pixels: the README shows them at the phone's own width.
    await page.screenshot({ path: file, scale: 'css' });
    taken.push(file);
}

async function pictures(browser, origin, language, docs, code, search, taken) {
    const session = await h.openPage(browser, `${origin}/${language}/gpx.html`,
        { build: 'full', localOrigin: origin, device: 'phone' });
    const page = session.page;
    try {
        await page.waitForFunction(() => map.layers.some((l) => l.tramkel && l.features.length > 0));
        await openFromSearch(page, code);
        if ((await page.evaluate(() => map.popups.length)) !== 1) {
            throw new Error(`${code}: the popup did not open`);
        }
        await shoot(page, path.join(docs, `detailed-phone-popup-${language}.png`), taken);

        await page.keyboard.press('Escape');
        await page.tap('.tramkelToggle');
        await shoot(page, path.join(docs, `detailed-phone-legend-${language}.png`), taken);
        await page.tap('.tramkelSheetClose');

        // The list of matches, where the search shows one instead of opening the first.
        await page.fill('.tramkelBar input', search);
        await page.press('.tramkelBar input', 'Enter');
        await settle(page);
        const list = await page.evaluate(() => !!document.querySelector(
            '.tramkelPanel [role="listbox"], .tramkelPanel ul, .tramkelPanel ol'));
        if (list) {
            await shoot(page, path.join(docs, `detailed-phone-search-${language}.png`), taken);
        }
        if (session.problems.pageErrors.length) {
            throw new Error(`page errors: ${session.problems.pageErrors.join('; ')}`);
        }
    } finally {
        await session.close();
    }
}

async function main(gpx, docs, code, search) {
    const dir = h.makeTempDir();
    let browser;
    let server;
    const taken = [];
    try {
        for (const language of ['de', 'en']) {
            fs.mkdirSync(path.join(dir, language));
            await h.exportPage(gpx, path.join(dir, language),
                { lang: language, title: 'Caches', layer: 'Caches', detailed: true });
        }
        browser = await h.launchBrowser();
        server = await h.serveDirectory(dir);
        for (const language of ['de', 'en']) {
            await pictures(browser, server.origin, language, docs, code, search, taken);
        }
        console.log(taken.join('\n'));
    } finally {
        await browser?.close();
        await server?.close();
        h.removeDir(dir);
    }
}

const [gpx, docs, code, search] = process.argv.slice(2);
main(gpx, docs || '.', code || 'GC2V0NP', search || 'Reichenbacher').catch((error) => {
    console.error(error);
    process.exit(1);
});
