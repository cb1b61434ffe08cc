/*
 * The detailed map's script: tramkelDetailedMap(map, options) and what it needs. It is not
 * written yet; until it is, a detailed page shows no waypoints.
 */
