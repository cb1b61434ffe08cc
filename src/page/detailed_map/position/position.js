// My position and the way there: a button that follows the browser's position while it is on
// (a dot and its circle of accuracy on a layer of their own), the distance and direction from
// there to the cache whose popup is open, and links that hand the cache's place to a phone's
// navigation: a geo: address (RFC 5870), which Android and most Linux phones open in their maps
// app, and Apple Maps' web address with the place as destination, which iOS opens in Maps.
// Browsers give a position only to secure pages (https, localhost, a file); a refusal or a
// position that cannot be had says so in one line and the map goes on. Takes the geodesy
// (position/geodesy.js), the markup (dom.js), and of the map's other parts page.panel
// (panel/panel.js) and page.popupParts (popup/popup.js).

STYLE_RULES.push(
	".tramkelBar button.tramkelPosition[aria-pressed=true]{background:#dbe7fb;border-color:#1d5fc4}",
	".tramkelWay a{margin-right:10px}");

// The place of a feature of the map, in degrees.
function featurePlace(feature) {
	return lonLatOfMercator(feature.geometry.x, feature.geometry.y);
}

// The links that hand a place to a navigation app: {geo, apple}.
function navigationLinks(place) {
	var lat = place.lat.toFixed(6);
	var lon = place.lon.toFixed(6);
	return {geo: "geo:" + lat + "," + lon, apple: "https://maps.apple.com/?daddr=" + lat + "," + lon};
}

// Gives the page page.position (the last place the browser gave, or null), page.distanceTo and
// page.wayTo,
// the button, the layer with the dot, and the way in every popup.
function addPosition(page) {
	var map = page.map;
	var texts = page.texts;
	var language = page.language;
	var panel = page.panel;
	var watch = null;
	var centred = false;
	page.position = null;
	page.distanceTo = null;

	var layer = new OpenLayers.Layer.Vector(texts.myPosition, {
		renderers: ["Canvas"],
		rendererOptions: {hitDetection: false},
		displayInLayerSwitcher: false,
		styleMap: new OpenLayers.StyleMap({"default": new OpenLayers.Style({
			pointRadius: "${radius}", fillColor: "#1a73e8", fillOpacity: "${fill}",
			strokeColor: "${stroke}", strokeWidth: "${width}", strokeOpacity: 0.9
		}, {context: {
			// the circle of accuracy: its metres in pixels of the view, on the Mercator's scale
			radius: function (f) {
				if (!f.attributes.accuracy) {
					return 7;
				}
				var scale = 1 / Math.cos(f.attributes.lat * Math.PI / 180);
				return Math.max(8, f.attributes.accuracy * scale / map.getResolution());
			},
			fill: function (f) { return f.attributes.accuracy ? 0.12 : 1; },
			stroke: function (f) { return f.attributes.accuracy ? "#1a73e8" : "#ffffff"; },
			width: function (f) { return f.attributes.accuracy ? 1 : 2.5; }
		}})})
	});
	map.addLayer(layer);

	var button = element("button", "tramkelPosition", texts.myPosition);
	button.type = "button";
	button.setAttribute("aria-pressed", "false");
	panel.input.parentNode.appendChild(button);

	var wayLines = [];

	// The way from the position to a feature: {metres, degrees}; null while there is none.
	function wayTo(feature) {
		if (!page.position) {
			return null;
		}
		var to = featurePlace(feature);
		return {metres: distanceBetween(page.position, to), degrees: bearingBetween(page.position, to)};
	}

	function wayText(feature) {
		var way = wayTo(feature);
		return way ? texts.fromHere(distanceText(way.metres, language),
			compassPoint(way.degrees, texts.compass), Math.round(way.degrees) % 360) : "";
	}

	function refreshWays() {
		wayLines = wayLines.filter(function (line) { return line.node.isConnected; });
		wayLines.forEach(function (line) {
			line.node.textContent = wayText(line.feature);
			line.node.hidden = !page.position;
		});
	}

	// In every popup of a cache or waypoint: how far a child lies from its cache where that is
	// too far for a line, the way from here, once known, and the links.
	page.popupParts.push(function (feature, content) {
		if (feature.tramkel.apart) {
			content.appendChild(element("p", "tramkelApart",
				texts.farFromParent(distanceText(feature.tramkel.apart, language))));
		}
		var from = element("p", "tramkelFromHere", wayText(feature));
		from.hidden = !page.position;
		content.appendChild(from);
		wayLines.push({node: from, feature: feature});
		var way = element("p", "tramkelWay");
		var links = navigationLinks(featurePlace(feature));
		[[links.geo, texts.navigate, "tramkelGeo"], [links.apple, texts.appleMaps, "tramkelApple"]]
			.forEach(function (made) {
				var link = element("a", made[2], made[1]);
				link.href = made[0];
				if (made[2] == "tramkelApple") {
					link.target = "_blank";
					link.rel = "noopener noreferrer";
				}
				way.appendChild(link);
			});
		content.appendChild(way);
	});

	function draw() {
		layer.removeAllFeatures();
		var p = page.position;
		if (!p) {
			return;
		}
		var xy = OpenLayers.Projection.transform({x: p.lon, y: p.lat}, map.displayProjection,
			map.getProjectionObject());
		layer.addFeatures([
			new OpenLayers.Feature.Vector(new OpenLayers.Geometry.Point(xy.x, xy.y),
				{accuracy: p.accuracy || 1, lat: p.lat}),
			new OpenLayers.Feature.Vector(new OpenLayers.Geometry.Point(xy.x, xy.y), {lat: p.lat})
		]);
		if (!centred) {
			centred = true;
			map.setCenter(new OpenLayers.LonLat(xy.x, xy.y));
		}
	}

	function stop(message) {
		if (watch !== null) {
			navigator.geolocation.clearWatch(watch);
			watch = null;
		}
		page.position = null;
		page.distanceTo = null;
		button.setAttribute("aria-pressed", "false");
		panel.message.textContent = message || "";
		draw();
		refreshWays();
	}

	function arrived(position) {
		var c = position.coords;
		page.position = {lat: c.latitude, lon: c.longitude, accuracy: c.accuracy};
		page.distanceTo = function (feature) { return distanceBetween(page.position, featurePlace(feature)); };
		if (panel.message.textContent == texts.positionWaiting) {
			panel.message.textContent = "";
		}
		draw();
		refreshWays();
	}

	// A refusal ends the following; a position that cannot be had now may come later, as
	// outdoors, so the watch goes on and the last position stays.
	function failed(error) {
		if (error && error.code == 1) {
			stop(window.isSecureContext === false ? texts.positionInsecure : texts.positionRefused);
		} else if (!page.position) {
			panel.message.textContent = texts.positionUnavailable;
		}
	}

	function start() {
		if (!navigator.geolocation) {
			stop(window.isSecureContext === false ? texts.positionInsecure : texts.positionUnavailable);
			return;
		}
		centred = false;
		button.setAttribute("aria-pressed", "true");
		panel.message.textContent = texts.positionWaiting;
		try {
			watch = navigator.geolocation.watchPosition(arrived, failed,
				{enableHighAccuracy: true, maximumAge: 10000});
		} catch (e) {
			stop(texts.positionUnavailable);
		}
	}

	button.onclick = function () {
		if (button.getAttribute("aria-pressed") == "true") {
			stop();
		} else {
			start();
		}
	};
	// the dot's circle of accuracy keeps its metres at every zoom
	map.events.register("zoomend", null, function () {
		if (page.position) {
			layer.redraw();
		}
	});
	page.wayTo = wayTo;
}
