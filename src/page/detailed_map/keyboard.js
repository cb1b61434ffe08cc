// The map by keyboard and screen reader: the map takes the focus and pans by the arrow keys and
// zooms by + and - (the library's keyboard control, on the map alone); Escape closes the popup,
// else the legend; an opening popup is a dialog that takes the focus, its close box a button
// with a name, and the focus goes back where it was when it closes; the tiles and the canvas
// are no images a screen reader lists. Takes the page's texts (texts.js), and of the map's
// other parts page.popup and page.closePopup (popup/popup.js), page.panel (panel/panel.js) and
// page.setLegend (layout.js).

function addKeyboard(page) {
	var map = page.map;
	var texts = page.texts;
	map.div.tabIndex = 0;
	map.div.setAttribute("role", "region");
	map.div.setAttribute("aria-label", texts.mapLabel);
	map.addControl(new OpenLayers.Control.KeyboardDefaults({observeElement: map.div}));

	function hideLayer(layer) {
		if (layer.div) {
			layer.div.setAttribute("aria-hidden", "true");
		}
	}
	map.layers.forEach(hideLayer);
	map.events.register("addlayer", null, function (event) { hideLayer(event.layer); });

	// Caught on its way down: the map stops the events within it from rising to the page.
	document.addEventListener("keydown", function (event) {
		// A combobox with its list open closes its list first.
		var target = event.target;
		if ((event.key != "Escape" && event.key != "Esc") || (target.getAttribute &&
			target.getAttribute("role") == "combobox" && target.getAttribute("aria-expanded") == "true")) {
			return;
		}
		if (page.popup) {
			page.closePopup(true);
			event.preventDefault();
		} else if (!page.panel.body.hidden) {
			page.setLegend(false);
			page.panel.toggle.focus();
			event.preventDefault();
		}
	}, true);

	var returnFocus = null;
	var popupCount = 0;

	page.popupOpened = function (popup) {
		var active = document.activeElement;
		if (active && active != document.body && !popup.div.contains(active)) {
			returnFocus = active;
		}
		var heading = popup.contentDiv.querySelector("h2");
		popup.div.setAttribute("role", "dialog");
		if (heading) {
			popupCount += 1;
			heading.id = "tramkelPopupHeading" + popupCount;
			popup.div.setAttribute("aria-labelledby", heading.id);
		}
		var close = popup.closeDiv;
		if (close) {
			close.setAttribute("role", "button");
			close.setAttribute("aria-label", texts.close);
			close.title = texts.close;
			close.tabIndex = 0;
			close.addEventListener("keydown", function (event) {
				if (event.key == "Enter" || event.key == " ") {
					event.preventDefault();
					page.closePopup(true);
				}
			});
		}
		popup.div.tabIndex = -1;
		popup.div.focus({preventScroll: true});
	};

	page.popupClosed = function () {
		var target = returnFocus && document.contains(returnFocus) ? returnFocus : map.div;
		returnFocus = null;
		if (document.activeElement == document.body || !document.contains(document.activeElement) ||
			document.activeElement == target || isInPopup(document.activeElement)) {
			target.focus({preventScroll: true});
		}
	};

	function isInPopup(node) {
		while (node) {
			if (node.className && String(node.className).indexOf("olPopup") >= 0) {
				return true;
			}
			node = node.parentNode;
		}
		return false;
	}
}
