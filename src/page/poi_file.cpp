#include "page/poi_file.h"

#include <algorithm>

#include "page/found_dates.h"
#include "page/html_text.h"
#include "page/number_text.h"
#include "servers.h"

namespace tramkel {
namespace {

constexpr std::string_view kUnknownTitle = "unbekannt / unknown";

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

/// Writes every tab, CR and LF from `start` on as a blank: each would break the row apart for the
/// text layer, a tab by adding a field, CR or LF by ending the row early.
void blankOutBreaks(std::string& line, std::size_t start) {
    // Every byte is written back, changed or not: a loop without a branch per byte is one the
    // compiler can do many bytes at a time.
    std::transform(line.begin() + static_cast<std::ptrdiff_t>(start), line.end(),
                   line.begin() + static_cast<std::ptrdiff_t>(start),
                   [](char c) { return c == '\t' || c == '\r' || c == '\n' ? ' ' : c; });
}

}  // namespace

std::string_view iconUrlForType(std::string_view type) {
    static constexpr std::string_view kTraditional = TRAMKEL_MARKER_IMAGES_URL "marker-green.png";
    static constexpr std::string_view kUnknown = TRAMKEL_MARKER_IMAGES_URL "marker-blue.png";
    static constexpr std::string_view kMulti = TRAMKEL_MARKER_IMAGES_URL "marker-gold.png";
    static constexpr std::string_view kOther = TRAMKEL_MARKER_IMAGES_URL "marker.png";
    // Cachebox marks a found cache by adding "|Found" to its type; it is still the same cache.
    if (type.ends_with("|Found")) {
        type.remove_suffix(std::string_view("|Found").size());
    }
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

void appendTitle(std::string& out, std::optional<std::string_view> name,
                 std::optional<std::string_view> urlName, std::optional<std::string_view> url) {
    const auto appendText = [&] {
        if (urlName) {
            appendHtmlEscaped(out, *urlName);
        } else if (name) {
            appendHtmlEscaped(out, *name);
        } else {
            out += kUnknownTitle;
        }
    };
    // Only web addresses become links: a "javascript:" url would run in the reader's browser.
    const std::string_view address = url ? trimmed(*url) : std::string_view();
    if (startsWithIgnoringCase(address, "http://") || startsWithIgnoringCase(address, "https://")) {
        out += "<a href=\"";
        appendHtmlEscaped(out, address);
        out += "\" target=\"_blank\">";
        appendText();
        out += "</a>";
    } else {
        appendText();
    }
}

PoiRowWriter::PoiRowWriter(LineSink& out, InterfaceLanguage language)
    : out_(out), language_(language) {
    out_.writeLine("lat\tlon\ttitle\tdescription\ticon\ticonSize\ticonOffset");
}

void PoiRowWriter::writeRow(const Waypoint& waypoint) {
    line_.clear();
    // Each field is appended by `append`, then its tabs and line breaks become blanks.
    const auto field = [this](const auto& append) {
        const std::size_t start = line_.size();
        append();
        blankOutBreaks(line_, start);
        line_ += '\t';
    };
    field([&] { appendCoordinateText(line_, waypoint.latitudeText, waypoint.latitude); });
    field([&] { appendCoordinateText(line_, waypoint.longitudeText, waypoint.longitude); });
    field([&] { appendTitle(line_, waypoint.name, waypoint.urlName, waypoint.url); });
    field([&] {
        appendHtmlEscaped(line_, waypoint.description);
        for (const std::string_view date : waypoint.foundDates) {
            appendFoundDate(line_, date, language_);
        }
    });
    line_ += iconUrlForType(waypoint.type);
    line_ += "\t21,25\t-10,-25";
    out_.writeLine(line_);
}

}  // namespace tramkel
