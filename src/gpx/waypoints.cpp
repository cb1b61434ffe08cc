#include "gpx/waypoints.h"

#include <optional>
#include <string>
#include <vector>

#include "gpx/extent.h"
#include "gpx/found_dates.h"
#include "gpx/number_reading.h"
#include "platform/error.h"

namespace tramkel {
namespace {

/// The text of `element`'s first child that `path` selects, or nothing.
std::optional<std::string_view> childText(XmlNode element, const XmlPath& path,
                                          std::string& buffer) {
    const XmlNode child = element.selectSingleNode(path);
    if (!child) {
        return std::nullopt;
    }
    buffer.clear();
    child.appendText(buffer);
    return std::string_view(buffer);
}

/// The waypoint at `index` (from 0) as a message names it: "Der 2. Wegpunkt "GC2"".
std::string waypointLabel(std::size_t index, std::optional<std::string_view> name) {
    std::string label = "Der " + std::to_string(index + 1) + ". Wegpunkt";
    if (name) {
        label += " \"";
        label += visibleText(*name);
        label += '"';
    }
    return label;
}

/// Reads the four bounds of `element` in their fixed order; a failure stops the reading and
/// keeps what was stored. True when all four were read.
bool readBoundsOf(XmlNode element, char decimalSeparator, ExportSummary& summary) {
    try {
        const auto value = [&](const char* name) {
            const auto text = element.attribute(name);
            if (!text) {
                throw Error("missing bound");
            }
            return *text;
        };
        const std::string_view minLatitude = value("minlat");
        const std::string_view minLongitude = value("minlon");
        summary.minLatitude = readNumber(minLatitude, decimalSeparator);
        summary.minLongitude = readNumber(minLongitude, decimalSeparator);
        const std::string_view maxLatitude = value("maxlat");
        const std::string_view maxLongitude = value("maxlon");
        summary.maxLatitude = readNumber(maxLatitude, decimalSeparator);
        summary.maxLongitude = readNumber(maxLongitude, decimalSeparator);
        return true;
    } catch (const Error&) {
        return false;
    }
}

/// Whether coordinates mean "no position": Cachebox writes a child waypoint without coordinates
/// at 0,0, c:geo with both attributes empty. Either would put a marker off the coast of Africa
/// or end the run, and the map would lose everything else the file holds.
bool isNowhere(double latitude, double longitude) {
    return latitude == 0 && longitude == 0;
}

/// The point of a "trkpt" or "rtept", or nothing where it has no position or no readable
/// coordinates: a point of a line only helps draw it, so a broken one is left out rather than
/// costing the user the whole map.
std::optional<TrackPoint> trackPointOf(XmlNode element, char decimalSeparator) {
    const auto latitudeText = element.attribute("lat");
    const auto longitudeText = element.attribute("lon");
    if (!latitudeText || !longitudeText || latitudeText->empty() || longitudeText->empty()) {
        return std::nullopt;
    }
    try {
        const TrackPoint point{readNumber(*latitudeText, decimalSeparator),
                               readNumber(*longitudeText, decimalSeparator)};
        if (isNowhere(point.latitude, point.longitude)) {
            return std::nullopt;
        }
        return point;
    } catch (const Error&) {
        return std::nullopt;
    }
}

/// Hands every "trkseg" of a "trk" and every "rte" below the root to `sink` (where set), in
/// document order, and adds their points to `extent`.
void readLines(const XmlDocumentService& document, char decimalSeparator, const TrackSink& sink,
               Extent& extent) {
    const XmlPath namePath("child::name");
    std::string nameBuffer;
    std::vector<TrackPoint> points;
    TrackLine line;
    const auto collect = [&](XmlNode parent, const char* pointName) {
        points.clear();
        for (XmlNode child = parent.firstChild(); child; child = child.nextSibling()) {
            if (child.isElementNamed(pointName)) {
                if (const auto point = trackPointOf(child, decimalSeparator)) {
                    points.push_back(*point);
                    extent.add(point->latitude, point->longitude);
                }
            }
        }
        if (sink) {
            line.points = points;
            sink(line);
        }
    };
    const XmlNodeList roots = document.selectNodes(XmlPath("/gpx"));
    if (roots.length() == 0) {
        return;
    }
    // The root's children in turn: tracks and routes in the order the file gives them.
    for (XmlNode element = roots.item(0).firstChild(); element; element = element.nextSibling()) {
        line.route = element.isElementNamed("rte");
        if (!line.route && !element.isElementNamed("trk")) {
            continue;
        }
        line.name = childText(element, namePath, nameBuffer);
        if (line.route) {
            collect(element, "rtept");
            continue;
        }
        for (XmlNode child = element.firstChild(); child; child = child.nextSibling()) {
            if (child.isElementNamed("trkseg")) {
                collect(child, "trkpt");
            }
        }
    }
}

/// Reads what the detailed map shows of a waypoint into views of its own buffers.
class DetailReader {
  public:
    void read(XmlNode element, Waypoint& waypoint) {
        waypoint.symbol = text(element, symbolPath_, symbol_);
        waypoint.comment = text(element, commentPath_, comment_);
        waypoint.parent = text(element, parentPath_, parent_);
        if (waypoint.parent.empty()) {
            waypoint.parent = text(element, cacheboxParentPath_, parent_);
        }
        const XmlNode cacheElement = element.selectSingleNode(cachePath_);
        if (!cacheElement) {
            waypoint.cache.reset();
            return;
        }
        CacheDetails& cache = waypoint.cache.emplace();
        cache.available = cacheElement.attribute("available").value_or(std::string_view());
        cache.archived = cacheElement.attribute("archived").value_or(std::string_view());
        cache.name = text(cacheElement, namePath_, name_);
        cache.type = text(cacheElement, typePath_, type_);
        cache.container = text(cacheElement, containerPath_, container_);
        cache.difficulty = text(cacheElement, difficultyPath_, difficulty_);
        cache.terrain = text(cacheElement, terrainPath_, terrain_);
        cache.owner = text(cacheElement, ownerPath_, owner_);
        if (cache.owner.empty()) {
            cache.owner = text(cacheElement, placedByPath_, owner_);
        }
        cache.shortDescription = text(cacheElement, shortDescriptionPath_, shortDescription_);
        cache.encodedHints = text(cacheElement, hintsPath_, hints_);
    }

  private:
    static std::string_view text(XmlNode element, const XmlPath& path, std::string& buffer) {
        return childText(element, path, buffer).value_or(std::string_view());
    }

    const XmlPath symbolPath_{"child::sym"};
    const XmlPath commentPath_{"child::cmt"};
    const XmlPath parentPath_{"descendant::gsak:Parent"};
    // Cachebox names a child waypoint's cache in an extension of its own.
    const XmlPath cacheboxParentPath_{"child::cachebox-extension/child::Parent"};
    // GPX 1.1 files keep the cache in the waypoint's "extensions".
    const XmlPath cachePath_{"child::groundspeak:cache | child::extensions/groundspeak:cache"};
    const XmlPath namePath_{"child::groundspeak:name"};
    const XmlPath typePath_{"child::groundspeak:type"};
    const XmlPath containerPath_{"child::groundspeak:container"};
    const XmlPath difficultyPath_{"child::groundspeak:difficulty"};
    const XmlPath terrainPath_{"child::groundspeak:terrain"};
    const XmlPath ownerPath_{"child::groundspeak:owner"};
    const XmlPath placedByPath_{"child::groundspeak:placed_by"};
    const XmlPath shortDescriptionPath_{"child::groundspeak:short_description"};
    const XmlPath hintsPath_{"child::groundspeak:encoded_hints"};
    std::string symbol_, comment_, parent_, name_, type_, container_, difficulty_, terrain_, owner_,
        shortDescription_, hints_;
};

/// Reads the bounds the file states into `summary`; true when it states all four.
bool readStatedBounds(const XmlDocumentService& document, char decimalSeparator,
                      ExportSummary& summary) {
    const XmlNodeList bounds = document.selectNodes(XmlPath("/gpx/bounds"));
    if (bounds.length() > 0 && readBoundsOf(bounds.item(0), decimalSeparator, summary)) {
        return true;
    }
    // GPX 1.1 keeps its bounds in the metadata.
    const XmlNodeList metadataBounds = document.selectNodes(XmlPath("/gpx/metadata/bounds"));
    ExportSummary fromMetadata;
    if (metadataBounds.length() > 0 &&
        readBoundsOf(metadataBounds.item(0), decimalSeparator, fromMetadata)) {
        summary.minLatitude = fromMetadata.minLatitude;
        summary.minLongitude = fromMetadata.minLongitude;
        summary.maxLatitude = fromMetadata.maxLatitude;
        summary.maxLongitude = fromMetadata.maxLongitude;
        return true;
    }
    return false;
}

}  // namespace

ExportSummary readWaypoints(const XmlDocumentService& document, const GpxReadOptions& options,
                            const WaypointSink& sink) {
    const char decimalSeparator = options.decimalSeparator;
    ExportSummary summary;
    const bool boundsStated = readStatedBounds(document, decimalSeparator, summary);

    const XmlPath namePath("child::name");
    const XmlPath urlNamePath("child::urlname");
    const XmlPath urlPath("child::url");
    const XmlPath descriptionPath("child::desc");
    const XmlPath typePath("child::type");

    const XmlNodeList waypoints = document.selectNodes(XmlPath("/gpx/wpt"));

    Extent extent;
    Waypoint waypoint;
    FoundDateTexts foundDates;
    std::optional<DetailReader> details;
    if (options.details) {
        details.emplace();
    }
    std::string nameBuffer, urlNameBuffer, urlBuffer, descriptionBuffer, typeBuffer;
    for (std::size_t i = 0; i < waypoints.length(); ++i) {
        const XmlNode element = waypoints.item(i);
        waypoint.name = childText(element, namePath, nameBuffer);
        const auto latitudeText = element.attribute("lat");
        const auto longitudeText = element.attribute("lon");
        if (!latitudeText || !longitudeText) {
            throw Error(waypointLabel(i, waypoint.name) + " hat kein Attribut \"" +
                        (latitudeText ? "lon" : "lat") + "\"");
        }
        if (latitudeText->empty() && longitudeText->empty()) {
            ++summary.waypointsWithoutPosition;
            continue;
        }
        waypoint.latitudeText = *latitudeText;
        waypoint.longitudeText = *longitudeText;
        // In a file of thousands of waypoints the broken text alone does not say where to look.
        const auto coordinate = [&](std::string_view text, const char* attribute) {
            try {
                return readNumber(text, decimalSeparator);
            } catch (const Error& failure) {
                throw Error(waypointLabel(i, waypoint.name) + ", Attribut \"" + attribute +
                            "\": " + failure.what());
            }
        };
        waypoint.latitude = coordinate(*latitudeText, "lat");
        waypoint.longitude = coordinate(*longitudeText, "lon");
        if (isNowhere(waypoint.latitude, waypoint.longitude)) {
            ++summary.waypointsWithoutPosition;
            continue;
        }

        waypoint.urlName = childText(element, urlNamePath, urlNameBuffer);
        waypoint.url = childText(element, urlPath, urlBuffer);
        waypoint.description =
            childText(element, descriptionPath, descriptionBuffer).value_or(std::string_view());
        waypoint.type = childText(element, typePath, typeBuffer).value_or(std::string_view());
        foundDates.collect(element);
        waypoint.foundDates = foundDates.texts();
        if (details) {
            details->read(element, waypoint);
        }

        sink(waypoint);
        extent.add(waypoint.latitude, waypoint.longitude);
        ++summary.waypointCount;
    }

    // A file of tracks alone opens on them rather than on the sea at 0,0.
    const bool linesGiveExtent = !boundsStated && extent.empty();
    if (options.tracks || linesGiveExtent) {
        Extent lineExtent;
        readLines(document, decimalSeparator, options.tracks, lineExtent);
        if (linesGiveExtent) {
            lineExtent.complete(summary, boundsStated);
            return summary;
        }
    }
    extent.complete(summary, boundsStated);
    return summary;
}

}  // namespace tramkel
