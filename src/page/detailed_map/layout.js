// The layout: where the controls stand so that none covers what another opened. The base
// layer's choice stands in the top right corner; on a screen wider than a phone's the zoom
// buttons stand in the top left corner with the panel beside them; on a phone the zoom buttons
// stand below the base layer's choice and the panel is a bar at the bottom whose legend opens as a sheet above it, which the user
// drags higher or lower, or down to close. A popup keeps clear of all of them and of the
// attribution and the banner: the map moves it into the room they leave, and where that room
// is too small the legend gives way. A side box (page.side) has its place too: beside the map on
// a wide screen, a sheet over it on a phone. Pinching zooms the map, never the page.
//
// Takes the page's texts (texts.js), the markup (dom.js), and of the map's other parts
// page.panel (panel/panel.js) and page.popup and page.fitPopup (popup/popup.js).

var PHONE_WIDTH = 600;
var SIDE_WIDTH = 360;
// Narrower than this the room beside the open legend takes no popup: the legend gives way.
var POPUP_MIN_WIDTH = 220;
// A popup's own padding and border around its content.
var POPUP_FRAME = 12;
var GAP = 6;

STYLE_RULES.push(
	"body{touch-action:pan-x pan-y}",
	"#map{position:absolute;left:0;top:0;right:0;bottom:0;width:auto!important;height:auto!important;",
	"z-index:0!important;",
	"touch-action:none}",
	".tramkelZoom{position:absolute;left:8px;top:8px;z-index:1100;display:flex;flex-direction:column;gap:4px}",
	".tramkelZoom button{width:36px;height:36px;font:bold 20px/1 Helvetica,Arial,sans-serif;",
	"border:1px solid #888;border-radius:4px;background:rgba(255,255,255,.95);cursor:pointer;padding:0}",
	".tramkelBase{position:absolute;right:8px;top:8px;z-index:1100}",
	".tramkelBase select{font:14px Helvetica,Arial,sans-serif;max-width:140px;padding:3px;",
	"border:1px solid #888;border-radius:4px;background:#fff}",
	".tramkelZoom :focus-visible,.tramkelBase :focus-visible,.tramkelPanel :focus-visible,",
	".olPopup :focus-visible,#map:focus-visible{outline:3px solid #1d5fc4;outline-offset:1px}",
	".tramkelOverlay{position:absolute;left:0;top:0;right:0;bottom:0;pointer-events:none;z-index:1100}",
	".tramkelOverlay>*{pointer-events:auto}",
	".tramkelPanel{left:52px;max-width:calc(100% - 212px)}",
	// the open legend ends above the attribution
	".tramkelBody{max-width:340px;max-height:calc(100vh - 120px)}",
	".tramkelHandle{display:none}",
	".tramkelBody .tramkelTitle{font-size:14px;margin:4px 0;overflow-wrap:anywhere}",
	".tramkelSide{position:absolute;z-index:1050;background:#fff;overflow:auto;box-sizing:border-box;",
	"right:0;top:0;bottom:20px;width:" + SIDE_WIDTH + "px;border-left:1px solid #888}",
	".tramkelSide[hidden]{display:none}",
	".olPopupCloseBox{cursor:pointer}",
	"@media (max-width:" + PHONE_WIDTH + "px){",
	".tramkelZoom{left:auto;right:8px;top:44px}",
	".tramkelZoom button{width:44px;height:44px}",
	".tramkelPanel{left:0;right:0;top:auto;bottom:20px;max-width:none;display:flex;",
	"flex-direction:column-reverse;padding:0 6px 4px;box-sizing:border-box;touch-action:pan-y}",
	// the search field a row of its own, the buttons sharing the row below it
	".tramkelBar input{flex:1 1 100%;min-width:0;width:auto}",
	".tramkelBar button{flex:1 1 auto}",
	".tramkelBar .tramkelFiltered{order:-1;flex-basis:100%}",
	".tramkelBody{max-height:none;max-width:none;height:40vh;box-sizing:border-box;margin:0 0 4px;",
	"border-radius:0 0 6px 6px;",
	"overscroll-behavior:contain}",
	".tramkelHandle{display:flex;align-items:center;gap:8px;background:rgba(255,255,255,.97);",
	"border:1px solid #888;border-bottom:none;border-radius:10px 10px 0 0;padding:4px 8px;",
	"touch-action:none;cursor:ns-resize}",
	".tramkelHandle[hidden]{display:none}",
	".tramkelHandle .tramkelGrip{flex:1;height:24px;background:linear-gradient(#888,#888) center/40px 4px no-repeat}",
	".tramkelHandle button{font-size:14px;padding:3px 8px;border:1px solid #888;border-radius:4px;background:#fff}",
	// the attribution takes the top left corner, which the bar at the bottom leaves free
	"div.olControlAttribution{top:8px;left:8px;right:auto;bottom:auto;max-width:calc(100% - 80px)}",
	".tramkelSide{left:0;right:0;top:auto;bottom:64px;width:auto;max-height:45vh;border:1px solid #888;",
	"border-radius:10px 10px 0 0}",
	"}");

// The library's own pan-and-zoom bar and layer switcher give way to the page's controls, before
// the map's layers are added: the switcher would set the cache layer's title as markup.
function dropLibraryControls(map) {
	["OpenLayers.Control.PanZoomBar", "OpenLayers.Control.PanZoom", "OpenLayers.Control.LayerSwitcher"]
		.forEach(function (name) {
			map.getControlsByClass(name).forEach(function (control) {
				map.removeControl(control);
				control.destroy();
			});
		});
}

function isPhoneWidth() {
	return window.innerWidth <= PHONE_WIDTH;
}

// Gives the page its zoom buttons (through the library's zoom control) and the base layer's
// choice, the legend's sheet on a phone, the side box
// (page.side, page.showSide, page.hideSide), and page.popupRoom, the part of the map a popup
// may take.
function addLayout(page) {
	var map = page.map;
	var texts = page.texts;
	var panel = page.panel;

	// The controls and the panel lie over the map alone, not over the side box beside it.
	var overlay = element("div", "tramkelOverlay");
	(map.div.parentNode || document.body).appendChild(overlay);
	overlay.appendChild(panel.root);
	var controls = element("div", "tramkelZoom");
	var zoomIn = element("button", null, "+");
	var zoomOut = element("button", null, "\u2212");
	zoomIn.id = "tramkelZoomIn";
	zoomOut.id = "tramkelZoomOut";
	[[zoomIn, texts.zoomIn], [zoomOut, texts.zoomOut]].forEach(function (pair) {
		pair[0].type = "button";
		pair[0].setAttribute("aria-label", pair[1]);
		pair[0].title = pair[1];
		controls.appendChild(pair[0]);
	});
	var baseBox = element("div", "tramkelBase");
	var base = element("select");
	base.setAttribute("aria-label", texts.baseLayer);
	base.title = texts.baseLayer;
	baseBox.appendChild(base);
	overlay.appendChild(controls);
	overlay.appendChild(baseBox);
	map.addControl(new OpenLayers.Control.Zoom({zoomInId: zoomIn.id, zoomOutId: zoomOut.id}));

	function fillBaseLayers() {
		base.textContent = "";
		map.layers.forEach(function (layer, i) {
			if (layer.isBaseLayer) {
				var option = element("option", null, layer.name);
				option.value = String(i);
				option.selected = layer == map.baseLayer;
				base.appendChild(option);
			}
		});
	}
	base.onchange = function () {
		var layer = map.layers[parseInt(base.value, 10)];
		if (layer) {
			map.setBaseLayer(layer);
		}
	};
	map.events.register("changebaselayer", null, fillBaseLayers);
	map.events.register("addlayer", null, fillBaseLayers);
	fillBaseLayers();
	// The controls' clicks are their own, not the map's.
	["mousedown", "touchstart", "dblclick", "wheel", "click"].forEach(function (name) {
		[controls, baseBox].forEach(function (box) {
			box.addEventListener(name, function (event) { event.stopPropagation(); });
		});
	});

	// ---- The legend's sheet on a phone ----

	var handle = element("div", "tramkelHandle");
	handle.hidden = true;
	var grip = element("span", "tramkelGrip");
	grip.setAttribute("aria-hidden", "true");
	var close = element("button", "tramkelSheetClose", texts.close);
	close.type = "button";
	handle.appendChild(grip);
	handle.appendChild(close);
	panel.root.appendChild(handle);
	panel.handle = handle;

	function legendOpen() {
		return !panel.body.hidden;
	}

	function setLegend(open) {
		panel.body.hidden = !open;
		handle.hidden = !open;
		panel.toggle.setAttribute("aria-expanded", String(open));
		placeSide();
		if (open && isPhoneWidth() && page.popup && page.closePopup) {
			// On a phone the sheet takes the room a popup would need.
			page.closePopup(true);
		} else if (page.popup && page.fitPopup) {
			page.fitPopup();
		}
	}
	panel.toggle.onclick = function () { setLegend(!legendOpen()); };
	close.onclick = function () {
		setLegend(false);
		panel.toggle.focus();
	};
	page.setLegend = setLegend;

	// Dragging the grip sets the sheet's height; below a fifth of the screen it closes.
	var drag = null;
	handle.addEventListener("pointerdown", function (event) {
		if (event.target == close) {
			return;
		}
		drag = {y: event.clientY, height: panel.body.getBoundingClientRect().height};
		handle.setPointerCapture(event.pointerId);
		event.preventDefault();
	});
	handle.addEventListener("pointermove", function (event) {
		if (drag) {
			var height = Math.max(0, Math.min(window.innerHeight * 0.75, drag.height + drag.y - event.clientY));
			panel.body.style.height = height + "px";
		}
	});
	function endDrag() {
		if (drag) {
			drag = null;
			if (panel.body.getBoundingClientRect().height < window.innerHeight / 5) {
				panel.body.style.height = "";
				setLegend(false);
			}
		}
	}
	handle.addEventListener("pointerup", endDrag);
	handle.addEventListener("pointercancel", endDrag);

	// ---- The side box ----

	var side = element("div", "tramkelSide");
	side.hidden = true;
	(map.div.parentNode || document.body).appendChild(side);
	page.side = side;

	var sideShown = false;
	function placeSide() {
		var phone = isPhoneWidth();
		// A phone shows one sheet at a time: the open legend's, else the side box's, above the
		// bar. A wide screen has it beside the map, which gives it its width.
		side.hidden = !sideShown || (phone && legendOpen());
		var right = sideShown && !phone ? SIDE_WIDTH + "px" : "";
		if (map.div.style.right != right) {
			map.div.style.right = overlay.style.right = right;
			map.updateSize();
		}
		side.style.bottom = phone ? (window.innerHeight -
			panel.root.getBoundingClientRect().top + GAP) + "px" : "";
	}
	page.showSide = function (content) {
		side.textContent = "";
		if (content) {
			side.appendChild(content);
		}
		sideShown = true;
		placeSide();
		if (page.popup && page.fitPopup) {
			page.fitPopup();
		}
	};
	page.hideSide = function () {
		sideShown = false;
		placeSide();
	};
	// The filter line makes the bar taller on a phone.
	var filtersChanged = page.filtersChanged;
	page.filtersChanged = function (shown, all) {
		filtersChanged(shown, all);
		placeSide();
	};
	window.addEventListener("resize", function () {
		placeSide();
		if (page.popup && page.fitPopup) {
			page.fitPopup();
		}
	});

	// ---- The room of a popup ----

	// The boxes that lie over the map, each as the part of the map's edge it takes: a box in
	// the upper half pushes the room's top below it, one in the lower half its bottom above it,
	// one that reaches down through most of the map (the open legend on a wide screen) its left
	// or right side beside it.
	function overlays() {
		var boxes = [controls, baseBox, panel.root.querySelector(".tramkelBar"), panel.message, panel.filtered,
			document.querySelector(".olControlAttribution"), document.getElementById("banner")];
		if (legendOpen()) {
			boxes.push(panel.body, handle);
		}
		if (!side.hidden && isPhoneWidth()) {
			boxes.push(side);
		}
		return boxes;
	}

	function room() {
		var area = map.div.getBoundingClientRect();
		var inset = {top: GAP, right: GAP, bottom: GAP, left: GAP};
		overlays().forEach(function (box) {
			if (!box || box.hidden) {
				return;
			}
			var r = box.getBoundingClientRect();
			if (r.width <= 0 || r.height <= 0 || r.right <= area.left || r.left >= area.right ||
				r.bottom <= area.top || r.top >= area.bottom) {
				return;
			}
			var top = r.top - area.top;
			var bottom = area.bottom - r.bottom;
			if (r.height > area.height / 2 && !isPhoneWidth()) {
				if (r.left - area.left < area.right - r.right) {
					inset.left = Math.max(inset.left, r.right - area.left + GAP);
				} else {
					inset.right = Math.max(inset.right, area.right - r.left + GAP);
				}
			} else if (top < bottom) {
				inset.top = Math.max(inset.top, r.bottom - area.top + GAP);
			} else {
				inset.bottom = Math.max(inset.bottom, area.bottom - r.top + GAP);
			}
		});
		return {inset: inset, width: area.width - inset.left - inset.right - POPUP_FRAME,
			height: area.height - inset.top - inset.bottom - POPUP_FRAME};
	}

	// The room a popup may take, with the map's padding for popups set to it; where the open
	// legend leaves too little, it closes first.
	page.popupRoom = function () {
		var free = room();
		// On a phone the sheet takes the room a popup needs; beside the legend on a wider
		// screen the room may be too narrow.
		if ((isPhoneWidth() || free.width < POPUP_MIN_WIDTH) && legendOpen()) {
			panel.body.hidden = true;
			handle.hidden = true;
			panel.toggle.setAttribute("aria-expanded", "false");
			free = room();
		}
		var i = free.inset;
		map.paddingForPopups = new OpenLayers.Bounds(i.left, i.bottom, i.right, i.top);
		return free;
	};
}
