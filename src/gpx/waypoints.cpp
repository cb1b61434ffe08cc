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

/// Whether a latitude and a longitude name a place on the earth: -90...90 and -180...180. The
/// map cannot show anything beyond (a longitude of 1E15 keeps a browser busy for good, a
/// latitude past 90 has no place in its projection).
bool onEarth(double latitude, double longitude) {
    return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180;
}

/// Reads the four bounds of `element` in their fixed order; a failure stops the reading and
/// keeps what was stored. True when all four were read. Bounds beyond the earth are no bounds:
/// none of them is kept, and the waypoints' extent serves instead.
bool readBoundsOf(XmlNode element, char decimalSeparator, ExportSummary& summary) {
    bool read = true;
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
    } catch (const Error&) {
        read = false;
    }
    if (!onEarth(summary.minLatitude, summary.minLongitude) ||
        !onEarth(summary.maxLatitude, summary.maxLongitude)) {
        summary.minLatitude = summary.minLongitude = summary.maxLatitude = summary.maxLongitude = 0;
        return false;
    }
    return read;
}

/// Whether coordinates mean "no position": Cachebox writes a child waypoint without coordinates
/// at 0,0, c:geo with both attributes empty. Either would put a marker off the coast of Africa
/// or end the run, and the map would lose everything else the file holds. Coordinates beyond
/// the earth are no position either.
bool isNowhere(double latitude, double longitude) {
    return (latitude == 0 && longitude == 0) || !onEarth(latitude, longitude);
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
        waypoint.listing =
            listingReader_.read(element, cacheElement, listing_) ? &listing_ : nullptr;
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
    ListingReader listingReader_;
    CacheListing listing_;
};

}  // namespace

/// Everything the reading keeps from one child of the root to the next.
class GpxReader::State {
  public:
    State(const GpxReadOptions& options, const WaypointSink& sink)
        : options_(options), sink_(sink) {
        if (options.details) {
            details_.emplace();
        }
    }

    void readRootChild(std::string_view rootName, XmlNode element) {
        if (rootName != "gpx") {
            return;
        }
        if (element.isElementNamed("wpt")) {
            readWaypoint(element);
        } else if (element.isElementNamed("trk") || element.isElementNamed("rte")) {
            readLine(element);
        } else if (element.isElementNamed("bounds")) {
            if (!boundsSeen_) {
                boundsSeen_ = true;
                // A failure keeps what was read before it, as the summary always has.
                boundsStated_ = readBoundsOf(element, options_.decimalSeparator, summary_);
            }
        } else if (element.isElementNamed("metadata") && !metadataBoundsSeen_) {
            // GPX 1.1 keeps its bounds in the metadata.
            for (XmlNode child = element.firstChild(); child; child = child.nextSibling()) {
                if (child.isElementNamed("bounds")) {
                    metadataBoundsSeen_ = true;
                    metadataBoundsStated_ =
                        readBoundsOf(child, options_.decimalSeparator, metadataBounds_);
                    break;
                }
            }
        }
    }

    ExportSummary finish() {
        if (!boundsStated_ && metadataBoundsStated_) {
            summary_.minLatitude = metadataBounds_.minLatitude;
            summary_.minLongitude = metadataBounds_.minLongitude;
            summary_.maxLatitude = metadataBounds_.maxLatitude;
            summary_.maxLongitude = metadataBounds_.maxLongitude;
            boundsStated_ = true;
        }
        summary_.hasBounds = boundsStated_ || !extent_.empty() || !lineExtent_.empty();
        // A file of tracks alone opens on them rather than on the sea at 0,0.
        if (!boundsStated_ && extent_.empty()) {
            lineExtent_.complete(summary_, boundsStated_);
        } else {
            extent_.complete(summary_, boundsStated_);
        }
        return summary_;
    }

  private:
    void readWaypoint(XmlNode element) {
        const std::size_t index = waypointIndex_++;
        const char decimalSeparator = options_.decimalSeparator;
        waypoint_.name = childText(element, namePath_, nameBuffer_);
        const auto latitudeText = element.attribute("lat");
        const auto longitudeText = element.attribute("lon");
        if (!latitudeText || !longitudeText) {
            throw Error(waypointLabel(index, waypoint_.name) + " hat kein Attribut \"" +
                        (latitudeText ? "lon" : "lat") + "\"");
        }
        if (latitudeText->empty() && longitudeText->empty()) {
            ++summary_.waypointsWithoutPosition;
            return;
        }
        waypoint_.latitudeText = *latitudeText;
        waypoint_.longitudeText = *longitudeText;
        // In a file of thousands of waypoints the broken text alone does not say where to look.
        const auto coordinate = [&](std::string_view text, const char* attribute) {
            try {
                return readNumber(text, decimalSeparator);
            } catch (const Error& failure) {
                throw Error(waypointLabel(index, waypoint_.name) + ", Attribut \"" + attribute +
                            "\": " + failure.what());
            }
        };
        waypoint_.latitude = coordinate(*latitudeText, "lat");
        waypoint_.longitude = coordinate(*longitudeText, "lon");
        if (isNowhere(waypoint_.latitude, waypoint_.longitude)) {
            ++summary_.waypointsWithoutPosition;
            return;
        }

        waypoint_.urlName = childText(element, urlNamePath_, urlNameBuffer_);
        waypoint_.url = childText(element, urlPath_, urlBuffer_);
        waypoint_.description =
            childText(element, descriptionPath_, descriptionBuffer_).value_or(std::string_view());
        waypoint_.type = childText(element, typePath_, typeBuffer_).value_or(std::string_view());
        foundDates_.collect(element);
        waypoint_.foundDates = foundDates_.texts();
        if (details_) {
            details_->read(element, waypoint_);
        }

        sink_(waypoint_);
        extent_.add(waypoint_.latitude, waypoint_.longitude);
        ++summary_.waypointCount;
    }

    /// Hands a "rte", or each "trkseg" of a "trk", to the track sink (where set), and adds their
    /// points to the extent that counts when the file has neither bounds nor waypoints.
    void readLine(XmlNode element) {
        const bool needed = options_.tracks || (!boundsStated_ && extent_.empty());
        if (!needed) {
            return;
        }
        line_.route = element.isElementNamed("rte");
        line_.name = childText(element, namePath_, lineNameBuffer_);
        if (line_.route) {
            collectLine(element, "rtept");
            return;
        }
        for (XmlNode child = element.firstChild(); child; child = child.nextSibling()) {
            if (child.isElementNamed("trkseg")) {
                collectLine(child, "trkpt");
            }
        }
    }

    void collectLine(XmlNode parent, const char* pointName) {
        points_.clear();
        for (XmlNode child = parent.firstChild(); child; child = child.nextSibling()) {
            if (child.isElementNamed(pointName)) {
                if (const auto point = trackPointOf(child, options_.decimalSeparator)) {
                    points_.push_back(*point);
                    lineExtent_.add(point->latitude, point->longitude);
                }
            }
        }
        if (options_.tracks) {
            line_.points = points_;
            options_.tracks(line_);
        }
    }

    const GpxReadOptions& options_;
    const WaypointSink& sink_;
    ExportSummary summary_;
    bool boundsSeen_ = false;
    bool boundsStated_ = false;
    bool metadataBoundsSeen_ = false;
    bool metadataBoundsStated_ = false;
    ExportSummary metadataBounds_;
    std::size_t waypointIndex_ = 0;
    Extent extent_;
    Extent lineExtent_;
    Waypoint waypoint_;
    FoundDateTexts foundDates_;
    std::optional<DetailReader> details_;
    TrackLine line_;
    std::vector<TrackPoint> points_;
    const XmlPath namePath_{"child::name"};
    const XmlPath urlNamePath_{"child::urlname"};
    const XmlPath urlPath_{"child::url"};
    const XmlPath descriptionPath_{"child::desc"};
    const XmlPath typePath_{"child::type"};
    std::string nameBuffer_, urlNameBuffer_, urlBuffer_, descriptionBuffer_, typeBuffer_,
        lineNameBuffer_;
};

GpxReader::GpxReader(const GpxReadOptions& options, const WaypointSink& sink)
    : state_(std::make_unique<State>(options, sink)) {}

GpxReader::~GpxReader() = default;

void GpxReader::readRootChild(std::string_view rootName, XmlNode element) {
    state_->readRootChild(rootName, element);
}

ExportSummary GpxReader::finish() {
    return state_->finish();
}

ExportSummary readWaypoints(const XmlDocumentService& document, const GpxReadOptions& options,
                            const WaypointSink& sink) {
    GpxReader reader(options, sink);
    const XmlNodeList roots = document.selectNodes(XmlPath("/gpx"));
    if (roots.length() > 0) {
        for (XmlNode child = roots.item(0).firstChild(); child; child = child.nextSibling()) {
            reader.readRootChild("gpx", child);
        }
    }
    return reader.finish();
}

}  // namespace tramkel
