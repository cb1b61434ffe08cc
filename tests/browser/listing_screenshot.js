'use strict';

// Takes the README's picture of a listing: a real GPX file exported with --detailed, served as
// a web space serves it, on a phone-sized touch screen, with one cache's listing open. Usage
// (through the build): cmake --build --preset default --target listing-screenshot

const { detailedPicture, run } = require('./screenshot_session');

const phone = { viewport: { width: 390, height: 844 },
    device: { isMobile: true, hasTouch: true, deviceScaleFactor: 2 } };

run((gpx, output, code) => detailedPicture(gpx, output, phone, async (page) => {
    await page.evaluate((c) => {
        const t = map.layers.find((l) => l.tramkel).tramkel;
        const feature = t.features().find((f) => f.tramkel.code === c);
        map.setCenter(new OpenLayers.LonLat(feature.geometry.x, feature.geometry.y), 16);
        t.openPopup(feature);
    }, code);
    await page.tap(`.tramkelPopup[data-code="${code}"] .tramkelListingButton`);
    await page.waitForSelector(`.tramkelListing[data-code="${code}"] .tramkelLog`);
    await page.waitForLoadState('networkidle');
    // the tap's highlight fades
    await page.waitForTimeout(600);
}), 'listing.png', 'GC2V0NP');
