// The line beside the search that tells, while the legend is closed too, that filters are on
// and how many caches show, and clears them with one tap. Takes the page's texts (texts.js),
// the markup (dom.js), filtersText and allFilters (panel/filters.js), and of the map's other
// parts page.panel, page.filters and page.setFilters (panel/panel.js) and page.writeAddress
// (address.js).

STYLE_RULES.push(
	".tramkelBar .tramkelFiltered{background:#fff3b0;border-color:#b08800;font-size:13px}",
	".tramkelFiltered[hidden]{display:none}");

function addFilterLine(page) {
	var texts = page.texts;
	var line = element("button", "tramkelFiltered");
	line.type = "button";
	line.hidden = true;
	line.onclick = function () { page.setFilters(allFilters()); };
	page.panel.root.querySelector(".tramkelBar").appendChild(line);
	page.panel.filtered = line;

	page.filtersChanged = function (shown, all) {
		var on = filtersText(page.filters) !== "";
		line.hidden = !on;
		line.textContent = texts.filtered(shown, all) + " \u2715";
		line.setAttribute("aria-label", texts.clearFilters + ": " + texts.shown(shown, all));
		page.writeAddress();
	};
}
