// The panel over the map: the search bar, a line for messages, and the legend with its filters
// for what the file has (boxes for classes, kinds of child waypoints, states and finds, ranges
// of difficulty and terrain, a box per size, tracks shown or not), what its other signs mean,
// and the count of caches shown. Takes the page's texts (texts.js), the kinds (kinds.js), the
// looks (glyphs/looks.js), the markup (dom.js), the filters (panel/filters.js), the legend's
// kinds (panel/legend_kinds.js), and of the map's other parts page.search (search/search.js)
// and page.trackLayer (map.js).

STYLE_RULES.push(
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
	".tramkelSign{display:flex;align-items:center;gap:6px;min-height:24px}",
	".tramkelSwatch{display:inline-block;width:24px;height:4px;flex:none}",
	"@media (max-width:600px){.tramkelPanel{left:8px;top:auto;bottom:44px;max-width:calc(100% - 16px)}",
	".tramkelBody{max-height:55vh}}");

function checkbox(label, image, checked, onchange) {
	var item = element("label");
	var box = element("input");
	box.type = "checkbox";
	box.checked = checked;
	box.onchange = onchange;
	item.appendChild(box);
	if (image) {
		item.appendChild(glyphImage(image));
	}
	item.appendChild(element("span", null, label));
	return {item: item, box: box};
}

// Builds the panel into the page and gives the page page.panel, page.filters, page.fillPanel,
// which fills the legend for the rows of page.data, and page.setFilters.
function addPanel(page) {
	var map = page.map;
	var texts = page.texts;
	var filters = page.filters = allFilters();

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
				applyFilters(page);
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
			page.search(input.value);
		};
		// The panel lies over the map: its clicks, drags and wheel turns are its own.
		["mousedown", "touchstart", "dblclick", "wheel", "click"].forEach(function (name) {
			root.addEventListener(name, function (event) { event.stopPropagation(); });
		});
		(map.div.parentNode || document.body).appendChild(root);
		return {root: root, body: body, input: input, message: message, toggle: toggle,
			count: element("div", "tramkelCount"), boxes: {}};
	}

	// A line of the legend that explains a sign: its image (a glyph, or a swatch of `colour`)
	// and its text.
	function legendLine(name, image, label, colour) {
		var item = element("div", "tramkelSign");
		if (image) {
			item.appendChild(glyphImage(image));
		} else {
			var swatch = element("span", "tramkelSwatch");
			swatch.style.background = colour;
			item.appendChild(swatch);
		}
		item.appendChild(element("span", null, label));
		item.setAttribute("data-legend", name);
		return item;
	}

	function fillPanel() {
		var panel = page.panel;
		var body = panel.body;
		body.textContent = "";
		var boxes = panel.boxes = {classes: {}, children: {}, states: {}, sizes: Object.create(null)};
		// the cache layer's title, which the library's layer switcher showed before
		body.appendChild(element("h2", "tramkelTitle", page.options.title));
		var kinds = legendKinds(page.data);
		if (page.data.caches.length || page.data.children.length) {
			fillCacheLegend(body, boxes, kinds);
		}
		if (page.tracksBounds) {
			body.appendChild(element("h3", null, texts.track + " / " + texts.route));
			var tracks = checkbox(texts.showTracks, null, page.trackLayer.getVisibility(), function () {
				page.trackLayer.setVisibility(tracks.box.checked);
			});
			tracks.item.setAttribute("data-filter", "tracks");
			body.appendChild(tracks.item);
			[["#d81b60", texts.track], ["#1565c0", texts.route]].forEach(function (line) {
				body.appendChild(legendLine(line[1], null, line[1], line[0]));
			});
		}
	}

	// The legend and filters of caches and child waypoints, for the kinds the file has.
	function fillCacheLegend(body, boxes, kinds) {
		if (kinds.classes.length) {
			body.appendChild(element("h3", null, texts.types));
		}
		kinds.classes.forEach(function (k) {
			var box = checkbox(texts.classes[k], cacheGlyph(k, "available", false, false), filters.classes[k],
				function () { filters.classes[k] = box.box.checked; applyFilters(page); });
			box.item.setAttribute("data-filter", "class:" + k);
			boxes.classes[k] = box.box;
			body.appendChild(box.item);
		});
		if (kinds.children.length) {
			body.appendChild(element("h3", null, texts.childrenHeading));
		}
		kinds.children.forEach(function (k) {
			var box = checkbox(texts.children[k], childGlyph(k, false), filters.childKinds[k] !== false,
				function () { filters.childKinds[k] = box.box.checked; applyFilters(page); });
			box.item.setAttribute("data-filter", "child:" + k);
			box.item.setAttribute("data-legend", "child:" + k);
			boxes.children[k] = box.box;
			body.appendChild(box.item);
		});
		if (!page.data.caches.length) {
			return;
		}
		body.appendChild(element("h3", null, texts.state));
		var badges = {available: null, disabled: badgeGlyph("disabled"), archived: badgeGlyph("archived")};
		STATES.forEach(function (k) {
			var box = checkbox(texts.status[k], badges[k], filters.states[k],
				function () { filters.states[k] = box.box.checked; applyFilters(page); });
			box.item.setAttribute("data-filter", "state:" + k);
			boxes.states[k] = box.box;
			body.appendChild(box.item);
		});
		var found = checkbox(texts.found, badgeGlyph("found"), filters.found,
			function () { filters.found = found.box.checked; applyFilters(page); });
		found.item.setAttribute("data-filter", "found");
		boxes.found = found.box;
		body.appendChild(found.item);
		var notFound = checkbox(texts.notFound, null, filters.notFound,
			function () { filters.notFound = notFound.box.checked; applyFilters(page); });
		notFound.item.setAttribute("data-filter", "notfound");
		boxes.notFound = notFound.box;
		body.appendChild(notFound.item);
		// a file without logs has no last log to choose by
		if (kinds.lastLogs) {
			addLastLogFilters(page, body, boxes);
		}
		var difficulty = rangeControl(texts.difficulty, filters.difficulty);
		difficulty.node.setAttribute("data-filter", "difficulty");
		body.appendChild(difficulty.node);
		var terrain = rangeControl(texts.terrain, filters.terrain);
		terrain.node.setAttribute("data-filter", "terrain");
		body.appendChild(terrain.node);
		if (kinds.sizes.length) {
			body.appendChild(element("h3", null, texts.size));
			kinds.sizes.forEach(function (s) {
				var box = checkbox(s ? sizeName(s, texts) : texts.sizeNone, null, filters.sizes[s] !== false,
					function () { filters.sizes[s] = box.box.checked; applyFilters(page); });
				// a size may read like a type ("Andere"): its box says it is a size
				box.box.setAttribute("aria-label", texts.size + ": " + (s ? sizeName(s, texts) : texts.sizeNone));
				box.item.setAttribute("data-filter", "size:" + s);
				boxes.sizes[s] = box.box;
				body.appendChild(box.item);
			});
		}
		// What the map's signs mean beyond the boxes.
		body.appendChild(element("h3", null, texts.signs));
		var example = kinds.classes[0] || "traditional";
		body.appendChild(legendLine("selected", cacheGlyph(example, "available", false, true), texts.selectedSign));
		body.appendChild(legendLine("pale", cacheGlyph(example, "disabled", false, false), texts.paleSign));
		if (kinds.lines) {
			body.appendChild(legendLine("line", null, texts.lineSign, "#303030"));
		}
		[5, 50, 500].forEach(function (count, i) {
			body.appendChild(legendLine("cluster:" + count, clusterGlyph(count, false), texts.clusterSigns[i]));
		});
		var all = element("button", null, texts.showAll);
		all.type = "button";
		all.onclick = function () { setFilters(allFilters()); };
		body.appendChild(all);
		body.appendChild(page.panel.count);
	}

	// The legend's boxes show `wanted` and the map the caches it lets through.
	function setFilters(wanted) {
		filters = page.filters = wanted;
		fillPanel();
		applyFilters(page);
	}

	page.panel = buildPanel();
	page.fillPanel = fillPanel;
	page.setFilters = setFilters;
}
