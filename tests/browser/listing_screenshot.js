'use strict';

// Takes the README's picture of a listing: a real GPX file exported with --detailed, served as
// a web space serves it, on a phone-sized touch screen, with one cache's listing open. Usage
// (through the build): cmake --build --preset default --target listing-screenshot

const h = require('./harness');

async function main(gpx, output, code) {
    const dir = h.makeTempDir();
    let browser;
    let server;
    try {
        await h.exportPage(gpx, dir, { lang: 'en', title: 'Caches', layer: 'Caches', detailed: true });
        browser = await h.launchBrowser();
        server = await h.serveDirectory(dir);
        const session = await h.openPage(browser, `${server.origin}/gpx.html`, {
            build: 'full', localOrigin: server.origin, viewport: { width: 390, height: 844 },
            device: { isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
        });
        const page = session.page;
        await page.waitForFunction(() => map.layers.some((l) => l.tramkel && l.features.length > 0));
        await page.evaluate((c) => {
            const t = map.layers.find((l) => l.tramkel).tramkel;
            const feature = t.features().find((f) => f.tramkel.code === c);
            map.setCenter(new OpenLayers.LonLat(feature.geometry.x, feature.geometry.y), 16);
            t.openPopup(feature);
        }, code);
        await page.waitForSelector(`.tramkelPopup[data-code="${code}"] .tramkelListingButton`);
        await page.tap(`.tramkelPopup[data-code="${code}"] .tramkelListingButton`);
        await page.waitForSelector(`.tramkelListing[data-code="${code}"] .tramkelLog`);
        await page.waitForLoadState('networkidle');
        // the tap's highlight fades
        await page.waitForTimeout(600);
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
main(gpx, output || 'listing.png', code || 'GC2V0NP').catch((error) => {
    console.error(error);
    process.exit(1);
});
