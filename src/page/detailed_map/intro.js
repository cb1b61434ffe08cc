/*
 * The detailed map: every cache with a glyph of its type and badges of its state, child
 * waypoints joined to their caches, tracks and routes, a legend with filters, a search box and an
 * address that reopens the view and the open cache. Tens of thousands of caches must stay
 * smooth, so everything is drawn on one canvas, caches are clustered on a grid once per zoom
 * level (never on a pan), and each glyph is drawn once per look and then only copied.
 * Copyright (c) 2026 the tramkel authors; BSD licence (2-clause), see the LICENSE file of the
 * tramkel sources.
 *
 * Every text from the GPX file reaches the page as text (textContent, never markup), and the
 * only links made from it are http(s) addresses. This script stays ASCII: the page is ASCII.
 *
 * The script is joined from the files of src/page/detailed_map/ in the order modules.txt gives,
 * all inside this one function: each file's top says what it holds and what it takes from the
 * others. The page sees only the global tramkelDetailedMap.
 */

var tramkelDetailedMap = (function () {
"use strict";
