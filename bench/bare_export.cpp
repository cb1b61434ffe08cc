#include "bare_export.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "servers.h"

namespace tramkel::bench {
namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

void appendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\t':
            case '\r':
            case '\n':
                out += ' ';
                break;
            default:
                out += c;
        }
    }
}

void appendPlain(std::string& out, std::string_view text) {
    for (const char c : text) {
        out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
    }
}

bool isWebAddress(std::string_view url) {
    while (!url.empty() && (url.front() == ' ' || url.front() == '\t' || url.front() == '\r' ||
                            url.front() == '\n')) {
        url.remove_prefix(1);
    }
    const auto startsWith = [url](std::string_view prefix) {
        if (url.size() < prefix.size()) {
            return false;
        }
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            const char c = url[i];
            if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != prefix[i]) {
                return false;
            }
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

double readCoordinate(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw std::runtime_error("bad coordinate '" + std::string(text) + "'");
    }
    return value;
}

/// A find's log type, in any case and with "_" for a blank.
bool isFind(std::string_view type) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!type.empty() && blank(type.front())) {
        type.remove_prefix(1);
    }
    while (!type.empty() && blank(type.back())) {
        type.remove_suffix(1);
    }
    for (const std::string_view find : {"found it", "attended", "webcam photo taken"}) {
        if (std::equal(type.begin(), type.end(), find.begin(), find.end(), [](char a, char b) {
                return (a == '_' ? ' ' : (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a)) == b;
            })) {
            return true;
        }
    }
    return false;
}

std::string_view iconFor(std::string_view type) {
    if (type.ends_with("|Found")) {
        type.remove_suffix(6);
    }
    if (type == "Geocache|Traditional Cache") {
        return TRAMKEL_MARKER_IMAGES_URL "marker-green.png";
    }
    if (type == "Geocache|Unknown Cache") {
        return TRAMKEL_MARKER_IMAGES_URL "marker-blue.png";
    }
    if (type == "Geocache|Multi-cache") {
        return TRAMKEL_MARKER_IMAGES_URL "marker-gold.png";
    }
    return TRAMKEL_MARKER_IMAGES_URL "marker.png";
}

}  // namespace

BareOutcome bareExport(const char* gpxPath, const char* poiPath) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(gpxPath);
    if (!parsed) {
        throw std::runtime_error(std::string(gpxPath) + ": " + parsed.description());
    }
    File poi(std::fopen(poiPath, "wb"), &std::fclose);
    if (!poi) {
        throw std::runtime_error(std::string("cannot create ") + poiPath);
    }
    std::setvbuf(poi.get(), nullptr, _IOFBF, 64 * 1024);

    BareOutcome outcome;
    std::string line = "lat\tlon\ttitle\tdescription\ticon\ticonSize\ticonOffset\r\n";
    std::fwrite(line.data(), 1, line.size(), poi.get());
    for (pugi::xml_node waypoint = document.child("gpx").child("wpt"); waypoint;
         waypoint = waypoint.next_sibling("wpt")) {
        const std::string_view latitude = waypoint.attribute("lat").value();
        const std::string_view longitude = waypoint.attribute("lon").value();
        if (latitude.empty() && longitude.empty()) {
            continue;
        }
        const double latitudeValue = readCoordinate(latitude);
        const double longitudeValue = readCoordinate(longitude);
        if (latitudeValue == 0 && longitudeValue == 0) {
            continue;
        }
        outcome.latitudeSum += latitudeValue;
        outcome.longitudeSum += longitudeValue;
        ++outcome.waypointCount;

        line.clear();
        appendPlain(line, latitude);
        line += '\t';
        appendPlain(line, longitude);
        line += '\t';
        const pugi::xml_node url = waypoint.child("url");
        const bool link = url && isWebAddress(url.child_value());
        if (link) {
            line += "<a href=\"";
            appendEscaped(line, url.child_value());
            line += "\" target=\"_blank\">";
        }
        if (const pugi::xml_node urlName = waypoint.child("urlname")) {
            appendEscaped(line, urlName.child_value());
        } else if (const pugi::xml_node name = waypoint.child("name")) {
            appendEscaped(line, name.child_value());
        } else {
            line += "unbekannt / unknown";
        }
        if (link) {
            line += "</a>";
        }
        line += '\t';
        appendEscaped(line, waypoint.child_value("desc"));
        const pugi::xml_node logs = waypoint.child("groundspeak:cache").child("groundspeak:logs");
        for (const pugi::xml_node log : logs.children("groundspeak:log")) {
            const pugi::xml_node type = log.child("groundspeak:type");
            if (type && !isFind(type.child_value())) {
                continue;
            }
            const std::string_view date = log.child_value("groundspeak:date");
            line += "<br/><b>Gefunden: ";
            appendEscaped(line, date.substr(std::min<std::size_t>(8, date.size()), 2));
            line += '.';
            appendEscaped(line, date.substr(std::min<std::size_t>(5, date.size()), 2));
            line += '.';
            appendEscaped(line, date.substr(0, 4));
            line += "</b>";
        }
        line += '\t';
        line += iconFor(waypoint.child_value("type"));
        line += "\t21,25\t-10,-25\r\n";
        if (std::fwrite(line.data(), 1, line.size(), poi.get()) != line.size()) {
            throw std::runtime_error(std::string("cannot write ") + poiPath);
        }
    }
    if (std::fclose(poi.release()) != 0) {
        throw std::runtime_error(std::string("cannot write ") + poiPath);
    }
    return outcome;
}

}  // namespace tramkel::bench
