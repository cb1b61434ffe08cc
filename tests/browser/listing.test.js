'use strict';

// A cache's listing in the detailed map, as tramkel-export writes it from small files shaped as
// geocachers' files are (a pocket query, a Cachebox export, a hostile one), held as its users
// hold it: on a phone-sized touch screen, over HTTP, from disk and as one file with no network;
// the popup, the panel, closing it, the keyboard, printing, and what strangers' markup in every
// field can do (nothing: no script runs, no request leaves but the images of an opened
// listing).

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');

const phone = { viewport: { width: 390, height: 844 },
    device: { isMobile: true, hasTouch: true, deviceScaleFactor: 3 } };
const wide = { viewport: { width: 1200, height: 800 }, device: {} };

// The listings' images: the image server answers any picture's address with a picture.
const imageHost = 'https://img.geocaching.com';
const picture = h.png(4, 4, () => [200, 120, 40]);

function escapeXml(text) {
    return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
        .replace(/"/g, '&quot;');
}

function log({ id, date, type, finder, text, encoded = false }) {
    return `<groundspeak:log id="${id}"><groundspeak:date>${date}</groundspeak:date>` +
        `<groundspeak:type>${escapeXml(type)}</groundspeak:type>` +
        `<groundspeak:finder id="${id}">${escapeXml(finder)}</groundspeak:finder>` +
        `<groundspeak:text encoded="${encoded ? 'True' : 'False'}">${escapeXml(text)}` +
        '</groundspeak:text></groundspeak:log>';
}

/// A cache as Groundspeak's cache extension holds it; `inner` true puts the extension into the
/// waypoint itself (GPX 1.0 as pocket queries and Cachebox write it).
function cacheWpt(c) {
    const cache = [
        `<groundspeak:cache id="${c.id}" available="${c.available ?? 'True'}" archived="False" ` +
            'xmlns:groundspeak="http://www.groundspeak.com/cache/1/0/1">',
        `<groundspeak:name>${escapeXml(c.name)}</groundspeak:name>`,
        `<groundspeak:placed_by>${escapeXml(c.owner)}</groundspeak:placed_by>`,
        `<groundspeak:owner id="1">${escapeXml(c.owner)}</groundspeak:owner>`,
        `<groundspeak:type>${escapeXml(c.type)}</groundspeak:type>`,
        `<groundspeak:container>${escapeXml(c.container)}</groundspeak:container>`,
        '<groundspeak:attributes>',
        ...c.attributes.map(([id, inc, text]) =>
            `<groundspeak:attribute id="${id}" inc="${inc}">${escapeXml(text)}</groundspeak:attribute>`),
        '</groundspeak:attributes>',
        `<groundspeak:difficulty>${c.d}</groundspeak:difficulty>`,
        `<groundspeak:terrain>${c.t}</groundspeak:terrain>`,
        `<groundspeak:short_description html="${c.shortHtml ? 'True' : 'False'}">` +
            `${escapeXml(c.short)}</groundspeak:short_description>`,
        `<groundspeak:long_description html="${c.longHtml ? 'True' : 'False'}">` +
            `${escapeXml(c.long)}</groundspeak:long_description>`,
        `<groundspeak:encoded_hints>${escapeXml(c.hint)}</groundspeak:encoded_hints>`,
        `<groundspeak:logs>${c.logs.map(log).join('')}</groundspeak:logs>`,
        '<groundspeak:travelbugs>',
        ...c.trackables.map(([ref, name], i) => `<groundspeak:travelbug id="${i}" ref="${ref}">` +
            `<groundspeak:name>${escapeXml(name)}</groundspeak:name></groundspeak:travelbug>`),
        '</groundspeak:travelbugs>',
        '</groundspeak:cache>',
    ].join('\n');
    return [`<wpt lat="${c.lat}" lon="${c.lon}">`, `<time>${c.hidden}</time>`,
        `<name>${c.code}</name>`, `<desc>${escapeXml(c.name)}</desc>`,
        `<url>https://coord.info/${c.code}</url>`, `<urlname>${escapeXml(c.name)}</urlname>`,
        '<sym>Geocache</sym>', `<type>Geocache|${escapeXml(c.type)}</type>`, cache,
        c.extra || '', '</wpt>'].join('\n');
}

function childWpt(w) {
    return [`<wpt lat="${w.lat}" lon="${w.lon}">`, `<name>${w.code}</name>`,
        `<cmt>${escapeXml(w.note)}</cmt>`, `<desc>${escapeXml(w.name)}</desc>`,
        `<sym>${escapeXml(w.type)}</sym>`, `<type>Waypoint|${escapeXml(w.type)}</type>`,
        w.extra || '', '</wpt>'].join('\n');
}

function gpx10(creator, wpts) {
    return ['<?xml version="1.0" encoding="utf-8"?>',
        `<gpx version="1.0" creator="${creator}" xmlns="http://www.topografix.com/GPX/1/0">`,
        ...wpts, '</gpx>', ''].join('\n');
}

// ---- A pocket query: one cache with everything, a second in the south-west ----

const pqLogs = [
    // in file order, which is not the newest first
    { id: 1, date: '2023-06-01T19:00:00Z', type: 'Found it', finder: 'Anna', text: 'TFTC!\nSchöner Ort.' },
    { id: 2, date: '2024-04-02T08:00:00Z', type: "Didn't find it", finder: 'Bert', text: 'Nichts.' },
    { id: 3, date: '2024-01-15T12:00:00Z', type: 'Needs Maintenance', finder: 'Cleo', text: 'Log nass' },
    { id: 4, date: '2024-02-10T12:00:00Z', type: 'Owner Maintenance', finder: 'Kim', text: 'Neues Logbuch' },
    { id: 5, date: '2022-03-03T12:00:00Z', type: 'Write note', finder: 'Dora', text: 'Mit Hund' },
    { id: 6, date: '2015-03-20T12:00:00Z', type: 'Publish Listing', finder: 'Reviewer Rex', text: 'Published' },
];
const pocketQuery = {
    id: 11, code: 'GC1ABCD', name: 'Brunnen am Markt', owner: 'Kim', type: 'Traditional Cache',
    container: 'Small', d: 2, t: 1.5, lat: '52.520530', lon: '13.409450',
    hidden: '2015-03-14T00:00:00', hint: 'unter dem Stein &uuml;ber',
    attributes: [[1, 1, 'Dogs'], [44, 0, 'Flashlight required'], [13, 1, 'Available at all times']],
    shortHtml: true, short: '<b>Ein Brunnen</b> &ndash; nat&uuml;rlich',
    longHtml: true,
    long: '<p>Der <i>Brunnen</i> steht am Markt.</p><table><tr><td>Station</td><td>Zahl</td></tr></table>' +
        '<p align="center"><font color="#000088" size="+2">Rund</font></p>' +
        `<img src="${imageHost}/cache/large/brunnen.jpg" alt="Brunnen"> ` +
        '<a href="https://example.org/mehr">mehr</a>',
    logs: pqLogs, trackables: [['TB1XYZ', 'Reisender Frosch']],
};
const pqSouth = {
    id: 12, code: 'GC2SOUT', name: 'Down under', owner: 'Oz', type: 'Unknown Cache',
    container: 'Micro', d: 3, t: 2, lat: '-33.856780', lon: '-151.215290',
    hidden: '2019-09-09T00:00:00', hint: '', attributes: [], shortHtml: false, short: '',
    longHtml: false, long: 'Line one\nLine two', logs: [], trackables: [],
};
const pqChild = { code: 'PK1ABCD', name: 'Parkplatz am Tor', type: 'Parking Area',
    lat: '52.521000', lon: '13.410000', note: 'Parken am Tor.\nNicht am Sonntag.' };

// ---- A Cachebox export: notes and a stage that "Question to Answer" describes ----

const cachebox = {
    id: 21, code: 'GC2V0NP', name: 'Tore und Türme', owner: 'Pete', type: 'Multi-cache',
    container: 'Small', d: 2, t: 3, lat: '49.5473', lon: '8.673017',
    hidden: '2011-04-25T09:00:00Z', hint: 'Finale - Mikado',
    attributes: [[32, 1, 'Bicycles']], shortHtml: true,
    short: '<p align="center"><font color="#000088" size="+2">Eine Runde</font></p>',
    longHtml: true, long: '<p>Die Stadtmauer.</p>',
    logs: [{ id: 7, date: '2011-05-01T00:00:00', type: 'Found it', finder: 'Ulla', text: 'Danke' }],
    trackables: [],
    extra: '<cachebox-extension><note>Cachebox Note</note><solver>A=3</solver></cachebox-extension>',
};
const cacheboxStage = { code: 'S12V0NP', name: 'GC2V0NP Stage 1', type: 'Question to Answer',
    lat: '49.5475', lon: '8.6735', note: 'Zähle die Fenster',
    extra: '<cachebox-extension><clue>Cachebox WP Clue</clue><Parent>GC2V0NP</Parent></cachebox-extension>' };

// ---- Hostile: the classic vector families in every field a listing shows ----

// Each vector, were it to run or reach out, calls __hit or asks for evil.example: both are
// watched. An image of the image server is the one request an opened listing may make.
const vectors = [
    `<img src="${imageHost}/ok.png" onerror="__hit(21)" onload="__hit(22)">`,
    '<script>__hit(1)</script>',
    '"><script>__hit(2)</script>',
    "'><img src=x onerror=__hit(3)>",
    '<IMG SRC="jav&#x09;ascript:__hit(4);">',
    '<a href="JaVaScRiPt:__hit(5)">case</a>',
    '<a href=" &#14;  javascript:__hit(6)">blanks</a>',
    '<a href="&#106;&#97;&#118;&#97;&#115;&#99;&#114;&#105;&#112;&#116;&#58;__hit(7)">entities</a>',
    '<a href="data:text/html;base64,PHNjcmlwdD5fX2hpdCg4KTwvc2NyaXB0Pg==">data</a>',
    '<a href="vbscript:msgbox(9)">vb</a>',
    '<svg onload=__hit(10)><script>__hit(11)</script></svg>',
    '<svg><a xlink:href="javascript:__hit(12)"><text x="0" y="10">svg</text></a></svg>',
    '<iframe src="javascript:__hit(15)"></iframe><iframe srcdoc="<script>parent.__hit(16)</script>"></iframe>',
    '<object data="https://evil.example/o"></object><embed src="https://evil.example/e">',
    '<form action="https://evil.example/f"><input type=image src="https://evil.example/i"></form>',
    '<base href="https://evil.example/">',
    '<meta http-equiv="refresh" content="0;url=https://evil.example/m">',
    '<div style="position:fixed;top:0;left:0;width:100%;height:100%;z-index:99999;background:red">overlay</div>',
    '<div style="background-image:url(https://evil.example/bg.png)">background</div>',
    '<link rel=stylesheet href="https://evil.example/l.css">',
    '<img srcset="https://evil.example/s.png 2x" src="x">',
    '<a href="https://example.org/" onclick="__hit(18)" target="_self">self</a>',
    '<details open ontoggle=__hit(19)>',
    // written as references, as files that encode twice do: read as text, never as markup
    '&lt;img src=x onerror=__hit(23)&gt; &amp;lt;svg onload=__hit(24)&amp;gt;',
    // these leave the rest of a text as text, were they parsed as written: they come last
    '<math><mtext><table><mglyph><style><img src=x onerror=__hit(13)>',
    '<body onload=__hit(14)>',
    '<style>@import "https://evil.example/s.css"; *{display:none}</style>',
    '</script><script>__hit(17)</script>',
    '<noscript><p title="</noscript><img src=x onerror=__hit(20)>">',
].join('\n');
const hostile = {
    id: 31, code: 'GC666', name: `Name ${vectors}`, owner: `Owner ${vectors}`, type: 'Traditional Cache',
    container: `Small`, d: 1, t: 1, lat: '48.1', lon: '11.5',
    hidden: '2020-01-01T00:00:00', hint: `Hint ${vectors}`,
    attributes: [[1, 1, `Attribute ${vectors}`], [2, 0, `Not ${vectors}`]],
    shortHtml: true, short: `Short ${vectors}`, longHtml: true, long: `Long ${vectors}`,
    logs: [{ id: 9, date: '2021-01-01T00:00:00Z', type: `Strange ${vectors}`,
        finder: `Finder ${vectors}`, text: `Log ${vectors}` },
    { id: 10, date: '2020-06-01T00:00:00Z', type: 'Found it', finder: 'F', text: `Found ${vectors}` }],
    trackables: [['TB666', `Bug ${vectors}`]],
    extra: '<gsak:wptExtension xmlns:gsak="http://www.gsak.net/xmlv1/6">' +
        `<gsak:UserNote>${escapeXml(`Note ${vectors}`)}</gsak:UserNote></gsak:wptExtension>`,
};
const hostilePlain = { ...hostile, id: 32, code: 'GC667', name: 'Plain', lat: '48.11', lon: '11.51',
    shortHtml: false, longHtml: false, extra: '' };
const hostileChild = { code: 'PK666', name: `Child ${vectors}`, type: 'Parking Area',
    lat: '48.1005', lon: '11.5005', note: `Child note ${vectors}` };

/// Writes `gpx` and exports it; opens the page `via` http or disk with `web` as in the harness.
function listingSession(gpx, { via = 'http', language = 'en', singleFile = false, web,
    screen = phone } = {}) {
    const session = {};
    before(async () => {
        session.dir = h.makeTempDir();
        const input = path.join(session.dir, 'input.gpx');
        fs.writeFileSync(input, gpx);
        await h.exportPage(input, session.dir, { detailed: true, singleFile, lang: language,
            html: 'map.html', poi: 'map.txt' });
        if (via === 'http') {
            session.server = await h.serveDirectory(session.dir);
            session.address = `${session.server.origin}/map.html`;
        } else {
            session.address = new URL(`file://${path.join(session.dir, 'map.html')}`).href;
        }
        session.browser = await h.launchBrowser();
        session.images = [];
        session.hits = [];
        Object.assign(session, await h.openPage(session.browser, session.address, {
            build: 'full', localOrigin: session.server?.origin, web, ...screen,
            init: () => {
                window.__hits = [];
                window.__hit = (n) => window.__hits.push(n);
            },
        }));
        // The listings' images, answered here before the other stand-ins see them.
        await session.page.route(`${imageHost}/**`, (route) => {
            session.images.push(route.request().url());
            return web?.offline ? route.abort('internetdisconnected')
                : route.fulfill({ status: 200, body: picture, contentType: 'image/png' });
        });
        await session.page.waitForFunction(() => {
            const layer = window.map && map.layers.find((l) => l.tramkel);
            return layer && layer.tramkel.features().length > 0;
        });
    });
    after(async () => {
        await session.browser?.close();
        await session.server?.close();
        h.removeDir(session.dir);
    });
    return session;
}

/// Taps (or clicks) the glyph of `code` on the map as a user does and waits for its popup.
async function openPopup(page, code, touch) {
    // the map is under the listing: a user closes it first
    if (await page.locator('.tramkelListing').count()) {
        await page.keyboard.press('Escape');
        await page.waitForFunction(() => !document.querySelector('.tramkelListing') && !history.state?.tramkelListing);
    }
    // a pan that a popup started would take the map back there
    await page.waitForFunction(() => !map.panTween?.playing && !map.zoomTween?.playing);
    await page.evaluate((c) => {
        const t = map.layers.find((l) => l.tramkel).tramkel;
        // a tap on the glyph of an open popup would close it
        t.closePopup(true);
        const feature = t.features().find((f) => f.tramkel.code === c);
        map.setCenter(new OpenLayers.LonLat(feature.geometry.x, feature.geometry.y),
            map.getNumZoomLevels() - 2);
    }, code);
    await page.waitForFunction(() => !map.panTween?.playing && !map.zoomTween?.playing);
    const point = await page.evaluate((c) => {
        const t = map.layers.find((l) => l.tramkel).tramkel;
        const feature = t.features().find((f) => f.tramkel.code === c);
        const pixel = map.getPixelFromLonLat(
            new OpenLayers.LonLat(feature.geometry.x, feature.geometry.y));
        const rect = map.div.getBoundingClientRect();
        return { x: rect.left + pixel.x, y: rect.top + pixel.y };
    }, code);
    if (touch) {
        await page.touchscreen.tap(point.x, point.y);
    } else {
        await page.mouse.click(point.x, point.y);
    }
    await page.waitForSelector(`.tramkelPopup[data-code="${code}"]`, { timeout: 5000 }).catch(async (e) => {
        if (process.env.TRAMKEL_DEBUG) {
            await page.screenshot({ path: `${process.env.TRAMKEL_DEBUG}-${code}.png` });
        }
        throw e;
    });
}

/// Opens the listing of `code` from its popup's button and waits until it has loaded.
async function openListing(page, code, touch = true) {
    await openPopup(page, code, touch);
    const button = page.locator(`.tramkelPopup[data-code="${code}"] .tramkelListingButton`);
    if (touch) {
        await button.tap({ timeout: 5000 }).catch(async (e) => {
            if (process.env.TRAMKEL_DEBUG) {
                await page.screenshot({ path: `${process.env.TRAMKEL_DEBUG}-button-${code}.png` });
            }
            throw e;
        });
    } else {
        await button.click();
    }
    await page.waitForSelector(`.tramkelListing[data-code="${code}"]`);
    await page.waitForFunction(() => !document.querySelector('.tramkelListingStatus'));
    // the description's images, where there are, have come
    await page.waitForFunction(() => Array.from(document.querySelectorAll('.tramkelHtml'))
        .every((host) => Array.from(host.shadowRoot.querySelectorAll('img')).every((i) => i.complete)));
}

/// What the open listing shows, read from the page as a user sees it.
function readListing(page) {
    return page.evaluate(() => {
        const root = document.querySelector('.tramkelListing');
        const texts = (selector) => Array.from(root.querySelectorAll(selector), (e) => e.textContent.trim());
        return {
            heading: root.querySelector('h2').textContent,
            coordinates: texts('.tramkelPosition .tramkelCoordinates'),
            facts: texts('.tramkelFacts tr'),
            attributes: Array.from(root.querySelectorAll('.tramkelAttributes li'),
                (li) => [li.textContent.slice(2), li.getAttribute('data-applies')]),
            logs: Array.from(root.querySelectorAll('.tramkelLog'), (li) => ({
                kind: li.getAttribute('data-kind'),
                glyph: li.querySelector('img.tramkelLogGlyph').getAttribute('data-kind'),
                type: li.querySelector('.tramkelLogType').textContent.trim(),
                date: li.querySelector('.tramkelLogDate').textContent.trim(),
                finder: li.querySelector('.tramkelLogFinder').textContent.trim(),
                text: li.querySelector('.tramkelLogText')?.textContent,
            })),
            trackables: texts('.tramkelTrackables li'),
            children: Array.from(root.querySelectorAll('.tramkelChildren li'), (li) =>
                li.textContent),
            descriptions: Array.from(root.querySelectorAll('.tramkelHtml, .tramkelPlain'), (e) =>
                (e.shadowRoot ? e.shadowRoot.textContent : e.textContent)),
            images: Array.from(root.querySelectorAll('.tramkelHtml'), (e) =>
                Array.from(e.shadowRoot.querySelectorAll('img'), (i) =>
                    ({ src: i.src, loaded: i.naturalWidth > 0 }))).flat(),
            hint: root.querySelector('.tramkelHintText')?.textContent,
            note: root.querySelector('.tramkelNote')?.textContent,
            lastLogs: Array.from(root.querySelectorAll('.tramkelLastLogs img'), (i) =>
                i.getAttribute('data-kind')),
            status: root.querySelector('.tramkelListingStatus')?.textContent,
        };
    });
}

/// No error, no dialog, nothing asked of a server the stand-ins do not serve; without network
/// only the tiles are asked for (and not had), as ever.
function assertNoProblems(session) {
    assert.deepEqual(session.problems.pageErrors.map(String), []);
    assert.deepEqual(session.problems.dialogs, []);
    const tiles = session.standIns.offline ? /^https:\/\/tile\.[\w.]+\/(opentopomap\/)?\d+\/\d+\/\d+\.png$/ : /^$/;
    assert.deepEqual(session.standIns.notFound.filter((address) => !tiles.test(address)), []);
}

const pqGpx = gpx10('Groundspeak Pocket Query', [cacheWpt(pocketQuery), cacheWpt(pqSouth), childWpt(pqChild)]);

describe('a pocket query over HTTP on a phone', () => {
    const session = listingSession(pqGpx);

    it('asks for no listing and no image before one is opened', async () => {
        assert.deepEqual(session.images, []);
        assert.ok(!session.standIns.requests.some((r) => r.includes('listings')), 'no listing asked for');
    });

    it('shows the coordinates, the last logs and a button in the popup', async () => {
        const { page } = session;
        await openPopup(page, 'GC1ABCD', true);
        await page.waitForSelector('.tramkelPopup .tramkelLastLogList');
        const popup = await page.evaluate(() => {
            const content = document.querySelector('.tramkelPopup');
            return {
                coordinates: content.querySelector('.tramkelCoordinates').textContent,
                logs: Array.from(content.querySelectorAll('.tramkelLastLogList li'), (li) =>
                    [li.querySelector('img').getAttribute('data-kind'), li.textContent.trim()]),
                short: content.querySelector('.tramkelShort').textContent,
                button: content.querySelector('.tramkelListingButton').textContent,
                text: content.textContent,
            };
        });
        assert.equal(popup.coordinates, 'N 52\u00b0 31.232\u2032 E 013\u00b0 24.567\u2032');
        assert.deepEqual(popup.logs, [['dnf', '04/02/2024 Bert'], ['ownerMaintenance', '02/10/2024 Kim'],
            ['needsMaintenance', '01/15/2024 Cleo'], ['found', '06/01/2023 Anna'],
            ['note', '03/03/2022 Dora']]);
        // the HTML short description as a browser shows it, its references read
        assert.equal(popup.short, 'Ein Brunnen \u2013 nat\u00fcrlich');
        assert.equal(popup.button, 'Listing');
        assert.ok(!popup.text.includes('Found: '), popup.text);
        assert.ok(popup.text.includes('not found'), 'the user\'s own state stays');
    });

    it('shows the whole listing: coordinates, facts, attributes, description, logs, trackables, waypoints', async () => {
        const { page } = session;
        const before = session.images.length;
        await openListing(page, 'GC1ABCD');
        const listing = await readListing(page);
        assert.equal(listing.heading, 'Brunnen am Markt');
        assert.deepEqual(listing.coordinates.slice(0, 2),
            ['N 52\u00b0 31.232\u2032 E 013\u00b0 24.567\u2032', '52.520530, 13.409450']);
        assert.ok(listing.facts.includes('TypeTraditional'), listing.facts.join('|'));
        assert.ok(listing.facts.includes('Difficulty/Terrain2 / 1.5'), listing.facts.join('|'));
        assert.ok(listing.facts.includes('Hidden03/14/2015'), listing.facts.join('|'));
        assert.deepEqual(listing.lastLogs, ['dnf', 'ownerMaintenance', 'needsMaintenance', 'found', 'note']);
        assert.deepEqual(listing.attributes, [['Dogs', 'yes'], ['Flashlight required', 'no'],
            ['Available at all times', 'yes']]);
        assert.deepEqual(listing.logs.map((l) => [l.kind, l.glyph, l.type, l.date, l.finder]), [
            ['dnf', 'dnf', "Didn't find it", '04/02/2024', 'Bert'],
            ['ownerMaintenance', 'ownerMaintenance', 'Owner maintenance', '02/10/2024', 'Kim'],
            ['needsMaintenance', 'needsMaintenance', 'Needs maintenance', '01/15/2024', 'Cleo'],
            ['found', 'found', 'Found it', '06/01/2023', 'Anna'],
            ['note', 'note', 'Note', '03/03/2022', 'Dora'],
            ['publish', 'publish', 'Published', '03/20/2015', 'Reviewer Rex']]);
        assert.equal(listing.logs[3].text, 'TFTC!\nSch\u00f6ner Ort.');
        assert.deepEqual(listing.trackables, ['TB1XYZ Reisender Frosch']);
        assert.equal(listing.children.length, 1);
        assert.match(listing.children[0], /PK1ABCD Parkplatz am Tor/);
        assert.match(listing.children[0], /N 52\u00b0 31\.260\u2032 E 013\u00b0 24\.600\u2032/);
        // a row carries no line breaks
        assert.match(listing.children[0], /Parken am Tor\. Nicht am Sonntag\./);
        assert.ok(listing.descriptions.some((d) => d.includes('Der Brunnen steht am Markt.')));
        assert.deepEqual(listing.images, [{ src: `${imageHost}/cache/large/brunnen.jpg`, loaded: true }]);
        assert.deepEqual(session.images.slice(before), [`${imageHost}/cache/large/brunnen.jpg`]);
        const link = await page.evaluate(() => {
            const a = Array.from(document.querySelectorAll('.tramkelHtml'),
                (host) => host.shadowRoot.querySelector('a')).find(Boolean);
            return [a.getAttribute('href'), a.target, a.rel];
        });
        assert.deepEqual(link, ['https://example.org/mehr', '_blank', 'noopener noreferrer']);
        // the formatting a cache page has stays
        const formatting = await page.evaluate(() => {
            const font = Array.from(document.querySelectorAll('.tramkelHtml'),
                (host) => host.shadowRoot.querySelector('font')).find(Boolean);
            return [font.getAttribute('color'), font.getAttribute('size'), font.parentNode.getAttribute('align'),
                getComputedStyle(font).color];
        });
        assert.deepEqual(formatting, ['#000088', '+2', 'center', 'rgb(0, 0, 136)']);
        // the hint waits until asked for, its references read
        assert.equal(await page.locator('.tramkelListing .tramkelHintText').isVisible(), false);
        await page.locator('.tramkelListing .tramkelHintButton').tap();
        assert.equal(await page.locator('.tramkelListing .tramkelHintText').textContent(),
            'unter dem Stein \u00fcber');
        assertNoProblems(session);
    });

    it('writes the south and west with their letters, a plain description with its line breaks', async () => {
        const { page } = session;
        // through the layer: what is tested here is what the listing writes
        await page.evaluate(() => {
            const t = map.layers.find((l) => l.tramkel).tramkel;
            return t.openListing(t.features().find((f) => f.tramkel.code === 'GC2SOUT'));
        });
        const listing = await readListing(page);
        assert.deepEqual(listing.coordinates.slice(0, 2),
            ['S 33\u00b0 51.407\u2032 W 151\u00b0 12.917\u2032', '-33.856780, -151.215290']);
        assert.ok(listing.facts.includes('TypeMystery'), listing.facts.join('|'));
        assert.deepEqual(listing.descriptions, ['Line one\nLine two']);
        assert.deepEqual(listing.logs, []);
        await page.keyboard.press('Escape');
        await openListing(page, 'GC1ABCD');
    });

    it('covers the whole phone screen, and the close button stays on top', async () => {
        const { page } = session;
        const geometry = await page.evaluate(() => {
            const rect = document.querySelector('.tramkelListing').getBoundingClientRect();
            const close = document.querySelector('.tramkelListingClose').getBoundingClientRect();
            const top = document.elementFromPoint(close.left + close.width / 2, close.top + close.height / 2);
            return { rect: [rect.left, rect.top, rect.width, rect.height],
                closeOnTop: top.classList.contains('tramkelListingClose') };
        });
        assert.deepEqual(geometry.rect, [0, 0, 390, 844]);
        assert.equal(geometry.closeOnTop, true);
        // what a screen reader is told: a dialog named by the cache
        const snapshot = await page.locator('.tramkelListing').ariaSnapshot();
        assert.match(snapshot, /^- dialog "Brunnen am Markt"/);
        assert.match(snapshot, /button "Copy: N 52\u00b0 31\.232\u2032 E 013\u00b0 24\.567\u2032"/);
    });

    it('prints a cache sheet: the listing with an overview, no map controls', async () => {
        const { page } = session;
        await page.waitForFunction(() => document.querySelector('.tramkelOverview img'));
        await page.emulateMedia({ media: 'print' });
        const sheet = await page.evaluate(() => {
            const shown = (e) => e && getComputedStyle(e).display !== 'none' && e.getClientRects().length > 0;
            return {
                map: shown(document.getElementById('map')),
                listing: shown(document.querySelector('.tramkelListing')),
                overview: shown(document.querySelector('.tramkelOverview')),
                tiles: document.querySelectorAll('.tramkelOverview img').length,
                copy: shown(document.querySelector('.tramkelCopy')),
                hint: shown(document.querySelector('.tramkelHintText')),
                logs: shown(document.querySelector('.tramkelLogs')),
                position: getComputedStyle(document.querySelector('.tramkelListing')).position,
            };
        });
        assert.deepEqual(sheet, { map: false, listing: true, overview: true, tiles: sheet.tiles,
            copy: false, hint: true, logs: true, position: 'static' });
        assert.ok(sheet.tiles >= 2, 'tiles and the cache\'s glyph');
        const pdf = await page.pdf({ format: 'A4' });
        assert.ok(pdf.length > 10000);
        if (process.env.TRAMKEL_SHEET) {
            fs.writeFileSync(process.env.TRAMKEL_SHEET, pdf);
            await page.screenshot({ path: `${process.env.TRAMKEL_SHEET}.png`, fullPage: true });
        }
        await page.emulateMedia({ media: 'screen' });
    });

    it('closes with its button, with Escape and with Back, and leaves no history behind', async () => {
        const { page } = session;
        const start = await page.evaluate(() => history.length);
        await page.locator('.tramkelListingClose').tap();
        await page.waitForFunction(() => !document.querySelector('.tramkelListing'));
        await page.waitForFunction(() => !history.state?.tramkelListing);
        await openListing(page, 'GC1ABCD');
        await page.keyboard.press('Escape');
        await page.waitForFunction(() => !document.querySelector('.tramkelListing'));
        await openListing(page, 'GC1ABCD');
        await page.goBack();
        await page.waitForFunction(() => !document.querySelector('.tramkelListing'));
        // Back closed the listing and nothing more: the page is still there
        assert.ok(await page.evaluate(() => !!window.map));
        assert.ok(await page.evaluate(() => history.length) <= start + 1);
        assertNoProblems(session);
    });

    it('shows a child waypoint on the map from the listing', async () => {
        const { page } = session;
        await openListing(page, 'GC1ABCD');
        await page.locator('.tramkelChildren li[data-code="PK1ABCD"] button').tap();
        await page.waitForSelector('.tramkelPopup[data-code="PK1ABCD"]');
        assert.equal(await page.locator('.tramkelListing').count(), 0, 'the phone shows the map');
    });

});

describe('a pocket query on a wide screen, by keyboard', () => {
    const session = listingSession(pqGpx, { screen: wide });

    it('opens beside the map and returns the focus when closed', async () => {
        const { page } = session;
        await openPopup(page, 'GC1ABCD', false);
        await page.locator('.tramkelPopup .tramkelListingButton').focus();
        await page.keyboard.press('Enter');
        await page.waitForSelector('.tramkelListing[data-code="GC1ABCD"]');
        const geometry = await page.evaluate(() => {
            const rect = document.querySelector('.tramkelListing').getBoundingClientRect();
            return { left: rect.left, width: rect.width, focus: document.activeElement.tagName };
        });
        assert.equal(geometry.width, 420);
        assert.equal(geometry.left, 1200 - 420);
        assert.equal(geometry.focus, 'H2');
        await page.keyboard.press('Escape');
        await page.waitForFunction(() => !document.querySelector('.tramkelListing'));
        assert.equal(await page.evaluate(() => document.activeElement.className), 'tramkelListingButton');
        assertNoProblems(session);
    });
});

const cacheboxGpx = gpx10('Cachebox - http://www.team-cachebox.de/', [cacheWpt(cachebox), childWpt(cacheboxStage)]);

for (const [mode, options] of [
    ['as one file from disk with no network', { via: 'disk', singleFile: true, web: { offline: true } }],
    ['as one file over HTTP', { via: 'http', singleFile: true }],
]) {
    describe(`a Cachebox export in German, ${mode}, on a phone`, () => {
        const session = listingSession(cacheboxGpx, { language: 'de', ...options });

        it('shows the listing with the note and the stage', async () => {
            const { page } = session;
            await openListing(page, 'GC2V0NP');
            const listing = await readListing(page);
            assert.deepEqual(listing.coordinates.slice(0, 2),
                ['N 49\u00b0 32.838\u2032 E 008\u00b0 40.381\u2032', '49.547300, 8.673017']);
            assert.ok(listing.facts.includes('ArtMulti'), listing.facts.join('|'));
            assert.deepEqual(listing.attributes, [['Bicycles', 'yes']]);
            assert.deepEqual(listing.logs.map((l) => [l.kind, l.type, l.date, l.finder, l.text]),
                [['found', 'Gefunden', '01.05.2011', 'Ulla', 'Danke']]);
            // Cachebox's note and its solver's text
            assert.match(listing.note, /^Cachebox Note\n+A=3$/);
            assert.equal(listing.children.length, 1);
            assert.match(listing.children[0], /S12V0NP GC2V0NP Stage 1/);
            assert.match(listing.children[0], /Station \(Question to Answer\)/);
            assert.match(listing.children[0], /N 49\u00b0 32\.850\u2032 E 008\u00b0 40\.410\u2032/);
            assert.ok(listing.descriptions.some((d) => d.includes('Eine Runde')));
            assert.equal(await page.locator('.tramkelListingClose').textContent(), 'Schlie\u00dfen');
            assertNoProblems(session);
        });
    });
}

const hostileGpx = gpx10('tests', [cacheWpt(hostile), cacheWpt(hostilePlain), childWpt(hostileChild)]);

for (const [mode, options] of [
    ['over HTTP', { via: 'http' }],
    ['as one file from disk with no network', { via: 'disk', singleFile: true, web: { offline: true } }],
]) {
    describe(`hostile markup in every field, ${mode}`, () => {
        const session = listingSession(hostileGpx, options);

        for (const code of ['GC666', 'GC667']) {
            it(`${code}: runs no script, asks for nothing but its image, lays nothing over the page`, async () => {
                const { page } = session;
                const before = session.images.length;
                await openListing(page, code);
                await page.locator('.tramkelListing .tramkelHintButton').tap();
                // the popup's texts too
                await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 300)));
                const found = await page.evaluate(() => {
                    const roots = [document, ...Array.from(document.querySelectorAll('.tramkelHtml'),
                        (e) => e.shadowRoot)];
                    const bad = [];
                    for (const root of roots) {
                        for (const e of root.querySelectorAll('*')) {
                            const tag = e.tagName.toLowerCase();
                            const shadow = root !== document;
                            if (!shadow && !e.closest('.tramkelListing, .olPopup')) {
                                continue;
                            }
                            if (shadow && /^(script|iframe|object|embed|form|input|base|meta|link|svg|math|frame)$/.test(tag)) {
                                bad.push(tag);
                            }
                            if (shadow && tag === 'style' && e !== root.querySelector('style')) {
                                bad.push('style');
                            }
                            for (const a of e.attributes) {
                                if (/^on/i.test(a.name) || shadow && (a.name === 'href' || a.name === 'src') &&
                                    !/^https?:/i.test(a.value)) {
                                    bad.push(`${tag} ${a.name}=${a.value}`);
                                }
                            }
                            if (shadow && ['fixed', 'absolute', 'sticky'].includes(getComputedStyle(e).position)) {
                                bad.push(`${tag} positioned`);
                            }
                        }
                    }
                    // the overlay's vector reached the listing as an element, its style tamed
                    const overlay = Array.from(document.querySelectorAll('.tramkelHtml'), (host) =>
                        Array.from(host.shadowRoot.querySelectorAll('div')).find((d) => d.textContent === 'overlay'))
                        .find(Boolean);
                    if (document.querySelector('.tramkelHtml') && !overlay) {
                        bad.push('no overlay element');
                    }
                    const close = document.querySelector('.tramkelListingClose').getBoundingClientRect();
                    const top = document.elementFromPoint(close.left + close.width / 2, close.top + close.height / 2);
                    return { bad, hits: window.__hits, closeOnTop: top.classList.contains('tramkelListingClose'),
                        heading: document.querySelector('.tramkelListing h2').textContent };
                });
                assert.deepEqual(found.bad, []);
                assert.deepEqual(found.hits, []);
                assert.equal(found.closeOnTop, true);
                // the name is text, markup and all
                assert.ok(found.heading.startsWith(code === 'GC666' ? `Name <img src="${imageHost}/ok.png"` : 'Plain'),
                    found.heading);
                const listing = await readListing(page);
                assert.ok(listing.logs.some((l) => l.text.includes('<img src=x onerror=__hit(3)>')));
                if (code === 'GC666') {
                    assert.ok(listing.note.includes('<svg onload=__hit(10)>'));
                }
                assert.ok(listing.hint.includes('<iframe src="javascript:__hit(15)">'));
                if (code === 'GC666') {
                    assert.deepEqual(session.images.slice(before), [`${imageHost}/ok.png`]);
                } else {
                    assert.ok(listing.descriptions.some((d) => d.includes('<base href="https://evil.example/">')));
                    assert.deepEqual(session.images.slice(before), []);
                }
                assertNoProblems(session);
                await page.keyboard.press('Escape');
            });
        }
    });
}
