// libFuzzer target: one GPX text through the whole export in memory, from the bytes of the file
// to the POI rows and the page. Besides the sanitizers' findings it stops on output that breaks
// the promises the page and the text layer rely on, and wherever tramkel and a conforming XML
// parser (libxml2) judge the text differently.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/export_pipeline.h"
#include "gpx/gpx_loader.h"
#include "gpx/waypoints.h"
#include "page/page_template.h"
#include "page/page_writer.h"
#include "platform/error.h"
#include "platform/line_sink.h"
#include "platform/utf8.h"
#include "platform/xml_document_service.h"
#include "support/conforming_xml.h"

namespace tramkel {
namespace {

[[noreturn]] void broken(const char* promise, std::string_view detail = {}) {
    std::fprintf(stderr, "broken promise: %s\n%.*s\n", promise, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

void require(bool holds, const char* promise, std::string_view detail = {}) {
    if (!holds) {
        broken(promise, detail);
    }
}

/// Text from the GPX file reaches the page as HTML: it may hold character references but no
/// markup of its own.
void requireEscaped(std::string_view text, std::string_view field) {
    require(text.find_first_of("<>\"") == std::string_view::npos, "file text is escaped", field);
}

/// A title is escaped text, or tramkel's link around escaped text.
void checkTitle(std::string_view title) {
    constexpr std::string_view kOpen = "<a href=\"";
    constexpr std::string_view kMiddle = "\" target=\"_blank\">";
    constexpr std::string_view kClose = "</a>";
    if (!title.starts_with(kOpen)) {
        requireEscaped(title, title);
        return;
    }
    require(title.ends_with(kClose), "a link is closed", title);
    const std::string_view inner =
        title.substr(kOpen.size(), title.size() - kOpen.size() - kClose.size());
    const std::size_t middle = inner.find(kMiddle);
    require(middle != std::string_view::npos, "a link has its target", title);
    requireEscaped(inner.substr(0, middle), title);
    requireEscaped(inner.substr(middle + kMiddle.size()), title);
}

/// A description is escaped text followed by tramkel's found-date fragments.
void checkDescription(std::string_view description, InterfaceLanguage language) {
    const std::string_view fragmentStart =
        language == InterfaceLanguage::German ? "<br/><b>Gefunden: " : "<br/><b>Found: ";
    std::size_t fragment = description.find(fragmentStart);
    requireEscaped(description.substr(0, fragment), description);
    while (fragment != std::string_view::npos) {
        const std::size_t dateStart = fragment + fragmentStart.size();
        const std::size_t end = description.find("</b>", dateStart);
        require(end != std::string_view::npos, "a found date is closed", description);
        requireEscaped(description.substr(dateStart, end - dateStart), description);
        fragment = description.find(fragmentStart, end);
        require(fragment == std::string_view::npos || fragment == end + 4,
                "found dates follow each other", description);
        if (fragment == std::string_view::npos) {
            require(end + 4 == description.size(), "found dates end the description", description);
        }
    }
}

bool onEarth(double latitude, double longitude) {
    return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180;
}

/// A coordinate field of the POI file: a plain decimal with "." (what the page's script reads as
/// the reading did), on the earth.
double coordinateOf(std::string_view field, std::string_view row) {
    std::size_t digits = 0;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        digits += c >= '0' && c <= '9' ? 1 : 0;
        require((c >= '0' && c <= '9') || c == '.' || (c == '-' && i == 0),
                "a POI coordinate is a plain decimal", row);
    }
    require(digits > 0 && field.find('.') == field.rfind('.'),
            "a POI coordinate is a plain decimal", row);
    double value = 0;
    const char* first = field.data() + (field.starts_with('-') ? 1 : 0);
    const auto [stop, error] = std::from_chars(first, field.data() + field.size(), value);
    require(error == std::errc() || error == std::errc::result_out_of_range,
            "a POI coordinate is a number", row);
    return value;
}

/// Every row of the POI text holds seven fields and ends with CR LF; title and description hold
/// text from the file escaped, in tramkel's own markup; the coordinates are plain decimals on
/// the earth.
void checkPoiText(const std::string& text, std::size_t waypointCount, InterfaceLanguage language) {
    std::size_t rows = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        require(end != std::string::npos, "every POI row ends with CR LF", text);
        const std::string_view row(text.data() + pos, end - pos);
        require(row.find_first_of("\r\n") == std::string_view::npos, "no line break inside a row",
                row);
        std::size_t tabs = 0;
        for (const char c : row) {
            tabs += c == '\t' ? 1 : 0;
        }
        require(tabs == 6, "a POI row has seven fields", row);
        if (rows > 0) {
            const std::size_t longitude = row.find('\t') + 1;
            require(onEarth(coordinateOf(row.substr(0, longitude - 1), row),
                            coordinateOf(
                                row.substr(longitude, row.find('\t', longitude) - longitude), row)),
                    "a POI row's waypoint is on the earth", row);
            const std::size_t title = row.find('\t', row.find('\t') + 1) + 1;
            const std::size_t description = row.find('\t', title) + 1;
            checkTitle(row.substr(title, description - 1 - title));
            checkDescription(row.substr(description, row.find('\t', description) - description),
                             language);
        }
        ++rows;
        pos = end + 2;
    }
    require(rows == waypointCount + 1, "one POI row per waypoint after the header", text);
    require(firstInvalidUtf8(text) == std::string_view::npos, "the POI file is UTF-8", text);
}

/// The page holds every template line, the markers replaced: four coordinate and four banner
/// lines, one line each for the title and the layer statement, none for the detailed map's parts.
/// No number in it is infinite or not a number.
void checkPage(const std::string& page, const ExportSummary& summary) {
    for (const double value :
         {summary.minLatitude, summary.minLongitude, summary.maxLatitude, summary.maxLongitude,
          summary.centreLatitude, summary.centreLongitude}) {
        require(std::isfinite(value), "the page's numbers are finite");
    }
    require(onEarth(summary.minLatitude, summary.minLongitude) &&
                onEarth(summary.maxLatitude, summary.maxLongitude) &&
                onEarth(summary.centreLatitude, summary.centreLongitude),
            "the page's bounds and centre are on the earth");
    std::size_t expectedLines = 0;
    for (const std::string_view line : pageTemplateLines()) {
        const PageMarker marker = pageMarkerOf(line);
        if (marker == PageMarker::Variables || marker == PageMarker::Banner) {
            expectedLines += 4;
        } else if (marker != PageMarker::Details) {
            expectedLines += 1;
        }
    }
    std::size_t lines = 0;
    for (std::size_t pos = page.find("\r\n"); pos != std::string::npos;
         pos = page.find("\r\n", pos + 2)) {
        ++lines;
    }
    require(lines == expectedLines && page.ends_with("</html>\r\n"), "the page is complete");
}

/// The detailed map reads the same waypoints with their details and the tracks besides: it must
/// hand out what the default page's reading did, and only points of lines on the earth.
void readWithDetails(std::string_view bytes, char decimalSeparator, const ExportSummary& plain) {
    XmlDocumentService document;
    loadGpxDocument(GpxSource::inMemory("fuzz.gpx", bytes), document);
    GpxReadOptions options;
    options.decimalSeparator = decimalSeparator;
    options.details = true;
    options.tracks = [](const TrackLine& line) {
        for (const TrackPoint& point : line.points) {
            require(onEarth(point.latitude, point.longitude),
                    "the points of lines are on the earth");
        }
    };
    std::size_t handedOut = 0;
    const ExportSummary detailed =
        readWaypoints(document, options, [&](const Waypoint&) { ++handedOut; });
    require(handedOut == plain.waypointCount && detailed.waypointCount == plain.waypointCount &&
                detailed.waypointsWithoutPosition == plain.waypointsWithoutPosition,
            "the detailed reading hands out the same waypoints");
    for (const auto& [a, b] : {std::pair{detailed.minLatitude, plain.minLatitude},
                               std::pair{detailed.maxLongitude, plain.maxLongitude},
                               std::pair{detailed.centreLatitude, plain.centreLatitude},
                               std::pair{detailed.centreLongitude, plain.centreLongitude}}) {
        require(a == b, "the detailed reading opens the map where the default one does");
    }
}

/// A waypoint as a reading handed it out, kept beyond the sink's call.
std::string describe(const Waypoint& w) {
    std::string text(w.latitudeText);
    for (const std::string_view part :
         {w.longitudeText, w.name.value_or("-"), w.urlName.value_or("-"), w.url.value_or("-"),
          w.description, w.type}) {
        text += '\t';
        text += part;
    }
    for (const std::string_view date : w.foundDates) {
        text += '\t';
        text += date;
    }
    return text + '\n';
}

/// The export reads one child of the root at a time; the whole document's reading must come to
/// the same waypoints, summary and lines, or to the same failure.
void compareReadings(std::string_view bytes) {
    const auto read = [&](bool whole) {
        std::string outcome;
        GpxReadOptions options;
        options.details = true;
        options.tracks = [&](const TrackLine& line) {
            outcome += "line " + std::to_string(line.points.size()) + '\n';
        };
        const WaypointSink sink = [&](const Waypoint& w) { outcome += describe(w); };
        const GpxSource source = GpxSource::inMemory("fuzz.gpx", bytes);
        try {
            ExportSummary summary;
            if (whole) {
                XmlDocumentService document;
                loadGpxDocument(source, document);
                summary = readWaypoints(document, options, sink);
            } else {
                summary = readGpx(source, options, sink);
            }
            char numbers[256];
            std::snprintf(numbers, sizeof numbers, "%a %a %a %a %a %a %zu %zu", summary.minLatitude,
                          summary.minLongitude, summary.maxLatitude, summary.maxLongitude,
                          summary.centreLatitude, summary.centreLongitude, summary.waypointCount,
                          summary.waypointsWithoutPosition);
            outcome += numbers;
        } catch (const Error& failure) {
            // What was handed out before a failure does not count: the run keeps none of it.
            outcome = std::string("failed: ") + failure.what();
        }
        return outcome;
    };
    const std::string streamed = read(false);
    const std::string whole = read(true);
    require(streamed == whole, "reading by children is reading the whole document",
            streamed + "\n--- whole:\n" + whole);
}

/// The export the user runs, in memory: it must refuse exactly the texts the parser refuses, or
/// name a waypoint with a bad coordinate, and otherwise keep the promises checked above.
void exportInMemory(std::string_view bytes, bool parserRefuses, char decimalSeparator,
                    InterfaceLanguage language) {
    StringLineSink poi;
    StringLineSink page;
    ExportSettings settings;
    settings.pageTitle = "tramkel";
    settings.layerTitle = "Caches";
    settings.poiName = "gpx.txt";
    settings.language = language;
    settings.decimalSeparator = decimalSeparator;
    ExportSummary summary;
    try {
        summary = exportGpx(GpxSource::inMemory("fuzz.gpx", bytes), settings, &poi, page);
    } catch (const Error& failure) {
        const std::string_view message = failure.what();
        require(parserRefuses || message.starts_with("Der "),
                "only a bad coordinate fails a text the parser reads", message);
        require(!parserRefuses || message.starts_with("Die Datei fuzz.gpx ist keine"),
                "a text the parser refuses is called no GPX file", message);
        return;
    }
    require(!parserRefuses, "a text the parser refuses is not exported");
    checkPoiText(poi.text(), summary.waypointCount, language);
    checkPage(page.text(), summary);
    readWithDetails(bytes, decimalSeparator, summary);
}

/// What libxml2 takes although XML 1.0 does not: "1." for a version number, where digits must
/// follow the point; "<!DOCTYPE" without the blank that must follow it; and, as it is driven
/// here, a second byte-order mark in front of the document, which it passes over as it does the
/// first (the text here is what follows the file's own mark); and a NUL after a whole document.
/// The last three were found by this fuzzer. tramkel stays strict there.
bool libxml2IsLenientWith(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        return true;
    }
    // libxml2 takes a NUL that follows a whole document for the end of its input.
    if (const std::size_t nul = text.find('\0');
        nul != std::string_view::npos && test::judgeWithLibxml2(text.substr(0, nul)).wellFormed) {
        return true;
    }
    if (text.starts_with("<?xml")) {
        const std::string_view declaration = text.substr(0, text.find("?>"));
        if (declaration.find("1.\"") != std::string_view::npos ||
            declaration.find("1.'") != std::string_view::npos) {
            return true;
        }
    }
    constexpr std::string_view kDoctype = "<!DOCTYPE";
    for (std::size_t at = text.find(kDoctype); at != std::string_view::npos;
         at = text.find(kDoctype, at + 1)) {
        const std::size_t next = at + kDoctype.size();
        if (next < text.size() &&
            std::string_view(" \t\r\n").find(text[next]) == std::string_view::npos) {
            return true;
        }
    }
    return false;
}

/// tramkel reads exactly the texts a conforming parser reads, apart from those it refuses on
/// purpose.
void compareWithConformingParser(std::string_view text, const XmlParseError* refusal) {
    const test::ConformingVerdict verdict = test::judgeWithLibxml2(text);
    if (verdict.parserLimit) {
        return;
    }
    if (refusal == nullptr) {
        require(verdict.wellFormed, "a text tramkel reads is well-formed XML", verdict.message);
    } else if (!refusal->unsupported() && !libxml2IsLenientWith(text)) {
        require(!verdict.wellFormed, "a text tramkel calls not well-formed is not",
                refusal->reason());
    }
}

}  // namespace
}  // namespace tramkel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tramkel;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string text(bytes);
    bool refused = false;
    try {
        prepareGpxText(text);
    } catch (const XmlParseError&) {
        // An encoding refused, or a declaration that contradicts the bytes.
        refused = true;
    }
    if (!refused) {
        const std::string handedOver = text;
        try {
            XmlDocumentService document;
            document.loadXml(std::move(text));
            compareWithConformingParser(handedOver, nullptr);
        } catch (const XmlParseError& refusal) {
            compareWithConformingParser(handedOver, &refusal);
            refused = true;
        }
    }
    // Both languages and both kinds of decimal separator: the date fragments and the number
    // reading differ between them.
    compareReadings(bytes);
    exportInMemory(bytes, refused, '.', InterfaceLanguage::German);
    exportInMemory(bytes, refused, ',', InterfaceLanguage::English);
    return 0;
}
