#include "gpx/waypoints.h"

#include <algorithm>
#include <cmath>

#include "gpx/found_dates.h"
#include "gpx/html_text.h"
#include "gpx/number_reading.h"
#include "platform/error.h"
#include "servers.h"

namespace tramkel {
namespace {

constexpr std::string_view kUnknownTitle = "unbekannt / unknown";

// A coordinate may be any finite number, so the sum of two can overflow where their mean cannot.
// The same sum scaled down by a power of two (exact for every double) has room for 2^64 of them.
constexpr double kOverflowScale = 0x1p-64;

/// The mean of `count` values (at least two) from their sum, or from their scaled sum when the
/// plain one overflowed; it lies between the smallest and the largest value.
double meanOf(double sum, double scaledSum, std::size_t count, double smallest, double largest) {
    const auto n = static_cast<double>(count);
    if (std::isfinite(sum)) {
        return sum / n;
    }
    return std::clamp(scaledSum / n / kOverflowScale, smallest, largest);
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
           });
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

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

}  // namespace

std::string_view iconUrlForType(std::string_view type) {
    static constexpr std::string_view kTraditional = TRAMKEL_MARKER_IMAGES_URL "marker-green.png";
    static constexpr std::string_view kUnknown = TRAMKEL_MARKER_IMAGES_URL "marker-blue.png";
    static constexpr std::string_view kMulti = TRAMKEL_MARKER_IMAGES_URL "marker-gold.png";
    static constexpr std::string_view kOther = TRAMKEL_MARKER_IMAGES_URL "marker.png";
    if (type == "Geocache|Traditional Cache") {
        return kTraditional;
    }
    if (type == "Geocache|Unknown Cache") {
        return kUnknown;
    }
    if (type == "Geocache|Multi-cache") {
        return kMulti;
    }
    return kOther;
}

std::string makeTitle(std::optional<std::string_view> name, std::optional<std::string_view> urlName,
                      std::optional<std::string_view> url) {
    std::string title;
    if (urlName) {
        appendHtmlEscaped(title, *urlName);
    } else if (name) {
        appendHtmlEscaped(title, *name);
    } else {
        title = kUnknownTitle;
    }
    // Only web addresses become links: a "javascript:" url would run in the reader's browser.
    if (url) {
        const std::string_view address = trimmed(*url);
        if (startsWithIgnoringCase(address, "http://") ||
            startsWithIgnoringCase(address, "https://")) {
            std::string link = "<a href=\"";
            appendHtmlEscaped(link, address);
            link += "\" target=\"_blank\">";
            link += title;
            link += "</a>";
            title = std::move(link);
        }
    }
    return title;
}

WaypointReader::WaypointReader(const XmlDocumentService& document, char decimalSeparator,
                               InterfaceLanguage language)
    : document_(document), decimalSeparator_(decimalSeparator), language_(language) {}

namespace {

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

}  // namespace

void WaypointReader::readBounds(ExportSummary& summary) {
    const XmlNodeList bounds = document_.selectNodes(XmlPath("/gpx/bounds"));
    if (bounds.length() > 0 && readBoundsOf(bounds.item(0), decimalSeparator_, summary)) {
        boundsComplete_ = true;
        return;
    }
    // GPX 1.1 keeps its bounds in the metadata.
    const XmlNodeList metadataBounds = document_.selectNodes(XmlPath("/gpx/metadata/bounds"));
    ExportSummary fromMetadata;
    if (metadataBounds.length() > 0 &&
        readBoundsOf(metadataBounds.item(0), decimalSeparator_, fromMetadata)) {
        summary.minLatitude = fromMetadata.minLatitude;
        summary.minLongitude = fromMetadata.minLongitude;
        summary.maxLatitude = fromMetadata.maxLatitude;
        summary.maxLongitude = fromMetadata.maxLongitude;
        boundsComplete_ = true;
    }
}

void WaypointReader::readWaypoints(ExportSummary& summary, const RowSink& sink) {
    const XmlPath namePath("child::name");
    const XmlPath urlNamePath("child::urlname");
    const XmlPath urlPath("child::url");
    const XmlPath descriptionPath("child::desc");
    const XmlPath typePath("child::type");

    const XmlNodeList waypoints = document_.selectNodes(XmlPath("/gpx/wpt"));
    summary.waypointCount = waypoints.length();

    WaypointRow row;
    std::string nameBuffer, urlNameBuffer, urlBuffer, textBuffer;
    for (std::size_t i = 0; i < waypoints.length(); ++i) {
        const XmlNode waypoint = waypoints.item(i);
        const auto name = childText(waypoint, namePath, nameBuffer);
        const auto latitudeText = waypoint.attribute("lat");
        const auto longitudeText = waypoint.attribute("lon");
        if (!latitudeText || !longitudeText) {
            throw Error(waypointLabel(i, name) + " hat kein Attribut \"" +
                        (latitudeText ? "lon" : "lat") + "\"");
        }
        row.latitudeText.assign(*latitudeText);
        row.longitudeText.assign(*longitudeText);
        // In a file of thousands of waypoints the broken text alone does not say where to look.
        const auto coordinate = [&](std::string_view text, const char* attribute) {
            try {
                return readNumber(text, decimalSeparator_);
            } catch (const Error& failure) {
                throw Error(waypointLabel(i, name) + ", Attribut \"" + attribute +
                            "\": " + failure.what());
            }
        };
        row.latitude = coordinate(*latitudeText, "lat");
        row.longitude = coordinate(*longitudeText, "lon");

        row.title = makeTitle(name, childText(waypoint, urlNamePath, urlNameBuffer),
                              childText(waypoint, urlPath, urlBuffer));
        row.description.clear();
        if (const auto description = childText(waypoint, descriptionPath, textBuffer)) {
            appendHtmlEscaped(row.description, *description);
        }
        row.type.clear();
        if (const auto type = childText(waypoint, typePath, textBuffer)) {
            row.type.assign(*type);
        }
        row.foundDates.clear();
        AppendFoundDates(waypoint, row.foundDates, language_);
        row.iconUrl = iconUrlForType(row.type);

        sink(row);

        latitudeSum_ += row.latitude;
        longitudeSum_ += row.longitude;
        scaledLatitudeSum_ += row.latitude * kOverflowScale;
        scaledLongitudeSum_ += row.longitude * kOverflowScale;
        if (i == 0) {
            minLatitude_ = maxLatitude_ = row.latitude;
            minLongitude_ = maxLongitude_ = row.longitude;
        } else {
            minLatitude_ = std::min(minLatitude_, row.latitude);
            maxLatitude_ = std::max(maxLatitude_, row.latitude);
            minLongitude_ = std::min(minLongitude_, row.longitude);
            maxLongitude_ = std::max(maxLongitude_, row.longitude);
        }
    }
}

void WaypointReader::completeSummary(ExportSummary& summary) const {
    const std::size_t count = summary.waypointCount;
    summary.centreLatitude =
        count > 1 ? meanOf(latitudeSum_, scaledLatitudeSum_, count, minLatitude_, maxLatitude_)
                  : latitudeSum_;
    summary.centreLongitude =
        count > 1 ? meanOf(longitudeSum_, scaledLongitudeSum_, count, minLongitude_, maxLongitude_)
                  : longitudeSum_;
    // A map zoomed to the sea at 0,0 helps nobody: without stated bounds, show the waypoints.
    if (!boundsComplete_ && summary.waypointCount > 0) {
        summary.minLatitude = minLatitude_;
        summary.minLongitude = minLongitude_;
        summary.maxLatitude = maxLatitude_;
        summary.maxLongitude = maxLongitude_;
    }
}

}  // namespace tramkel
