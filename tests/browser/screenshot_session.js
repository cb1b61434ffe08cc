'use strict';

// What the README's pictures of the detailed map share: a real GPX file exported with
// --detailed, served as a web space serves it, opened until its caches are on the map; `take`
// then sets the scene and the picture is written to `output`.

const h = require('./harness');

async function detailedPicture(gpx, output, screen, take) {
    const dir = h.makeTempDir();
    let browser;
    let server;
    try {
        await h.exportPage(gpx, dir, { lang: 'en', title: 'Caches', layer: 'Caches', detailed: true });
        browser = await h.launchBrowser();
        server = await h.serveDirectory(dir);
        const session = await h.openPage(browser, `${server.origin}/gpx.html`,
            { build: 'full', localOrigin: server.origin, ...screen });
        const page = session.page;
        await page.waitForFunction(() => map.layers.some((l) => l.tramkel && l.features.length > 0));
        await take(page);
        await page.waitForLoadState('networkidle');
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

/// Runs `main` with the command line's GPX file, output and code, the defaults where they lack.
function run(main, defaultOutput, defaultCode) {
    const [gpx, output, code] = process.argv.slice(2);
    main(gpx, output || defaultOutput, code || defaultCode).catch((error) => {
        console.error(error);
        process.exit(1);
    });
}

module.exports = { detailedPicture, run };
