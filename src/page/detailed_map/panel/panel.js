// The panel over the map: the search bar, a line for messages, and the legend with its filters
// (boxes for classes, children, states and finds, ranges of difficulty and terrain, a box per
// size the file has) and the count of caches shown. Takes the page's texts (texts.js), the
// kinds (kinds.js), the looks (glyphs/looks.js), the markup (dom.js), the filters
// (panel/filters.js), and of the map's other parts page.search (search/search.js).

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

	function fillPanel() {
		var panel = page.panel;
		var body = panel.body;
		body.textContent = "";
		var boxes = panel.boxes = {classes: {}, states: {}, sizes: Object.create(null)};
		// the cache layer's title, which the library's layer switcher showed before
		body.appendChild(element("h2", "tramkelTitle", page.options.title));
		body.appendChild(element("h3", null, texts.types));
		CLASSES.forEach(function (k) {
			var box = checkbox(texts.classes[k], cacheGlyph(k, "available", false, false), filters.classes[k],
				function () { filters.classes[k] = box.box.checked; applyFilters(page); });
			box.item.setAttribute("data-filter", "class:" + k);
			boxes.classes[k] = box.box;
			body.appendChild(box.item);
		});
		body.appendChild(element("h3", null, texts.childrenHeading));
		var children = checkbox(texts.childrenHeading, null, filters.children,
			function () { filters.children = children.box.checked; applyFilters(page); });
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
		addLastLogFilters(page, body, boxes);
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
		page.data.caches.forEach(function (f) {
			if (sizes.indexOf(f.tramkel.size) < 0) {
				sizes.push(f.tramkel.size);
			}
		});
		if (sizes.length) {
			body.appendChild(element("h3", null, texts.size));
			sizes.sort();
			sizes.forEach(function (s) {
				var box = checkbox(s ? sizeName(s, texts) : texts.sizeNone, null, filters.sizes[s] !== false,
					function () { filters.sizes[s] = box.box.checked; applyFilters(page); });
				// a size may read like a type ("Andere"): its box says it is a size
				box.box.setAttribute("aria-label", texts.size + ": " + (s ? sizeName(s, texts) : texts.sizeNone));
				box.item.setAttribute("data-filter", "size:" + s);
				boxes.sizes[s] = box.box;
				body.appendChild(box.item);
			});
		}
		if (page.tracksBounds) {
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
		all.onclick = function () { setFilters(allFilters()); };
		body.appendChild(all);
		body.appendChild(panel.count);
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
