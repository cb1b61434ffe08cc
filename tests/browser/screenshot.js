'use strict';

// Takes the README's pictures of a written page: the caches fixture with the popup of its first
// marker open, the two-file page from a web space, or with --single-file the single-file page
// opened from disk. Usage (through the build): cmake --build --preset default --target page-screenshot

const path = require('node:path');
const h = require('./harness');

async function main(output, singleFile) {
    const dir = h.makeTempDir();
    let browser;
    let server;
    try {
        await h.exportPage(path.join(h.config.fixtures, 'caches.gpx'), dir,
            { lang: 'en', title: 'Caches around the old town', singleFile });
        browser = await h.launchBrowser();
        const viewport = { width: 1000, height: 800 };
        let session;
        if (singleFile) {
            // From disk, the web answering nothing but tiles.
            session = await h.openPage(browser, new URL(`file://${path.join(dir, 'gpx.html')}`).href,
                { build: 'full', viewport, web: { tilesOnly: true } });
        } else {
            server = await h.serveDirectory(dir);
            session = await h.openPage(browser, `${server.origin}/gpx.html`,
                { build: 'full', localOrigin: server.origin, viewport });
        }
        // A popup opens away from the corner its marker lies in: move the view a little, so
        // that this one opens where it hides no other marker.
        await session.page.evaluate(() => map.pan(-120, 0, { animate: false }));
        await session.page.waitForLoadState('networkidle');
        const marker = session.page.locator(
            '#' + (await session.page.evaluate(() =>
                map.getLayersByClass('OpenLayers.Layer.Text')[0].markers[0].icon.imageDiv.id)));
        await marker.click();
        await session.page.waitForLoadState('networkidle');
        if ((await session.page.evaluate(() => map.popups.length)) !== 1) {
            throw new Error('the popup did not open');
        }
        await session.page.screenshot({ path: output });
    } finally {
        await browser?.close();
        await server?.close();
        h.removeDir(dir);
    }
}

const singleFile = process.argv.includes('--single-file');
const [output] = process.argv.slice(2).filter((argument) => argument !== '--single-file');
main(output || 'page.png', singleFile).catch((error) => {
    console.error(error);
    process.exit(1);
});
