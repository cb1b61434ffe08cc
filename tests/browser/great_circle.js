'use strict';

// The great circle between two places ({lat, lon} in degrees) by their unit vectors, apart
// from the page's own haversine: its metres on the earth's mean radius and the initial bearing
// in degrees from north.

function greatCircle(a, b) {
    const rad = (d) => d * Math.PI / 180;
    const v = (p) => [Math.cos(rad(p.lat)) * Math.cos(rad(p.lon)), Math.cos(rad(p.lat)) * Math.sin(rad(p.lon)),
        Math.sin(rad(p.lat))];
    const [x, y] = [v(a), v(b)];
    const cross = (p, q) => [p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]];
    const dot = (p, q) => p[0] * q[0] + p[1] * q[1] + p[2] * q[2];
    const metres = 6371008.8 * Math.atan2(Math.hypot(...cross(x, y)), dot(x, y));
    // the bearing: the angle between the way's plane and the meridian's, at `a`
    const c1 = cross(x, y);
    const c2 = cross(x, [0, 0, 1]);
    const sign = Math.sign(dot(cross(c1, c2), x)) || 1;
    const degrees = (sign * Math.acos(dot(c1, c2) / Math.hypot(...c1) / Math.hypot(...c2)) * 180 / Math.PI + 360) % 360;
    return { metres, degrees };
}

module.exports = { greatCircle };
