'use strict';

// Takes the README's picture of the detailed map: a real GPX file exported with --detailed,
// served as a web space serves it, zoomed to a town where caches, their child waypoints and
// groups show, with the popup of one cache open. Usage (through the build):
// cmake --build --preset default --target detailed-screenshot

const h = require('./harness');
const { openFromSearch } = require('./detailed_page');

async function main(gpx, output, code) {
    const dir = h.makeTempDir();
    let browser;
    let server;
    try {
        await h.exportPage(gpx, dir, { lang: 'en', title: 'Caches', layer: 'Caches', detailed: true });
        browser = await h.launchBrowser();
        server = await h.serveDirectory(dir);
        const session = await h.openPage(browser, `${server.origin}/gpx.html`,
            { build: 'full', localOrigin: server.origin, viewport: { width: 1000, height: 700 } });
        const page = session.page;
        await page.waitForFunction(() => map.layers.some((l) => l.tramkel && l.features.length > 0));
        // The search box as a user would use it; then a little farther out, so that neighbours,
        // child waypoints and groups show around the open popup.
        await openFromSearch(page, code);
        await page.evaluate(() => {
            const popup = map.popups[0];
            map.setCenter(popup.lonlat, 15);
            map.pan(-120, 160, { animate: false });
            popup.panIntoView();
        });
        await page.waitForLoadState('networkidle');
        if ((await page.evaluate(() => map.popups.length)) !== 1) {
            throw new Error('the popup did not open');
        }
        if (session.problems.pageErrors.length) {
            throw new Error(`page errors: ${session.problems.pageErrors.join('; ')}`);
        }
        await page.screenshot({ path: output });
    } finally {
        await browser?.close();
        await server?.close();
        h.removeDir(dir);
    }
}

const [gpx, output, code] = process.argv.slice(2);
main(gpx, output || 'detailed.png', code || 'GC2V0NP').catch((error) => {
    console.error(error);
    process.exit(1);
});
