// The feature of a cache or child waypoint of the POI file, on OpenLayers' vector feature. Takes
// rowAttributes (rows/fields.js); made by the row reader (rows/row_reader.js), defined by
// defineClasses (layer/classes.js).

// Its attributes are made from its row when first asked for (by a popup, or once per look by
// the style's rules), not for every row as it is read: most are never looked at.
function defineRowFeature() {
	var RowFeature = OpenLayers.Class(OpenLayers.Feature.Vector, {
		initialize: function (geometry, row, columns) {
			this.id = OpenLayers.Util.createUniqueID(this.CLASS_NAME + "_");
			this.data = {};
			this.geometry = geometry;
			this.tramkelRow = row;
			this.tramkelColumns = columns;
		},
		CLASS_NAME: "OpenLayers.Feature.Vector"
	});
	Object.defineProperty(RowFeature.prototype, "attributes", {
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
	return RowFeature;
}
