// Distances and directions on the earth, for the way from the user's position to a cache and
// from a child waypoint to its cache: the great circle on a sphere of the earth's mean radius,
// which stays within half a percent of the ellipsoid. Places come in degrees, or as the map's
// spherical Mercator metres (lonLatOfMercator). Takes nothing from the other modules.

var EARTH_RADIUS = 6371008.8;
var MERCATOR_RADIUS = 6378137;

function radians(degrees) { return degrees * Math.PI / 180; }

// The lon and lat of a point of the map's projection, without the library.
function lonLatOfMercator(x, y) {
	return {lon: x / MERCATOR_RADIUS * 180 / Math.PI,
		lat: (2 * Math.atan(Math.exp(y / MERCATOR_RADIUS)) - Math.PI / 2) * 180 / Math.PI};
}

// Metres along the great circle between two places ({lat, lon} in degrees).
function distanceBetween(from, to) {
	var dLat = radians(to.lat - from.lat);
	var dLon = radians(to.lon - from.lon);
	var a = Math.sin(dLat / 2) * Math.sin(dLat / 2) + Math.cos(radians(from.lat)) *
		Math.cos(radians(to.lat)) * Math.sin(dLon / 2) * Math.sin(dLon / 2);
	return 2 * EARTH_RADIUS * Math.atan2(Math.sqrt(a), Math.sqrt(Math.max(0, 1 - a)));
}

// The direction in which the great circle leaves `from` for `to`, in degrees from north
// clockwise, 0 to less than 360.
function bearingBetween(from, to) {
	var p1 = radians(from.lat);
	var p2 = radians(to.lat);
	var dLon = radians(to.lon - from.lon);
	var y = Math.sin(dLon) * Math.cos(p2);
	var x = Math.cos(p1) * Math.sin(p2) - Math.sin(p1) * Math.cos(p2) * Math.cos(dLon);
	var degrees = Math.atan2(y, x) * 180 / Math.PI;
	return (degrees + 360) % 360;
}

// A distance as people read it: metres below a kilometre, one decimal below ten.
function distanceText(metres, language) {
	var text;
	if (metres < 1000) {
		text = Math.round(metres) + " m";
	} else if (metres < 10000) {
		text = (metres / 1000).toFixed(1) + " km";
	} else {
		return number(Math.round(metres / 1000), language) + " km";
	}
	return language == "de" ? text.replace(".", ",") : text;
}

// The point of the compass nearest to a bearing, by the page's names of the eight.
function compassPoint(bearing, points) {
	return points[Math.round(bearing / 45) % 8];
}
