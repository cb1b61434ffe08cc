'use strict';

// Takes the README's picture of a written page: the caches fixture with the popup of its first
// marker open. Usage (through the build): cmake --build --preset default --target page-screenshot

const path = require('node:path');
const h = require('./harness');

async function main(output) {
    const dir = h.makeTempDir();
    let browser;
    let server;
    try {
        await h.exportPage(path.join(h.config.fixtures, 'caches.gpx'), dir,
            { lang: 'en', title: 'Caches around the old town' });
        server = await h.serveDirectory(dir);
        browser = await h.launchBrowser();
        const session = await h.openPage(browser, `${server.origin}/gpx.html`,
            { build: 'full', localOrigin: server.origin, viewport: { width: 1000, height: 800 } });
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

main(process.argv[2] || 'page.png').catch((error) => {
    console.error(error);
    process.exit(1);
});
