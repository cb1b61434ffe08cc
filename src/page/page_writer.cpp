#include "page/page_writer.h"

#include <string>
#include <utility>

#include "page/number_text.h"
#include "page/page_template.h"
#include "page/script_text.h"
#include "platform/system.h"
#include "platform/utf8.h"
#include "servers.h"

namespace tramkel {

namespace {

void appendPercentEncoded(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

/// Appends the page title as text of the title element: markup characters as references, so
/// that a pasted "</title>" stays text, line breaks as blanks, and characters outside ASCII as
/// numeric character references.
void appendTitleText(std::string& out, std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const char c = text[pos];
        if (static_cast<unsigned char>(c) >= 0x80) {
            // The page declares no character set: a byte that is no UTF-8 is written as the
            // U+FFFD a browser would show for it, and not as the byte itself.
            const Utf8Char next = decodeUtf8(text.substr(pos));
            out += "&#" + std::to_string(next.broken ? kReplacementCodePoint : next.code) + ";";
            pos += next.length;
            continue;
        }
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
            case '\r':
            case '\n':
                out += ' ';
                break;
            default:
                out += c;
        }
        ++pos;
    }
}

bool isDirectorySeparator(char c) {
    return c == '/' || c == kDirectorySeparator;
}

/// Appends a reference, relative to the page, to the file that `name` names in the page's
/// folder, as a browser must read it to ask for exactly that file: every byte that a URL would
/// take for syntax ("%", "#", "?", ":" among them), and every byte outside ASCII, is
/// percent-encoded, and a directory separator becomes "/".
void appendFileReference(std::string& out, std::string_view name) {
    // Leading "/" would make the reference leave the page's folder, "//" even its host; on disk
    // the name is appended to the output folder all the same.
    if (!name.empty() && isDirectorySeparator(name.front())) {
        out += "./";
    }
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (isDirectorySeparator(c)) {
            out += '/';
        } else if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                   (byte >= '0' && byte <= '9') ||
                   std::string_view("-._~!$&'()*+,;=@").find(c) != std::string_view::npos) {
            out += c;
        } else {
            appendPercentEncoded(out, byte);
        }
    }
}

void writeCoordinateLines(LineSink& out, const ExportSummary& summary, std::string& line) {
    line = " var lat=";
    appendNumberText(line, summary.centreLatitude);
    line += ';';
    out.writeLine(line);

    line = " var lon=";
    appendNumberText(line, summary.centreLongitude);
    line += ';';
    out.writeLine(line);

    const auto writeCorner = [&](const char* name, double longitude, double latitude) {
        line = " var ";
        line += name;
        line += " = lonLatToMercator(new OpenLayers.LonLat(";
        appendNumberText(line, longitude);
        line += ", ";
        appendNumberText(line, latitude);
        line += ")); ";
        out.writeLine(line);
    };
    writeCorner("bbmin", summary.minLongitude, summary.minLatitude);
    writeCorner("bbmax", summary.maxLongitude, summary.maxLatitude);
}

/// Appends the banner picture with `caption` on it, an SVG image percent-encoded for a data
/// address inside a double-quoted attribute.
void appendBannerImage(std::string& out, std::string_view caption) {
    std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='170' height='20'>"
        "<rect width='170' height='20' fill='#24476b'/>"
        "<text x='85' y='14' font-family='Helvetica,Arial,sans-serif' font-size='12' "
        "fill='#ffffff' text-anchor='middle'>";
    svg += caption;
    svg += "</text></svg>";
    for (const char c : svg) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') ||
            std::string_view("-._~'/:=,").find(c) != std::string_view::npos) {
            out += c;
        } else {
            appendPercentEncoded(out, byte);
        }
    }
}

/// The map script, then the tracks it draws.
void writeDetails(LineSink& out, const DetailedPageParts& details) {
    writePieces(out, details.script);
    out.writeLine("var tramkelTracks = [");
    const std::string& lines = details.tracks.text();
    for (std::size_t start = 0, end; (end = lines.find('\n', start)) != std::string::npos;
         start = end + 1) {
        out.writeLine(std::string_view(lines).substr(start, end - start));
    }
    out.writeLine("];");
}

/// The detailed page carries its OpenLayers instead of loading the library. The library looks
/// for its theme and control images beside its script, which a script in the page does not
/// have: it finds them where the plain page's library stands.
void writeCarriedLibrary(LineSink& out, std::span<const TextPiece> library) {
    out.writeLine("\t<script>");
    writePieces(out, library);
    const std::string_view address = TRAMKEL_OPENLAYERS_URL;
    std::string line = "OpenLayers._getScriptLocation = function () { return \"";
    appendScriptString(line, address.substr(0, address.rfind('/') + 1));
    line += "\"; };";
    out.writeLine(line);
    out.writeLine("\t</script>");
}

}  // namespace

PoiLayerStatement PoiLayerStatement::build(std::string_view layerTitle,
                                           std::string_view poiFileName) {
    PoiLayerStatement statement;
    std::string& text = statement.text;
    text = "var tramkel = new OpenLayers.Layer.Text( \"";
    appendLayerNameString(text, layerTitle);
    text += "\", { location:\"";
    std::string reference;
    appendFileReference(reference, poiFileName);
    appendScriptString(text, reference);
    text += "\", projection: map.displayProjection } ); map.addLayer(tramkel);";
    return statement;
}

PoiLayerStatement PoiLayerStatement::buildDetailed(std::string_view layerTitle,
                                                   std::string_view poiFileName,
                                                   InterfaceLanguage language,
                                                   std::string_view listingFileName) {
    PoiLayerStatement statement;
    std::string& text = statement.text;
    text = "var tramkel = tramkelDetailedMap(map, {title: \"";
    // The detailed map shows the title as text, in no layer switcher that would read it as markup.
    appendScriptString(text, layerTitle);
    text += language == InterfaceLanguage::German ? "\", language: \"de\", poi: \""
                                                  : "\", language: \"en\", poi: \"";
    std::string reference;
    appendFileReference(reference, poiFileName);
    appendScriptString(text, reference);
    text += "\", rows: null, tracks: tramkelTracks, request: tramkelPoiRequest, listings: ";
    if (listingFileName.empty()) {
        text += "null";
    } else {
        std::string listings;
        appendFileReference(listings, listingFileName);
        text += '"';
        appendScriptString(text, listings);
        text += '"';
    }
    text += "});";
    // Only where the map script reads the answer as a stream; elsewhere it asks for the file
    // itself. The answer's body waits unread until the map is there.
    std::string& early = statement.earlyRequest;
    early =
        "\t<script>var tramkelPoiRequest = window.fetch && window.TextDecoder && "
        "window.ReadableStream && /^https?:$/.test(location.protocol) ? fetch(\"";
    appendScriptString(early, reference);
    early +=
        "\") : null; if (tramkelPoiRequest) { tramkelPoiRequest.catch(function () {}); }</script>";
    return statement;
}

void TrackScriptLines::add(const TrackLine& line) {
    if (line.points.empty()) {
        return;
    }
    text_ += "{name: ";
    if (line.name) {
        text_ += '"';
        appendScriptString(text_, *line.name);
        text_ += '"';
    } else {
        text_ += "null";
    }
    text_ += line.route ? ", route: true, points: [" : ", route: false, points: [";
    bool first = true;
    for (const TrackPoint& point : line.points) {
        if (!first) {
            text_ += ", ";
        }
        first = false;
        appendNumberText(text_, point.longitude);
        text_ += ',';
        appendNumberText(text_, point.latitude);
    }
    text_ += "]},\n";
}

void writeBanner(LineSink& out, InterfaceLanguage language, std::string_view site) {
    const bool german = language == InterfaceLanguage::German;
    out.writeLine(
        "<div style=\"position:fixed; bottom:0px; right:0px; width:170px; height:20px; "
        "z-index: 10000;\" id=\"banner\">");
    std::string line;
    if (site.empty()) {
        // No site of the maker's to link to: the page carries the image itself, so that it
        // shows no broken image and no dead link.
        out.writeLine("<span>");
        line = "<img src=\"data:image/svg+xml,";
        appendBannerImage(line, german ? "Erstellt mit tramkel" : "Made with tramkel");
        line += "\" border=\"0\" alt=\"Erstellt mit tramkel\" width=\"170\" height=\"20\" />";
        out.writeLine(line);
        out.writeLine("</span></div>");
        return;
    }
    line = "<a href=\"";
    line += site;
    line += german ? "/tramkel.html" : "/tramkel_en.html";
    line += "\" target=\"_top\">";
    out.writeLine(line);
    line = "<img src=\"";
    line += site;
    line += german ? "/banner_de.png" : "/banner_en.png";
    line += "\" border=\"0\" alt=\"Erstellt mit tramkel\" width=\"170\" height=\"20\" />";
    out.writeLine(line);
    out.writeLine("</a></div>");
}

PageMarker pageMarkerOf(std::string_view line) {
    const auto isCut = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!line.empty() && isCut(line.front())) {
        line.remove_prefix(1);
    }
    while (!line.empty() && isCut(line.back())) {
        line.remove_suffix(1);
    }
    if (line == "// VARIABLEN") {
        return PageMarker::Variables;
    }
    if (line == "// ZIELE") {
        return PageMarker::LayerStatement;
    }
    if (line == "// TITEL") {
        return PageMarker::Title;
    }
    if (line == "// BANNER") {
        return PageMarker::Banner;
    }
    if (line == "// DETAILS") {
        return PageMarker::Details;
    }
    return PageMarker::None;
}

void writePage(LineSink& out, const PageContent& content) {
    std::string line;
    for (std::string_view templateLine : pageTemplateLines()) {
        switch (pageMarkerOf(templateLine)) {
            case PageMarker::None:
                if (content.detailed == nullptr) {
                    out.writeLine(templateLine);
                } else if (templateLine == "<html>") {
                    // Standards mode and the language, for the browser and for screen readers.
                    out.writeLine("<!DOCTYPE html>");
                    out.writeLine(content.language == InterfaceLanguage::German
                                      ? "<html lang=\"de\">"
                                      : "<html lang=\"en\">");
                } else if (templateLine == "\t<script src=\"" TRAMKEL_OPENLAYERS_URL
                                           "\"></script>") {
                    writeCarriedLibrary(out, content.detailed->library);
                } else {
                    out.writeLine(templateLine);
                }
                break;
            case PageMarker::Variables:
                writeCoordinateLines(out, content.summary, line);
                break;
            case PageMarker::LayerStatement:
                out.writeLine(content.layerStatement.text);
                break;
            case PageMarker::Title:
                line = "<title>";
                appendTitleText(line, content.pageTitle);
                line += "</title>";
                out.writeLine(line);
                if (!content.layerStatement.earlyRequest.empty()) {
                    out.writeLine(content.layerStatement.earlyRequest);
                }
                break;
            case PageMarker::Banner:
                writeBanner(out, content.language, TRAMKEL_BANNER_SITE);
                break;
            case PageMarker::Details:
                if (content.detailed != nullptr) {
                    writeDetails(out, *content.detailed);
                }
                break;
        }
    }
}

}  // namespace tramkel
