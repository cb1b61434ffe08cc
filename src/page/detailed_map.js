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
 * only links made from it are http(s) addresses. This file stays ASCII: the page is ASCII.
 */

var tramkelDetailedMap = (function () {
	"use strict";

	var TEXTS = {
		de: {
			classes: {traditional: "Traditionell", multi: "Multi", mystery: "R\u00e4tsel",
				virtual: "Virtuell", event: "Event", lab: "Lab", other: "Andere"},
			children: {parking: "Parkplatz", trailhead: "Startpunkt", stage: "Station",
				final: "Final", reference: "Referenzpunkt", waypoint: "Wegpunkt"},
			childrenHeading: "Zusatzwegpunkte",
			status: {available: "verf\u00fcgbar", disabled: "deaktiviert", archived: "archiviert"},
			found: "gefunden", notFound: "nicht gefunden",
			legend: "Legende und Filter", close: "Schlie\u00dfen",
			types: "Arten", state: "Zustand", difficulty: "Schwierigkeit", terrain: "Gel\u00e4nde",
			size: "Gr\u00f6\u00dfe", sizeNone: "ohne Angabe", from: "von", to: "bis",
			showAll: "Alle zeigen", cluster: "Gruppe (Anzahl)",
			shown: function (n, all) { return number(n, "de") + " von " + number(all, "de") + " Caches"; },
			search: "Code oder Name", searchButton: "Suchen", noMatch: "Nichts gefunden",
			type: "Art", dt: "Schwierigkeit/Gel\u00e4nde", owner: "Besitzer", statusLabel: "Zustand",
			foundOn: "Gefunden: ", hint: "Hinweis zeigen", noHint: "Kein Hinweis",
			parent: "Geh\u00f6rt zu", here: "Caches an dieser Stelle", track: "Track", route: "Route",
			loadFailed: "Die Cache-Liste konnte nicht geladen werden.",
			sizes: {micro: "Mikro", small: "Klein", regular: "Normal", large: "Gro\u00df",
				other: "Andere", virtual: "Virtuell", "not chosen": "Nicht gew\u00e4hlt",
				unknown: "Unbekannt"}
		},
		en: {
			classes: {traditional: "Traditional", multi: "Multi", mystery: "Mystery",
				virtual: "Virtual", event: "Event", lab: "Lab", other: "Other"},
			children: {parking: "Parking", trailhead: "Trailhead", stage: "Stage",
				final: "Final", reference: "Reference point", waypoint: "Waypoint"},
			childrenHeading: "Additional waypoints",
			status: {available: "available", disabled: "disabled", archived: "archived"},
			found: "found", notFound: "not found",
			legend: "Legend and filters", close: "Close",
			types: "Types", state: "State", difficulty: "Difficulty", terrain: "Terrain",
			size: "Size", sizeNone: "not given", from: "from", to: "to",
			showAll: "Show all", cluster: "Group (count)",
			shown: function (n, all) { return number(n, "en") + " of " + number(all, "en") + " caches"; },
			search: "Code or name", searchButton: "Search", noMatch: "No match",
			type: "Type", dt: "Difficulty/Terrain", owner: "Owner", statusLabel: "State",
			foundOn: "Found: ", hint: "Show hint", noHint: "No hint",
			parent: "Belongs to", here: "Caches at this spot", track: "Track", route: "Route",
			loadFailed: "The cache list could not be loaded.",
			sizes: {}
		}
	};

	var CLASSES = ["traditional", "multi", "mystery", "virtual", "event", "lab", "other"];
	var CHILDREN = ["parking", "trailhead", "stage", "final", "reference", "waypoint"];
	var STATES = ["available", "disabled", "archived"];
	var RATINGS = ["1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5"];
	// From this zoom on child waypoints and their lines show; farther out they only clutter.
	var CHILD_ZOOM = 14;
	// Cluster cells in pixels: wide while whole regions show, a glyph wide once streets show.
	function clusterCell(zoom) { return zoom >= 15 ? 26 : 52; }

	function number(n, language) {
		var text = String(n);
		var separator = language == "de" ? "." : ",";
		return text.replace(/\B(?=(\d{3})+(?!\d))/g, separator);
	}

	// A placeholder keeps every field of a POI row non-empty; it stands for nothing.
	function given(value) {
		return value !== undefined && value !== null && value !== "" && value !== "-" ? String(value) : "";
	}

	// ---- Glyphs: SVG path data, drawn once per look onto a small canvas ----

	// Cache glyphs on a 24 x 24 grid: shape and colour both tell the class, and so does the letter.
	var CACHE_GLYPHS = {
		traditional: {colour: "#1f8a3a", path: "M12 2a10 10 0 1 0 0.01 0z", letter: "T"},
		multi: {colour: "#e07800", path: "M3 3h18v18h-18z", letter: "M"},
		mystery: {colour: "#1d5fc4", path: "M12 1l11 11l-11 11l-11-11z", letter: "?"},
		virtual: {colour: "#7a3fb5", path: "M12 1.5l11 20h-22z", letter: "V", letterY: 15.5},
		event: {colour: "#c62828", path: "M12 1l3.2 7 7.6 0.8-5.7 5.1 1.6 7.6-6.7-3.9-6.7 3.9 1.6-7.6" +
			"-5.7-5.1 7.6-0.8z", letter: "E", letterY: 13.5, small: true},
		lab: {colour: "#00838f", path: "M8.5 1.5h7v7l7 14h-21l7-14z", letter: "L", letterY: 16},
		other: {colour: "#5f5f5f", path: "M1.5 3h21l-10.5 19z", letter: "\u00b7", letterY: 10}
	};
	// Child glyphs on a 16 x 16 grid, smaller and paler than any cache.
	var CHILD_GLYPHS = {
		parking: {colour: "#2d5fa8", path: "M1.5 1.5h13v13h-13z", letter: "P"},
		trailhead: {colour: "#7b5a2a", path: "M8 1l7 13.5h-14z", letter: "T", letterY: 10.5},
		stage: {colour: "#d9822b", path: "M8 1a7 7 0 1 0 0.01 0z", letter: "S"},
		final: {colour: "#1f8a3a", path: "M2 1.5h3v13h-3z M5 1.5h9l-2.5 3.5l2.5 3.5h-9z", letter: ""},
		reference: {colour: "#6d6d6d", path: "M8 0.5l7.5 7.5l-7.5 7.5l-7.5-7.5z", letter: "R"},
		waypoint: {colour: "#8a8a8a", path: "M8 2a6 6 0 1 0 0.01 0z", letter: "W"}
	};

	var glyphCache = {};

	function newCanvas(w, h) {
		var canvas = document.createElement("canvas");
		canvas.width = w;
		canvas.height = h;
		return canvas;
	}

	function drawShape(ctx, glyph, centre) {
		ctx.save();
		var path = new Path2D(glyph.path);
		ctx.fillStyle = glyph.colour;
		ctx.fill(path);
		ctx.lineWidth = 1.6;
		ctx.strokeStyle = "#ffffff";
		ctx.stroke(path);
		ctx.lineWidth = 0.7;
		ctx.strokeStyle = "#202020";
		ctx.stroke(path);
		if (glyph.letter) {
			ctx.fillStyle = "#ffffff";
			ctx.font = "bold " + (centre < 10 ? 9 : glyph.small ? 8 : 11) + "px Helvetica,Arial,sans-serif";
			ctx.textAlign = "center";
			ctx.textBaseline = "middle";
			ctx.fillText(glyph.letter, centre, glyph.letterY || centre + 0.5);
		}
		ctx.restore();
	}

	// Badges sit on the glyph's corners, each with a shape of its own, so that they read without
	// colour and none covers another: found top right (a tick), disabled bottom right (two
	// bars), archived bottom left (a cross).
	function drawBadge(ctx, kind, x, y) {
		ctx.save();
		ctx.translate(x, y);
		ctx.lineWidth = 1;
		ctx.strokeStyle = "#ffffff";
		if (kind == "found") {
			ctx.beginPath();
			ctx.arc(0, 0, 5.5, 0, Math.PI * 2);
			ctx.fillStyle = "#f2c200";
			ctx.fill();
			ctx.stroke();
			ctx.beginPath();
			ctx.moveTo(-2.8, 0.2);
			ctx.lineTo(-0.8, 2.4);
			ctx.lineTo(3, -2.4);
			ctx.lineWidth = 1.8;
			ctx.strokeStyle = "#202020";
			ctx.stroke();
		} else if (kind == "disabled") {
			ctx.fillStyle = "#ffffff";
			ctx.fillRect(-5.5, -5.5, 11, 11);
			ctx.strokeStyle = "#202020";
			ctx.strokeRect(-5.5, -5.5, 11, 11);
			ctx.fillStyle = "#202020";
			ctx.fillRect(-3, -3.5, 2, 7);
			ctx.fillRect(1, -3.5, 2, 7);
		} else {
			ctx.beginPath();
			ctx.arc(0, 0, 5.5, 0, Math.PI * 2);
			ctx.fillStyle = "#b00020";
			ctx.fill();
			ctx.stroke();
			ctx.beginPath();
			ctx.moveTo(-2.5, -2.5);
			ctx.lineTo(2.5, 2.5);
			ctx.moveTo(2.5, -2.5);
			ctx.lineTo(-2.5, 2.5);
			ctx.lineWidth = 1.8;
			ctx.strokeStyle = "#ffffff";
			ctx.stroke();
		}
		ctx.restore();
	}

	// Glyphs are kept by a name of their look, which the symbolizers carry as their graphic;
	// only the legend and the popups need a real image address, made when first asked for.
	// They are painted side by side on a few large canvases: a zoom step brings dozens of new
	// cluster counts, and a canvas of its own for each cost more than drawing them.
	var ATLAS_SIZE = 1024;
	var GLYPH_GAP = 2;
	var atlas = null;

	function atlasPlace(width, height) {
		if (atlas && atlas.x + width > ATLAS_SIZE) {
			atlas.x = 0;
			atlas.y += atlas.row + GLYPH_GAP;
			atlas.row = 0;
		}
		if (!atlas || atlas.y + height > ATLAS_SIZE) {
			var canvas = newCanvas(ATLAS_SIZE, ATLAS_SIZE);
			atlas = {canvas: canvas, context: canvas.getContext("2d"), x: 0, y: 0, row: 0};
		}
		var place = {canvas: atlas.canvas, context: atlas.context, x: atlas.x, y: atlas.y};
		atlas.x += width + GLYPH_GAP;
		atlas.row = Math.max(atlas.row, height);
		return place;
	}

	function glyphEntry(key, width, height, paint) {
		var name = "tramkel-glyph:" + key;
		var entry = glyphCache[name];
		if (!entry) {
			var place = atlasPlace(width, height);
			var ctx = place.context;
			ctx.save();
			ctx.beginPath();
			ctx.rect(place.x, place.y, width, height);
			ctx.clip();
			ctx.translate(place.x, place.y);
			paint(ctx);
			ctx.restore();
			entry = glyphCache[name] = {canvas: place.canvas, x: place.x, y: place.y, name: name,
				width: width, height: height, address: null, url: function () {
					if (!this.address) {
						var own = newCanvas(this.width, this.height);
						own.getContext("2d").drawImage(this.canvas, this.x, this.y, this.width, this.height,
							0, 0, this.width, this.height);
						this.address = own.toDataURL();
					}
					return this.address;
				}};
		}
		return entry;
	}

	// A cache glyph with its badges, and a ring when it is the one whose popup is open.
	function cacheGlyph(kind, state, found, selected) {
		var key = ["cache", kind, state, found, selected].join("|");
		return glyphEntry(key, 34, 34, function (ctx) {
			if (selected) {
				ctx.beginPath();
				ctx.arc(17, 17, 16, 0, Math.PI * 2);
				ctx.fillStyle = "rgba(255, 214, 0, 0.55)";
				ctx.fill();
			}
			ctx.translate(5, 5);
			// Paler when it cannot be found now; the badge says why, in a shape of its own.
			ctx.globalAlpha = state == "archived" ? 0.5 : state == "disabled" ? 0.75 : 1;
			drawShape(ctx, CACHE_GLYPHS[kind] || CACHE_GLYPHS.other, 12);
			ctx.globalAlpha = 1;
			if (found) {
				drawBadge(ctx, "found", 22, 2);
			}
			if (state == "disabled") {
				drawBadge(ctx, "disabled", 22, 22);
			} else if (state == "archived") {
				drawBadge(ctx, "archived", 2, 22);
			}
		});
	}

	function childGlyph(kind, selected) {
		return glyphEntry(["child", kind, selected].join("|"), 22, 22, function (ctx) {
			if (selected) {
				ctx.beginPath();
				ctx.arc(11, 11, 10.5, 0, Math.PI * 2);
				ctx.fillStyle = "rgba(255, 214, 0, 0.55)";
				ctx.fill();
			}
			ctx.translate(3, 3);
			drawShape(ctx, CHILD_GLYPHS[kind] || CHILD_GLYPHS.waypoint, 8);
		});
	}

	function badgeGlyph(kind) {
		return glyphEntry("badge|" + kind, 14, 14, function (ctx) { drawBadge(ctx, kind, 7, 7); });
	}

	// The ring and disc of a cluster, by size and selection, painted once; each count is then
	// only a copy and its number.
	var clusterBacks = {};
	function clusterBack(size, count, selected) {
		var key = size + "|" + selected;
		var back = clusterBacks[key];
		if (!back) {
			back = clusterBacks[key] = newCanvas(size, size);
			var ctx = back.getContext("2d");
			var r = size / 2;
			ctx.beginPath();
			ctx.arc(r, r, r - 1, 0, Math.PI * 2);
			ctx.fillStyle = count < 10 ? "rgba(120, 190, 90, 0.6)" :
				count < 100 ? "rgba(240, 190, 40, 0.6)" : "rgba(235, 120, 40, 0.6)";
			ctx.fill();
			ctx.beginPath();
			ctx.arc(r, r, r - 6, 0, Math.PI * 2);
			ctx.fillStyle = selected ? "#fff3b0" : "#ffffff";
			ctx.fill();
			ctx.lineWidth = 1;
			ctx.strokeStyle = "#404040";
			ctx.stroke();
		}
		return back;
	}

	function clusterGlyph(count, selected) {
		// the size alone tells the colour: both follow the count's number of digits
		var size = count < 10 ? 28 : count < 100 ? 34 : count < 1000 ? 40 : 46;
		return glyphEntry(["cluster", count, selected].join("|"), size, size, function (ctx) {
			var r = size / 2;
			ctx.drawImage(clusterBack(size, count, selected), 0, 0);
			ctx.fillStyle = "#202020";
			ctx.font = "bold " + (count < 1000 ? 12 : 11) + "px Helvetica,Arial,sans-serif";
			ctx.textAlign = "center";
			ctx.textBaseline = "middle";
			ctx.fillText(String(count), r, r + 0.5);
		});
	}

	// The glyph a feature shows, by its look: a cluster, a child or a cache with its state.
	function glyphOf(feature, selected) {
		var t = feature.tramkel;
		if (t.cluster) {
			return clusterGlyph(t.count, selected);
		}
		return t.child ? childGlyph(t.glyph, selected) : cacheGlyph(t.glyph, t.state, t.found, selected);
	}

	// ---- Classes on OpenLayers: defined on the first call, once the library is there ----

	var classes = null;

	function defineClasses() {
		if (classes) {
			return classes;
		}
		classes = {};
		// The library names every feature and geometry by a prefix and a running number, and
		// makes the prefix anew with a regular expression each time: two of them per row were a
		// tenth of reading 50,000 rows. The same names, the prefix made once.
		var prefixes = {};
		OpenLayers.Util.createUniqueID = function (prefix) {
			var start = prefix == null ? "id_" : prefixes[prefix] ||
				(prefixes[prefix] = prefix.replace(OpenLayers.Util.dotless, "_"));
			OpenLayers.Util.lastSeqID += 1;
			return start + OpenLayers.Util.lastSeqID;
		};
		// A cache or child waypoint of the POI file. Its attributes are made from its row when
		// first asked for (by a popup, or once per look by the style's rules), not for every row
		// as it is read: most are never looked at.
		classes.RowFeature = OpenLayers.Class(OpenLayers.Feature.Vector, {
			initialize: function (geometry, row, columns) {
				this.id = OpenLayers.Util.createUniqueID(this.CLASS_NAME + "_");
				this.data = {};
				this.geometry = geometry;
				this.tramkelRow = row;
				this.tramkelColumns = columns;
			},
			CLASS_NAME: "OpenLayers.Feature.Vector"
		});
		Object.defineProperty(classes.RowFeature.prototype, "attributes", {
			configurable: true,
			get: function () {
				var attributes = rowAttributes(this.tramkelRow.split("\t"), this.tramkelColumns);
				attributes.kind = this.tramkel.child ? "child" : "cache";
				this.attributes = attributes;
				return attributes;
			},
			set: function (value) {
				Object.defineProperty(this, "attributes",
					{value: value, writable: true, enumerable: true, configurable: true});
			}
		});
		// The canvas renderer copies each glyph from its canvas at once. The library's own
		// renderer loads an image per feature and per redraw and draws it whenever it arrives.
		classes.Renderer = OpenLayers.Class(OpenLayers.Renderer.Canvas, {
			drawFeature: function (feature, style) {
				var geometry = feature.geometry;
				if (!geometry || geometry.CLASS_NAME != "OpenLayers.Geometry.Point") {
					return OpenLayers.Renderer.Canvas.prototype.drawFeature.apply(this, arguments);
				}
				style = style || feature.style;
				// Symbolizers are shared per look (see the style map), so is their full form.
				var full = style.tramkelFull || (style.tramkelFull = this.applyDefaultSymbolizer(style));
				var extent = this.extent;
				// Glyphs a little outside the view still reach into it.
				var margin = 24 * this.getResolution();
				var rendered = full.display !== "none" &&
					geometry.x >= extent.left - margin && geometry.x <= extent.right + margin &&
					geometry.y >= extent.bottom - margin && geometry.y <= extent.top + margin;
				if (rendered) {
					this.features[feature.id] = [feature, full];
				} else {
					delete this.features[feature.id];
				}
				this.pendingRedraw = true;
				if (!this.locked) {
					this.redraw();
					this.pendingRedraw = false;
				}
				return rendered;
			},
			drawExternalGraphic: function (geometry, style, featureId) {
				var entry = glyphCache[style.externalGraphic];
				if (!entry) {
					return OpenLayers.Renderer.Canvas.prototype.drawExternalGraphic.apply(this, arguments);
				}
				var xy = this.getLocalXY(geometry);
				if (isNaN(xy[0]) || isNaN(xy[1])) {
					return;
				}
				var x = (xy[0] - entry.width / 2) | 0;
				var y = (xy[1] - entry.height / 2) | 0;
				this.canvas.globalAlpha = 1;
				this.canvas.drawImage(entry.canvas, entry.x, entry.y, entry.width, entry.height,
					x, y, entry.width, entry.height);
				if (this.hitDetection) {
					this.setHitContextStyle("fill", featureId);
					this.hitContext.fillRect(x + 4, y + 4, entry.width - 8, entry.height - 8);
				}
			},
			CLASS_NAME: "OpenLayers.Renderer.Canvas"
		});

		// Clusters on a grid of cells: one pass over the caches, where the library's strategy
		// compares every cache with every cluster so far and takes seconds for 50,000. Caches
		// hidden by the filters take no part; children and their lines join from CHILD_ZOOM on.
		classes.Cluster = OpenLayers.Class(OpenLayers.Strategy.Cluster, {
			cluster: function (event) {
				if ((event && !event.zoomChanged) || !this.features || !this.layer.map) {
					return;
				}
				var resolution = this.layer.map.getResolution();
				if (resolution == this.resolution && this.clustersExist()) {
					return;
				}
				this.recluster(true);
			},
			recluster: function (draw) {
				var map = this.layer.map;
				var resolution = map.getResolution();
				var zoom = map.getZoom();
				this.resolution = resolution;
				var cell = clusterCell(zoom) * resolution;
				var withChildren = zoom >= CHILD_ZOOM;
				var lines = [];
				var children = [];
				var cells = new Map();
				var features = this.features;
				for (var i = 0; i < features.length; ++i) {
					var feature = features[i];
					var t = feature.tramkel;
					if (!t.visible) {
						continue;
					}
					if (t.child) {
						if (withChildren) {
							children.push(feature);
							if (t.link) {
								lines.push(t.link);
							}
						}
						continue;
					}
					var g = feature.geometry;
					var gx = Math.floor(g.x / cell);
					var gy = Math.floor(g.y / cell);
					// |gy| stays below 2^22 at every zoom the map has
					var key = gx * 8388608 + gy;
					var place = cells.get(key);
					if (place) {
						place.members.push(feature);
						place.x += g.x;
						place.y += g.y;
					} else {
						cells.set(key, {gx: gx, gy: gy, members: [feature], x: g.x, y: g.y, gone: false});
					}
				}
				// Caches close to each other on both sides of a cell's edge would overlap: a cell
				// takes in a neighbour whose caches lie within a cell's width of its own.
				cells.forEach(function (place) {
					if (place.gone) {
						return;
					}
					for (var dx = -1; dx <= 1; ++dx) {
						for (var dy = -1; dy <= 1; ++dy) {
							var other = (dx || dy) && cells.get((place.gx + dx) * 8388608 + place.gy + dy);
							if (!other || other.gone) {
								continue;
							}
							var n = place.members.length;
							var o = other.members.length;
							if (Math.abs(place.x / n - other.x / o) < cell &&
								Math.abs(place.y / n - other.y / o) < cell) {
								other.gone = true;
								place.members = place.members.concat(other.members);
								place.x += other.x;
								place.y += other.y;
							}
						}
					}
				});
				var clusters = [];
				cells.forEach(function (place) {
					var members = place.members;
					if (place.gone) {
						return;
					}
					if (members.length == 1) {
						clusters.push(members[0]);
						return;
					}
					var cluster = new OpenLayers.Feature.Vector(new OpenLayers.Geometry.Point(
						place.x / members.length, place.y / members.length),
						{count: members.length, kind: "cluster"});
					cluster.cluster = members;
					cluster.tramkel = {cluster: true, count: members.length, key: "cluster|" +
						members.length};
					clusters.push(cluster);
				});
				// Lines below their glyphs, children below the caches.
				var shown = lines.concat(children, clusters);
				var layer = this.layer;
				this.clustering = true;
				layer.removeAllFeatures({silent: true});
				// What the layer's addFeatures does for features added without events, without its
				// checks per feature: a fifth of a zoom step for 5,000 glyphs.
				for (var s = 0; s < shown.length; ++s) {
					shown[s].layer = layer;
					shown[s].renderIntent = "default";
				}
				layer.features = shown.slice();
				this.clustering = false;
				this.clusters = shown;
				if (this.onClustered) {
					this.onClustered(shown);
				}
				if (draw && layer.drawn) {
					var renderer = layer.renderer;
					for (var d = 0; d < shown.length; ++d) {
						renderer.locked = d != shown.length - 1;
						layer.drawFeature(shown[d]);
					}
					renderer.locked = false;
				}
			},
			CLASS_NAME: "OpenLayers.Strategy.Cluster"
		});
		return classes;
	}

	// ---- Reading the rows ----

	function ratingOf(text) {
		var value = parseFloat(given(text).replace(",", "."));
		return isNaN(value) ? null : value;
	}

	// Joins children to their caches: by the parent column where it names a cache here, else by
	// the child's code after its two-letter prefix against the caches' codes with or without
	// theirs.
	function prepare(features) {
		var byCode = new Map();
		var byTail = new Map();
		var caches = [];
		var children = [];
		for (var i = 0; i < features.length; ++i) {
			var feature = features[i];
			if (feature.tramkel.child) {
				children.push(feature);
				continue;
			}
			caches.push(feature);
			var upper = feature.tramkel.code.toUpperCase();
			if (upper && !byCode.has(upper)) {
				byCode.set(upper, feature);
			}
		}
		// Codes without their prefix only serve children: a file without any needs none.
		for (var k = 0; children.length && k < caches.length; ++k) {
			var code = caches[k].tramkel.code.toUpperCase();
			if (code.length > 2 && !byTail.has(code.substring(2))) {
				byTail.set(code.substring(2), caches[k]);
			}
		}
		for (var c = 0; c < children.length; ++c) {
			var child = children[c];
			var named = child.tramkel.parentCode.toUpperCase();
			var own = child.tramkel.code.toUpperCase().substring(2);
			var parent = (named && byCode.get(named)) || (own && byCode.get(own)) ||
				(own && byTail.get(own)) || null;
			child.tramkel.parent = parent;
			if (parent) {
				var line = new OpenLayers.Feature.Vector(new OpenLayers.Geometry.LineString([
					child.geometry.clone(), parent.geometry.clone()]), {kind: "line"});
				line.tramkel = {line: true, key: "line"};
				child.tramkel.link = line;
			}
		}
		return {caches: caches, children: children, all: features, byCode: byCode};
	}

	// The attributes of a row's fields, as the library's text format makes them: every non-empty
	// field under its column's name but the columns that place it ("lat", "lon" or "point").
	function rowAttributes(fields, columns) {
		var attributes = {};
		for (var i = 0; i < fields.length; ++i) {
			var column = columns[i];
			if (fields[i] && column != "lat" && column != "lon" && column != "point") {
				attributes[column] = fields[i];
			}
		}
		return attributes;
	}

	// Where each column stands, when a row's fields can be taken by their place: every column
	// named once, and no "point" (where the text format lets the later of "point" and
	// "lat"/"lon" win); null else.
	function columnPlaces(columns) {
		var places = Object.create(null);
		for (var i = 0; i < columns.length; ++i) {
			if (columns[i] in places || columns[i] == "point") {
				return null;
			}
			places[columns[i]] = i;
		}
		return places;
	}

	// A field taken by its column's place; an empty one counts as none, as in the text format.
	function fieldAt(fields, place) {
		return place === undefined ? undefined : fields[place] || undefined;
	}

	// A row's field by its column's name: from its attributes where they were made, else by its
	// place.
	function fieldOf(name, fields, places, attributes) {
		return attributes ? attributes[name] : fieldAt(fields, places[name]);
	}

	// Reads rows as the library's text format takes them: each line trimmed, "#" starts a
	// comment, the first other line names the columns, a last line without a line end is left
	// out; in a row the columns "lat" and "lon" (or "point", "lat,lon") place it, every other
	// non-empty field is an attribute under its column's name, and a row that places nothing is
	// no feature. The library's own reader copies every chunk, trims each line with two regular
	// expressions and copies each row's attributes once more; this one takes only what the map
	// needs of every row, and a row's attributes only when they are asked for. The text may come
	// in pieces: `read` takes the whole lines of a piece and says where they end.
	function RowReader(from, to) {
		this.from = from;
		this.to = to;
		this.columns = null;
		this.places = null;
		this.features = [];
		// one place for every row: the projection turns it in place
		this.xy = {x: 0, y: 0};
	}

	RowReader.prototype.addRow = function (line) {
		var fields = line.split("\t");
		var xy = this.xy;
		xy.x = xy.y = 0;
		var placed = false;
		var p = this.places;
		var a = null;
		if (p) {
			var lat = fieldAt(fields, p.lat);
			var lon = fieldAt(fields, p.lon);
			placed = lat !== undefined || lon !== undefined;
			xy.y = lat === undefined ? 0 : parseFloat(lat);
			xy.x = lon === undefined ? 0 : parseFloat(lon);
		} else {
			// the later of "point" and "lat"/"lon" wins, field by field
			for (var i = 0; i < fields.length; ++i) {
				var value = fields[i];
				var column = this.columns[i];
				if (value && column == "lat") {
					xy.y = parseFloat(value);
					placed = true;
				} else if (value && column == "lon") {
					xy.x = parseFloat(value);
					placed = true;
				} else if (value && column == "point") {
					var both = value.split(",");
					xy.y = parseFloat(both[0]);
					xy.x = parseFloat(both[1]);
					placed = true;
				}
			}
			a = rowAttributes(fields, this.columns);
		}
		if (!placed) {
			return;
		}
		var at = OpenLayers.Projection.transform(xy, this.from, this.to);
		var feature = new classes.RowFeature(new OpenLayers.Geometry.Point(at.x, at.y), line,
			this.columns);
		var glyph = String(fieldOf("glyph", fields, p, a) || "").toLowerCase();
		var child = CHILDREN.indexOf(glyph) >= 0;
		if (!child && CLASSES.indexOf(glyph) < 0) {
			glyph = "other";
		}
		var status = fieldOf("status", fields, p, a);
		var state = STATES.indexOf(status) >= 0 ? status : "available";
		var found = fieldOf("found", fields, p, a) == "yes";
		// What the map needs of every row, once, as it is read.
		feature.tramkel = {
			child: child, glyph: glyph, state: state, found: found, visible: true,
			code: given(fieldOf("code", fields, p, a)),
			name: given(fieldOf("name", fields, p, a)),
			difficulty: ratingOf(fieldOf("difficulty", fields, p, a)),
			terrain: ratingOf(fieldOf("terrain", fields, p, a)),
			size: given(fieldOf("size", fields, p, a)).toLowerCase(),
			parentCode: child ? given(fieldOf("parent", fields, p, a)) : "",
			key: child ? "child|" + glyph : "cache|" + glyph + "|" + state + "|" + found
		};
		if (a) {
			a.kind = child ? "child" : "cache";
			feature.attributes = a;
		}
		this.features.push(feature);
	};

	// Reads whole lines of `text` from `at` on until `stopAt` (a time) has passed; returns where
	// the lines read end.
	RowReader.prototype.read = function (text, at, stopAt) {
		for (var n = 1; ; ++n) {
			var end = text.indexOf("\n", at);
			if (end < 0) {
				return at;
			}
			var line = text.substring(at, end).trim();
			at = end + 1;
			if (line.charAt(0) == "#") {
				continue;
			}
			if (!this.columns) {
				this.columns = line.split("\t");
				this.places = columnPlaces(this.columns);
				continue;
			}
			this.addRow(line);
			if (n % 512 == 0 && Date.now() > stopAt) {
				return at;
			}
		}
	};

	// Reads all rows of a text that is there already, a few tens of milliseconds at a time, so
	// that the page keeps answering in between.
	var STEP_MS = 40;
	function readRows(text, from, to, done) {
		var reader = new RowReader(from, to);
		var at = 0;
		function step() {
			var next = reader.read(text, at, Date.now() + STEP_MS);
			if (next > at && text.indexOf("\n", next) >= 0) {
				at = next;
				window.setTimeout(step, 0);
			} else {
				text = null;
				done(reader.features);
			}
		}
		// Even the first step waits: the page sets its view right after the map is made.
		window.setTimeout(step, 0);
	}

	// The charset a response names, as the browser's own request would decode it; UTF-8 else.
	function decoderFor(contentType) {
		var named = /;\s*charset\s*=\s*"?([^";\s]+)/i.exec(contentType || "");
		try {
			return new TextDecoder(named ? named[1] : "utf-8");
		} catch (e) {
			return new TextDecoder("utf-8");
		}
	}

	// Reads the rows of a web address while they arrive, piece by piece: by the time the last
	// byte is in, nearly all rows are features already. `done` gets the features, or null when
	// the file could not be had (an empty answer counts as none: a file has its header row).
	// `request`, where the page's head asked for the file already, is that answer to come.
	function streamRows(address, request, from, to, done) {
		var reader = new RowReader(from, to);
		var decoder = null;
		var rest = "";
		var received = false;
		var finished = false;
		// Outside the chain of promises, so that a fault in showing the rows is the page's error
		// and not taken for a file that could not be had; yet before the browser paints a frame
		// in between, which costs a few tens of milliseconds on a slow machine.
		var later = window.queueMicrotask || function (task) { window.setTimeout(task, 0); };
		var finish = function (features) {
			if (!finished) {
				finished = true;
				later(function () { done(features); });
			}
		};
		(request || window.fetch(address)).then(function (response) {
			if (!response.ok || !response.body) {
				finish(null);
				return null;
			}
			decoder = decoderFor(response.headers.get("Content-Type"));
			var stream = response.body.getReader();
			var next = function (piece) {
				if (piece.done) {
					// a last line without a line end stays out, as the text format leaves it
					rest += decoder.decode();
					finish(received || rest ? reader.features : null);
					return null;
				}
				var text = rest + decoder.decode(piece.value, {stream: true});
				received = received || text.length > 0;
				var at = 0;
				// A large piece, as from a cache, still gives the page its turns.
				var more = function () {
					at = reader.read(text, at, Date.now() + STEP_MS);
					if (text.indexOf("\n", at) >= 0) {
						return new Promise(function (resolve) { window.setTimeout(resolve, 0); }).then(more);
					}
					rest = text.substring(at);
					return stream.read().then(next);
				};
				return more();
			};
			return stream.read().then(next);
		}).catch(function () {
			finish(null);
		});
	}

	// Asks for the POI file, unless the page's head did (`request`), and reads its rows; `done`
	// gets the features, or null when the file could not be had. Over HTTP the rows are read as
	// they arrive; from disk, where a browser lets a page read a file beside it at all, only its
	// own request does, with a status of 0.
	function requestRows(address, request, from, to, done) {
		if (request || (window.fetch && window.TextDecoder && window.ReadableStream &&
			/^https?:$/.test(window.location.protocol))) {
			streamRows(address, request, from, to, done);
			return;
		}
		var asked = new XMLHttpRequest();
		asked.onload = function () {
			// A file always has its header row; an empty answer is a refusal too.
			var ok = (asked.status == 0 || (asked.status >= 200 && asked.status < 300)) &&
				asked.responseText;
			if (ok) {
				readRows(asked.responseText, from, to, done);
			} else {
				done(null);
			}
		};
		asked.onerror = function () { done(null); };
		asked.open("GET", address);
		asked.send();
	}

	// ---- The page's pieces of markup, all built as elements ----

	function element(tag, className, text) {
		var node = document.createElement(tag);
		if (className) {
			node.className = className;
		}
		if (text !== undefined && text !== null) {
			node.textContent = text;
		}
		return node;
	}

	var STYLE_SHEET = [
		".tramkelPanel{position:absolute;top:8px;left:56px;z-index:1100;max-width:calc(100% - 120px);",
		"font:13px Helvetica,Arial,sans-serif;color:#202020}",
		".tramkelBar{display:flex;gap:4px;flex-wrap:wrap}",
		".tramkelBar input{width:12em;font-size:16px;padding:3px 6px;border:1px solid #888;border-radius:4px}",
		".tramkelBar button,.tramkelBody button{font-size:14px;padding:3px 8px;border:1px solid #888;",
		"border-radius:4px;background:#fff;cursor:pointer}",
		".tramkelMessage{background:rgba(255,255,255,.9);padding:2px 6px;border-radius:4px;margin-top:4px}",
		".tramkelMessage:empty{display:none}",
		".tramkelBody{background:rgba(255,255,255,.95);border:1px solid #888;border-radius:6px;",
		"padding:6px 10px;margin-top:4px;max-height:calc(100vh - 90px);overflow:auto;",
		"-webkit-overflow-scrolling:touch}",
		".tramkelBody h3{font-size:13px;margin:8px 0 3px}",
		".tramkelBody label{display:flex;align-items:center;gap:6px;min-height:24px;cursor:pointer}",
		".tramkelBody img{flex:none}",
		".tramkelBody select{font-size:14px}",
		".tramkelRange{display:flex;align-items:center;gap:4px;min-height:26px}",
		".tramkelCount{margin-top:6px;font-style:italic}",
		".tramkelPopup{font:13px Helvetica,Arial,sans-serif;color:#202020;padding:2px 4px}",
		".tramkelPopup h2{font-size:15px;margin:2px 18px 4px 0}",
		".tramkelPopup .tramkelCode{font-weight:bold;color:#555}",
		".tramkelPopup table{border-collapse:collapse;margin:4px 0}",
		".tramkelPopup th{text-align:left;font-weight:normal;color:#555;padding:1px 8px 1px 0;vertical-align:top}",
		".tramkelPopup td{padding:1px 0}",
		".tramkelPopup p{margin:4px 0}",
		".tramkelPopup ul{margin:4px 0;padding-left:18px}",
		".tramkelPopup button{font-size:13px;padding:2px 6px;cursor:pointer}",
		".tramkelPopup .tramkelLink{background:none;border:none;color:#1d5fc4;text-decoration:underline;",
		"padding:0;font-size:13px;text-align:left}",
		"@media (max-width:600px){.tramkelPanel{left:8px;top:auto;bottom:44px;max-width:calc(100% - 16px)}",
		".tramkelBody{max-height:55vh}}"
	].join("");

	function addPageSettings() {
		// A phone shows the page at its own width, not as a shrunken desktop page.
		if (!document.querySelector("meta[name=viewport]")) {
			var meta = document.createElement("meta");
			meta.name = "viewport";
			meta.content = "width=device-width, initial-scale=1";
			document.head.appendChild(meta);
		}
		var style = document.createElement("style");
		style.textContent = STYLE_SHEET;
		document.head.appendChild(style);
	}

	function formatDate(iso, language) {
		var m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(iso);
		if (!m) {
			return iso;
		}
		return language == "de" ? m[3] + "." + m[2] + "." + m[1] : m[2] + "/" + m[3] + "/" + m[1];
	}

	function sizeName(size, texts) {
		return texts.sizes[size] || size.charAt(0).toUpperCase() + size.substring(1);
	}

	function isWebAddress(text) {
		return /^https?:\/\/[^\s]+$/i.test(text);
	}

	// ---- The map ----

	function tramkelDetailedMap(map, options) {
		var c = defineClasses();
		// The POI file is asked for first, where the page's head has not asked already: it
		// travels while the layers and the panel are made. Its rows come in later tasks, after
		// the page has set its view, and `rowsArrived` (below) shows them.
		var rowsArrived = null;
		// A single page hands over its carried rows as such an answer, without an address.
		if (!options.rows && (options.poi || options.request)) {
			requestRows(options.poi, options.request || null, map.displayProjection,
				map.getProjectionObject(), function (features) {
					rowsArrived(features);
				});
		}
		var language = options.language == "de" ? "de" : "en";
		var texts = TEXTS[language];
		addPageSettings();

		var data = prepare([]);
		// What the address asked for when the page opened, before the page's own moves rewrite it.
		var openingView = readAddress();
		var popup = null;
		var openFeature = null;

		// Symbolizers by look: the rules pick the kind, the context the glyph. Evaluating them
		// once per look instead of once per feature and redraw keeps pans cheap.
		function styleFor(selected) {
			var context = {
				graphic: function (feature) { return glyphOf(feature, selected).name; },
				width: function (feature) { return glyphOf(feature, selected).width; },
				height: function (feature) { return glyphOf(feature, selected).height; }
			};
			var glyph = {externalGraphic: "${graphic}", graphicWidth: "${width}",
				graphicHeight: "${height}", cursor: "pointer"};
			var kind = function (value) {
				return new OpenLayers.Filter.Comparison({type: "==", property: "kind", value: value});
			};
			return new OpenLayers.Style({}, {context: context, rules: [
				new OpenLayers.Rule({filter: kind("cluster"), symbolizer: glyph}),
				new OpenLayers.Rule({filter: kind("cache"), symbolizer: glyph}),
				new OpenLayers.Rule({filter: kind("child"), symbolizer: glyph}),
				new OpenLayers.Rule({filter: kind("line"), symbolizer: {strokeColor: "#303030",
					strokeOpacity: 0.7, strokeWidth: 1.5}})
			]});
		}
		var styleMap = new OpenLayers.StyleMap({"default": styleFor(false), "select": styleFor(true)});
		var createSymbolizer = styleMap.createSymbolizer;
		var symbolizers = {};
		styleMap.createSymbolizer = function (feature, intent) {
			var t = feature.tramkel;
			var selected = intent == "select";
			// as the library's own does: a redraw after a move draws the feature as last asked
			feature.renderIntent = selected ? "select" : "default";
			var known = selected ? t.selectStyle : t.defaultStyle;
			if (known) {
				return known;
			}
			var key = (intent || "default") + "|" + t.key;
			var style = symbolizers[key] || (symbolizers[key] = createSymbolizer.call(this, feature, intent));
			if (selected) {
				t.selectStyle = style;
			} else if (!intent || intent == "default") {
				t.defaultStyle = style;
			}
			return style;
		};

		var strategy = new c.Cluster();
		var layer = new OpenLayers.Layer.Vector(options.title, {
			// the library's canvas renderer, with the glyphs copied from their canvases
			renderers: [c.Renderer],
			rendererOptions: {hitDetection: true},
			strategies: [strategy],
			styleMap: styleMap,
			displayInLayerSwitcher: true
		});
		// The canvas redraws every feature after each move anyway, so the layer's list of
		// features left undrawn only costs time: with tens of thousands it is most of a zoom.
		layer.drawFeature = function (feature, style) {
			if (!this.drawn) {
				return;
			}
			if (typeof style != "object") {
				style = feature.style || this.styleMap.createSymbolizer(feature, style || feature.renderIntent);
			}
			this.renderer.drawFeature(feature, style);
		};

		// Re-clustering before the layer draws at a new zoom saves drawing the old clusters once.
		layer.moveTo = function (bounds, zoomChanged, dragging) {
			if ((zoomChanged || !this.drawn) && strategy.features &&
				map.getResolution() != strategy.resolution) {
				strategy.recluster(false);
			}
			OpenLayers.Layer.Vector.prototype.moveTo.apply(this, arguments);
		};

		var trackLayer = new OpenLayers.Layer.Vector(texts.track + " / " + texts.route, {
			renderers: ["Canvas"],
			rendererOptions: {hitDetection: false},
			displayInLayerSwitcher: false,
			styleMap: new OpenLayers.StyleMap({"default": new OpenLayers.Style({
				strokeColor: "${colour}", strokeWidth: 4, strokeOpacity: 0.75,
				label: "${label}", fontSize: "12px", fontWeight: "bold", fontColor: "#202020",
				labelOutlineColor: "#ffffff", labelOutlineWidth: 3, pointRadius: 0,
				labelAlign: "cm", fill: false, stroke: "${stroke}"
			}, {context: {
				colour: function (f) { return f.attributes.route ? "#1565c0" : "#d81b60"; },
				label: function (f) { return f.attributes.label || ""; },
				stroke: function (f) { return !f.attributes.label; }
			}})})
		});
		map.addLayer(trackLayer);
		map.addLayer(layer);
		var tracksBounds = addTracks(trackLayer, options.tracks || [], map);

		// ---- Selection and popups ----

		var select = new OpenLayers.Control.SelectFeature(layer, {
			toggle: true,
			clickout: true,
			onSelect: function (feature) {
				var t = feature.tramkel;
				if (!t || t.line) {
					select.unselect(feature);
					return;
				}
				if (t.cluster) {
					select.unselect(feature);
					openCluster(feature);
					return;
				}
				openPopup(feature);
			},
			onUnselect: function (feature) {
				if (feature == openFeature) {
					closePopup();
				}
			}
		});
		map.addControl(select);
		select.activate();
		// A drag that starts on a glyph still moves the map: where glyphs lie close, as on a
		// phone's small screen, a finger would otherwise find no place to pan from.
		select.handlers.feature.stopDown = false;

		strategy.onClustered = function (shown) {
			if (openFeature && shown.indexOf(openFeature) >= 0) {
				openFeature.renderIntent = "select";
				layer.selectedFeatures.push(openFeature);
			}
		};

		// A click on a cluster zooms in until its caches part; where they stand on one spot even
		// at the closest zoom, a list of them opens instead.
		function openCluster(cluster) {
			var bounds = new OpenLayers.Bounds();
			for (var i = 0; i < cluster.cluster.length; ++i) {
				bounds.extend(cluster.cluster[i].geometry);
			}
			var zoom = Math.min(map.getZoomForExtent(bounds), map.getNumZoomLevels() - 1);
			zoom = Math.max(zoom, map.getZoom() + 1);
			if (map.getZoom() < map.getNumZoomLevels() - 1 && bounds.getWidth() + bounds.getHeight() > 0) {
				map.setCenter(bounds.getCenterLonLat(), Math.min(zoom, map.getNumZoomLevels() - 1));
				return;
			}
			var content = element("div", "tramkelPopup");
			content.appendChild(element("h2", null, texts.here));
			var list = element("ul");
			cluster.cluster.forEach(function (member) {
				var item = element("li");
				var button = element("button", "tramkelLink", member.tramkel.code + " " + member.tramkel.name);
				button.type = "button";
				button.onclick = function () { openPopup(member); };
				item.appendChild(button);
				list.appendChild(item);
			});
			content.appendChild(list);
			showPopup(cluster.geometry, content, null);
		}

		function row(table, label, value) {
			if (!value) {
				return;
			}
			var tr = element("tr");
			tr.appendChild(element("th", null, label));
			tr.appendChild(element("td", null, value));
			table.appendChild(tr);
		}

		function popupContent(feature) {
			var t = feature.tramkel;
			var a = feature.attributes;
			var content = element("div", "tramkelPopup");
			content.setAttribute("data-code", t.code);
			var head = element("div");
			var glyph = glyphOf(feature, false);
			var image = element("img");
			image.src = glyph.url();
			image.width = glyph.width / 1.4;
			image.height = glyph.height / 1.4;
			image.alt = "";
			image.style.verticalAlign = "middle";
			head.appendChild(image);
			head.appendChild(element("span", "tramkelCode", t.code));
			content.appendChild(head);
			var heading = element("h2");
			var url = given(a.url);
			if (isWebAddress(url)) {
				var link = element("a", null, t.name || t.code);
				link.href = url;
				link.target = "_blank";
				link.rel = "noopener noreferrer";
				heading.appendChild(link);
			} else {
				heading.textContent = t.name || t.code;
			}
			content.appendChild(heading);
			var table = element("table");
			row(table, texts.type, given(a.type) ||
				(t.child ? texts.children[t.glyph] : texts.classes[t.glyph]));
			if (!t.child) {
				var d = given(a.difficulty);
				var tr = given(a.terrain);
				row(table, texts.dt, d || tr ? (d || "?") + " / " + (tr || "?") : "");
				row(table, texts.size, t.size ? sizeName(t.size, texts) : "");
				row(table, texts.owner, given(a.owner));
				var state = [texts.status[t.state]];
				state.push(t.found ? texts.found : texts.notFound);
				row(table, texts.statusLabel, state.join(", "));
			}
			content.appendChild(table);
			if (t.child && t.parent) {
				var parentLine = element("p", null, texts.parent + ": ");
				var parentButton = element("button", "tramkelLink",
					t.parent.tramkel.code + " " + t.parent.tramkel.name);
				parentButton.type = "button";
				parentButton.onclick = function () { openPopup(t.parent); };
				parentLine.appendChild(parentButton);
				content.appendChild(parentLine);
			}
			var dates = given(a.dates).split(" ").filter(function (d) { return d; });
			if (dates.length) {
				content.appendChild(element("p", "tramkelFound", texts.foundOn + dates.map(function (d) {
					return formatDate(d, language);
				}).join(", ")));
			}
			var short = given(a.short);
			if (short) {
				content.appendChild(element("p", "tramkelShort", short));
			}
			var hint = given(a.hint);
			if (hint) {
				var hintText = element("p", "tramkelHint", hint);
				hintText.hidden = true;
				var hintButton = element("button", "tramkelHintButton", texts.hint);
				hintButton.type = "button";
				hintButton.onclick = function () {
					hintText.hidden = false;
					hintButton.hidden = true;
					fitPopup();
				};
				content.appendChild(hintButton);
				content.appendChild(hintText);
			}
			return content;
		}

		function fitPopup() {
			if (!popup) {
				return;
			}
			var size = map.getSize();
			var node = popup.contentDiv.firstChild;
			var width = Math.min(300, size.w - 40);
			node.style.width = (width - 16) + "px";
			var height = Math.min(node.offsetHeight + 16, Math.max(120, size.h - 80));
			popup.setSize(new OpenLayers.Size(width, height));
			popup.panIntoView();
		}

		function showPopup(geometry, content, feature) {
			closePopup();
			openFeature = feature;
			popup = new OpenLayers.Popup.Anchored("tramkelPopup",
				new OpenLayers.LonLat(geometry.x, geometry.y), new OpenLayers.Size(280, 120), "",
				{size: new OpenLayers.Size(0, 0), offset: new OpenLayers.Pixel(-8, -8)}, true,
				function () { closePopup(true); });
			popup.autoSize = false;
			popup.panMapIfOutOfView = true;
			popup.contentDiv.style.overflow = "auto";
			popup.setBorder("1px solid #808080");
			map.addPopup(popup);
			popup.contentDiv.appendChild(content);
			fitPopup();
			writeAddress();
		}

		function openPopup(feature) {
			if (popup && openFeature == feature) {
				return;
			}
			select.unselectAll({except: feature});
			showPopup(feature.geometry, popupContent(feature), feature);
			if (layer.getFeatureById(feature.id) && layer.selectedFeatures.indexOf(feature) < 0) {
				layer.selectedFeatures.push(feature);
				feature.renderIntent = "select";
				layer.drawFeature(feature);
			}
		}

		function closePopup(unselect) {
			if (popup) {
				map.removePopup(popup);
				popup.destroy();
				popup = null;
			}
			var was = openFeature;
			openFeature = null;
			if (unselect && was) {
				select.unselectAll();
			}
			writeAddress();
		}

		// ---- The address: view and open cache, so that a link reopens both ----

		function writeAddress() {
			if (!map.getCenter() || reading) {
				return;
			}
			var centre = map.getCenter().clone().transform(map.getProjectionObject(), map.displayProjection);
			var hash = "#zoom=" + map.getZoom() + "&lat=" + centre.lat.toFixed(5) + "&lon=" +
				centre.lon.toFixed(5);
			if (openFeature && openFeature.tramkel.code) {
				hash += "&cache=" + encodeURIComponent(openFeature.tramkel.code);
			}
			if (window.location.hash != hash && window.history && window.history.replaceState) {
				try {
					window.history.replaceState(null, "", hash);
				} catch (e) {
					// a page where the address cannot change keeps working without it
				}
			}
		}

		function readAddress() {
			var view = {};
			String(window.location.hash || "").replace(/^#/, "").split("&").forEach(function (part) {
				var equals = part.indexOf("=");
				if (equals > 0) {
					try {
						view[part.substring(0, equals)] = decodeURIComponent(part.substring(equals + 1));
					} catch (e) {
						// a broken part of the address is left out
					}
				}
			});
			var zoom = parseInt(view.zoom, 10);
			var lat = parseFloat(view.lat);
			var lon = parseFloat(view.lon);
			var result = {cache: view.cache || null};
			if (!isNaN(zoom) && !isNaN(lat) && !isNaN(lon) && Math.abs(lat) <= 85.06 && Math.abs(lon) <= 180) {
				result.zoom = Math.max(0, Math.min(zoom, map.getNumZoomLevels() - 1));
				result.centre = new OpenLayers.LonLat(lon, lat).transform(map.displayProjection,
					map.getProjectionObject());
			}
			return result;
		}

		var reading = false;
		function applyAddress(view) {
			reading = true;
			try {
				if (view.centre) {
					map.setCenter(view.centre, view.zoom);
				}
				if (view.cache) {
					var feature = findByCode(view.cache);
					if (feature) {
						if (!view.centre) {
							map.setCenter(new OpenLayers.LonLat(feature.geometry.x, feature.geometry.y),
								Math.max(map.getZoom(), 16));
						}
						reading = false;
						openPopup(feature);
					}
				}
			} finally {
				reading = false;
			}
			writeAddress();
		}

		function findByCode(code) {
			var upper = String(code).toUpperCase();
			if (data.byCode.has(upper)) {
				return data.byCode.get(upper);
			}
			for (var i = 0; i < data.all.length; ++i) {
				if (data.all[i].tramkel.code.toUpperCase() == upper) {
					return data.all[i];
				}
			}
			return null;
		}

		// The address follows the view once the map rests, not within each step: writing it took
		// up to a third of a zoom step, and browsers limit how often a page may change it.
		var addressTimer = null;
		map.events.register("moveend", null, function () {
			window.clearTimeout(addressTimer);
			addressTimer = window.setTimeout(writeAddress, 250);
		});
		window.addEventListener("hashchange", function () {
			var view = readAddress();
			if (view.centre || view.cache) {
				applyAddress(view);
			}
		});

		// ---- Legend, filters and search ----

		var panel = buildPanel();

		function checkbox(label, image, checked, onchange) {
			var item = element("label");
			var box = element("input");
			box.type = "checkbox";
			box.checked = checked;
			box.onchange = onchange;
			item.appendChild(box);
			if (image) {
				var img = element("img");
				img.src = image.url();
				img.width = image.width;
				img.height = image.height;
				img.alt = "";
				item.appendChild(img);
			}
			item.appendChild(element("span", null, label));
			return {item: item, box: box};
		}

		var filters = {classes: {}, children: true, states: {}, found: true, notFound: true,
			difficulty: [1, 5], terrain: [1, 5], sizes: {}};
		CLASSES.forEach(function (k) { filters.classes[k] = true; });
		STATES.forEach(function (k) { filters.states[k] = true; });

		function passes(t) {
			if (t.child) {
				return filters.children && (!t.parent || passes(t.parent.tramkel));
			}
			if (!filters.classes[t.glyph] || !filters.states[t.state]) {
				return false;
			}
			if (t.found ? !filters.found : !filters.notFound) {
				return false;
			}
			var ranges = [[filters.difficulty, t.difficulty], [filters.terrain, t.terrain]];
			for (var r = 0; r < ranges.length; ++r) {
				var range = ranges[r][0];
				var value = ranges[r][1];
				if (range[0] > 1 || range[1] < 5) {
					if (value === null || value < range[0] || value > range[1]) {
						return false;
					}
				}
			}
			return filters.sizes[t.size] !== false;
		}

		function applyFilters() {
			var shown = 0;
			for (var i = 0; i < data.all.length; ++i) {
				var t = data.all[i].tramkel;
				t.visible = passes(t);
				if (t.visible && !t.child) {
					++shown;
				}
			}
			panel.count.textContent = texts.shown(shown, data.caches.length);
			if (strategy.features && layer.map) {
				strategy.recluster(true);
			}
		}

		function rangeControl(label, range) {
			var box = element("div", "tramkelRange");
			box.appendChild(element("span", null, label + ":"));
			var selects = [0, 1].map(function (end) {
				var choice = element("select");
				choice.setAttribute("aria-label", label + " " + (end ? texts.to : texts.from));
				RATINGS.forEach(function (r) {
					var option = element("option", null, r);
					option.value = r;
					choice.appendChild(option);
				});
				choice.value = String(range[end]);
				choice.onchange = function () {
					range[end] = parseFloat(choice.value);
					if (range[0] > range[1]) {
						range[1 - end] = range[end];
						selects[1 - end].value = choice.value;
					}
					applyFilters();
				};
				return choice;
			});
			box.appendChild(selects[0]);
			box.appendChild(element("span", null, "\u2013"));
			box.appendChild(selects[1]);
			return {node: box, selects: selects};
		}

		function buildPanel() {
			var root = element("div", "tramkelPanel");
			var bar = element("form", "tramkelBar");
			bar.setAttribute("role", "search");
			var input = element("input");
			input.type = "search";
			input.placeholder = texts.search;
			input.setAttribute("aria-label", texts.search);
			var go = element("button", null, texts.searchButton);
			go.type = "submit";
			var toggle = element("button", "tramkelToggle", texts.legend);
			toggle.type = "button";
			toggle.setAttribute("aria-expanded", "false");
			bar.appendChild(input);
			bar.appendChild(go);
			bar.appendChild(toggle);
			root.appendChild(bar);
			var message = element("div", "tramkelMessage");
			message.setAttribute("role", "status");
			root.appendChild(message);
			var body = element("div", "tramkelBody");
			body.hidden = true;
			root.appendChild(body);
			toggle.onclick = function () {
				body.hidden = !body.hidden;
				toggle.setAttribute("aria-expanded", String(!body.hidden));
			};
			bar.onsubmit = function (event) {
				event.preventDefault();
				search(input.value);
			};
			// The panel lies over the map: its clicks, drags and wheel turns are its own.
			["mousedown", "touchstart", "dblclick", "wheel", "click"].forEach(function (name) {
				root.addEventListener(name, function (event) { event.stopPropagation(); });
			});
			(map.div.parentNode || document.body).appendChild(root);
			return {root: root, body: body, input: input, message: message, toggle: toggle,
				count: element("div", "tramkelCount"), boxes: {}};
		}

		function fillPanel() {
			var body = panel.body;
			body.textContent = "";
			var boxes = panel.boxes = {classes: {}, states: {}, sizes: {}};
			body.appendChild(element("h3", null, texts.types));
			CLASSES.forEach(function (k) {
				var box = checkbox(texts.classes[k], cacheGlyph(k, "available", false, false), filters.classes[k],
					function () { filters.classes[k] = box.box.checked; applyFilters(); });
				box.item.setAttribute("data-filter", "class:" + k);
				boxes.classes[k] = box.box;
				body.appendChild(box.item);
			});
			body.appendChild(element("h3", null, texts.childrenHeading));
			var children = checkbox(texts.childrenHeading, null, filters.children,
				function () { filters.children = children.box.checked; applyFilters(); });
			children.item.setAttribute("data-filter", "children");
			boxes.children = children.box;
			body.appendChild(children.item);
			var legend = element("div", "tramkelChildLegend");
			CHILDREN.forEach(function (k) {
				var item = element("label");
				var img = element("img");
				var glyph = childGlyph(k, false);
				img.src = glyph.url();
				img.width = glyph.width;
				img.height = glyph.height;
				img.alt = "";
				item.appendChild(img);
				item.appendChild(element("span", null, texts.children[k]));
				item.setAttribute("data-legend", "child:" + k);
				legend.appendChild(item);
			});
			body.appendChild(legend);
			body.appendChild(element("h3", null, texts.state));
			var badges = {available: null, disabled: badgeGlyph("disabled"), archived: badgeGlyph("archived")};
			STATES.forEach(function (k) {
				var box = checkbox(texts.status[k], badges[k], filters.states[k],
					function () { filters.states[k] = box.box.checked; applyFilters(); });
				box.item.setAttribute("data-filter", "state:" + k);
				boxes.states[k] = box.box;
				body.appendChild(box.item);
			});
			var found = checkbox(texts.found, badgeGlyph("found"), filters.found,
				function () { filters.found = found.box.checked; applyFilters(); });
			found.item.setAttribute("data-filter", "found");
			boxes.found = found.box;
			body.appendChild(found.item);
			var notFound = checkbox(texts.notFound, null, filters.notFound,
				function () { filters.notFound = notFound.box.checked; applyFilters(); });
			notFound.item.setAttribute("data-filter", "notfound");
			boxes.notFound = notFound.box;
			body.appendChild(notFound.item);
			var clusterItem = element("label");
			var clusterImage = element("img");
			var example = clusterGlyph(12, false);
			clusterImage.src = example.url();
			clusterImage.width = 26;
			clusterImage.height = 26;
			clusterImage.alt = "";
			clusterItem.appendChild(clusterImage);
			clusterItem.appendChild(element("span", null, texts.cluster));
			clusterItem.setAttribute("data-legend", "cluster");
			body.appendChild(clusterItem);
			var difficulty = rangeControl(texts.difficulty, filters.difficulty);
			difficulty.node.setAttribute("data-filter", "difficulty");
			body.appendChild(difficulty.node);
			var terrain = rangeControl(texts.terrain, filters.terrain);
			terrain.node.setAttribute("data-filter", "terrain");
			body.appendChild(terrain.node);
			var sizes = [];
			data.caches.forEach(function (f) {
				if (sizes.indexOf(f.tramkel.size) < 0) {
					sizes.push(f.tramkel.size);
				}
			});
			if (sizes.length) {
				body.appendChild(element("h3", null, texts.size));
				sizes.sort();
				sizes.forEach(function (s) {
					var box = checkbox(s ? sizeName(s, texts) : texts.sizeNone, null, filters.sizes[s] !== false,
						function () { filters.sizes[s] = box.box.checked; applyFilters(); });
					box.item.setAttribute("data-filter", "size:" + s);
					boxes.sizes[s] = box.box;
					body.appendChild(box.item);
				});
			}
			if (tracksBounds) {
				body.appendChild(element("h3", null, texts.track + " / " + texts.route));
				[["#d81b60", texts.track], ["#1565c0", texts.route]].forEach(function (line) {
					var item = element("label");
					var swatch = element("span");
					swatch.style.cssText = "display:inline-block;width:24px;height:4px;background:" + line[0];
					item.appendChild(swatch);
					item.appendChild(element("span", null, line[1]));
					body.appendChild(item);
				});
			}
			var all = element("button", null, texts.showAll);
			all.type = "button";
			all.onclick = function () {
				CLASSES.forEach(function (k) { filters.classes[k] = true; });
				STATES.forEach(function (k) { filters.states[k] = true; });
				filters.children = filters.found = filters.notFound = true;
				filters.difficulty[0] = filters.terrain[0] = 1;
				filters.difficulty[1] = filters.terrain[1] = 5;
				filters.sizes = {};
				fillPanel();
				applyFilters();
			};
			body.appendChild(all);
			body.appendChild(panel.count);
		}

		function search(text) {
			var wanted = String(text).trim().toUpperCase();
			panel.message.textContent = "";
			if (!wanted) {
				return;
			}
			var feature = findByCode(wanted);
			for (var i = 0; !feature && i < data.all.length; ++i) {
				var t = data.all[i].tramkel;
				if (t.name.toUpperCase().indexOf(wanted) >= 0 || t.code.toUpperCase().indexOf(wanted) >= 0) {
					feature = data.all[i];
				}
			}
			if (!feature) {
				panel.message.textContent = texts.noMatch;
				return;
			}
			map.setCenter(new OpenLayers.LonLat(feature.geometry.x, feature.geometry.y),
				Math.max(map.getZoom(), feature.tramkel.child ? CHILD_ZOOM + 2 : 16));
			openPopup(feature);
		}

		// ---- The rows ----

		function show(features) {
			data = prepare(features);
			fillPanel();
			applyFilters();
			layer.addFeatures(features);
			// Until the page sets its view the map has none to cluster for.
			if (!map.getCenter()) {
				strategy.resolution = null;
			}
		}

		// The page sets its view from the file's bounds right after this function returns; the
		// address and the tracks of a file without waypoints come after that.
		function settle() {
			var view = openingView;
			if (!data.all.length && tracksBounds && !view.centre) {
				map.zoomToExtent(tracksBounds);
			}
			if (view.centre || view.cache) {
				applyAddress(view);
			} else {
				writeAddress();
			}
		}

		function showText(text) {
			readRows(text, map.displayProjection, map.getProjectionObject(), function (features) {
				show(features);
				settle();
			});
		}

		if (options.rows) {
			showText(options.rows.join("\r\n") + "\r\n");
		} else if (options.poi || options.request) {
			fillPanel();
			rowsArrived = function (features) {
				if (features) {
					show(features);
				} else {
					panel.message.textContent = texts.loadFailed;
				}
				settle();
			};
		} else {
			fillPanel();
			window.setTimeout(settle, 0);
		}

		layer.tramkel = {
			features: function () { return data.all; },
			openPopup: openPopup,
			closePopup: closePopup,
			search: search,
			panel: panel,
			tracks: trackLayer,
			popup: function () { return popup; },
			glyph: function (feature) { return glyphOf(feature, false).url(); },
			// the features the map would make of a POI text, to `done`
			readRows: function (text, done) {
				readRows(text, map.displayProjection, map.getProjectionObject(), done);
			}
		};
		return layer;
	}

	// Tracks and routes as lines, each with its name at its middle; their bounds, or null.
	function addTracks(layer, tracks, map) {
		var bounds = null;
		var from = map.displayProjection;
		var to = map.getProjectionObject();
		var features = [];
		tracks.forEach(function (track) {
			var points = [];
			var p = track.points || [];
			for (var i = 0; i + 1 < p.length; i += 2) {
				var xy = OpenLayers.Projection.transform({x: p[i], y: p[i + 1]}, from, to);
				points.push(new OpenLayers.Geometry.Point(xy.x, xy.y));
			}
			if (!points.length) {
				return;
			}
			var line = new OpenLayers.Feature.Vector(new OpenLayers.Geometry.LineString(points),
				{route: !!track.route, name: track.name || null});
			features.push(line);
			if (track.name) {
				features.push(new OpenLayers.Feature.Vector(points[Math.floor(points.length / 2)].clone(),
					{route: !!track.route, label: String(track.name)}));
			}
			var b = line.geometry.getBounds();
			if (bounds) {
				bounds.extend(b);
			} else {
				bounds = b.clone();
			}
		});
		layer.addFeatures(features);
		return bounds;
	}

	return tramkelDetailedMap;
})();
