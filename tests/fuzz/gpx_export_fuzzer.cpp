// libFuzzer target: one GPX text through the whole export in memory, from the bytes of the file
// to the POI rows and the page. Besides the sanitizers' findings it stops on output that breaks
// the promises the page and the text layer rely on, and wherever tramkel and a conforming XML
// parser (libxml2) judge the text differently.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gpx/gpx_loader.h"
#include "gpx/waypoint.h"
#include "page/language.h"
#include "gpx/waypoints.h"
#include "page/page_template.h"
#include "page/page_writer.h"
#include "page/poi_file.h"
#include "platform/code_page.h"
#include "platform/error.h"
#include "platform/line_sink.h"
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

/// Whether `text` is well-formed UTF-8, the system code page outside Windows.
bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = [&](std::size_t at) {
            return at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
        };
        const unsigned char lead = byte(i);
        std::size_t length = 1;
        unsigned char low = 0x80, high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (byte(i + 1) < low || byte(i + 1) > high) {
            return false;
        }
        for (std::size_t k = 2; k < length; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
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

void checkRow(const WaypointRow& row, InterfaceLanguage language) {
    require(std::isfinite(row.latitude) && std::isfinite(row.longitude),
            "coordinates are finite numbers");
    checkTitle(row.title);
    std::string description = row.description;
    description += row.foundDates;
    checkDescription(description, language);
}

/// Every row of the POI text holds seven fields and ends with CR LF.
void checkPoiText(const std::string& text, std::size_t waypointCount) {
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
        ++rows;
        pos = end + 2;
    }
    require(rows == waypointCount + 1, "one POI row per waypoint after the header", text);
#ifndef _WIN32
    require(isUtf8(text), "the POI file is UTF-8", text);
#endif
}

/// The page holds every template line, the markers replaced: four coordinate and four banner
/// lines, one line each for the title and the layer statement. No number in it is infinite or not
/// a number.
void checkPage(const std::string& page, const ExportSummary& summary) {
    for (const double value :
         {summary.minLatitude, summary.minLongitude, summary.maxLatitude, summary.maxLongitude,
          summary.centreLatitude, summary.centreLongitude}) {
        require(std::isfinite(value), "the page's numbers are finite");
    }
    std::size_t expectedLines = 0;
    for (const std::string_view line : pageTemplateLines()) {
        const PageMarker marker = pageMarkerOf(line);
        expectedLines += (marker == PageMarker::Variables || marker == PageMarker::Banner) ? 4 : 1;
    }
    std::size_t lines = 0;
    for (std::size_t pos = page.find("\r\n"); pos != std::string::npos;
         pos = page.find("\r\n", pos + 2)) {
        ++lines;
    }
    require(lines == expectedLines && page.ends_with("</html>\r\n"), "the page is complete");
}

void exportInMemory(const XmlDocumentService& document, char decimalSeparator,
                    InterfaceLanguage language) {
    WaypointReader reader(document, decimalSeparator, language);
    ExportSummary summary;
    reader.readBounds(summary);

    StringLineSink poi;
    PoiRowWriter rows(poi);
    try {
        reader.readWaypoints(summary, [&](const WaypointRow& row) {
            checkRow(row, language);
            rows.writeRow(row);
        });
    } catch (const Error& failure) {
        require(std::string_view(failure.what()).size() > 0, "a failure explains itself");
        return;
    }
    checkPoiText(poi.text(), summary.waypointCount);
    reader.completeSummary(summary);

    StringLineSink page;
    const PoiLayerStatement layer = PoiLayerStatement::build("Caches", "gpx.txt");
    writePage(page, PageContent{"tramkel", layer, summary, language});
    checkPage(page.text(), summary);
}

/// What libxml2 takes although XML 1.0 does not: "1." for a version number, where digits must
/// follow the point; "<!DOCTYPE" without the blank that must follow it; and, as it is driven
/// here, a second byte-order mark in front of the document, which it passes over as it does the
/// first (the text here is what follows the file's own mark). The last two were found by this
/// fuzzer. tramkel stays strict there.
bool libxml2IsLenientWith(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) {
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
/// purpose. Bytes that are no UTF-8 count as U+FFFD for both: the parser is shown the text
/// repaired as the output repairs it.
void compareWithConformingParser(std::string_view text, const XmlParseError* refusal) {
    std::string repaired;
    appendInSystemCodePage(repaired, text);
    const test::ConformingVerdict verdict = test::judgeWithLibxml2(repaired);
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
    std::string text(reinterpret_cast<const char*>(data), size);
    prepareGpxText(text);
    const std::string handedOver = text;
    XmlDocumentService document;
    try {
        document.loadXml(std::move(text));
    } catch (const XmlParseError& refusal) {
        // Reported to the user with its reason and line; nothing is written.
        compareWithConformingParser(handedOver, &refusal);
        return 0;
    }
    compareWithConformingParser(handedOver, nullptr);
    // Both languages and both kinds of decimal separator: the date fragments and the number
    // reading differ between them.
    exportInMemory(document, '.', InterfaceLanguage::German);
    exportInMemory(document, ',', InterfaceLanguage::English);
    return 0;
}
