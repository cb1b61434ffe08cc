'use strict';

// Takes the README's picture of the detailed map: a real GPX file exported with --detailed,
// served as a web space serves it, zoomed to a town where caches, their child waypoints and
// groups show, with the popup of one cache open. Usage (through the build):
// cmake --build --preset default --target detailed-screenshot

const { openFromSearch } = require('./detailed_page');
const { detailedPicture, run } = require('./screenshot_session');

run((gpx, output, code) => detailedPicture(gpx, output, { viewport: { width: 1000, height: 700 } },
    async (page) => {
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
    }), 'detailed.png', 'GC2V0NP');
