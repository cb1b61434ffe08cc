#include "page/page_writer.h"

#include "page/number_text.h"
#include "page/page_template.h"
#include "servers.h"

namespace tramkel {

namespace {

// Appends `text` for a double-quoted JavaScript string literal. Besides the backslash and the
// quote, "</" is written "<\/" so that no text can close the page's script element, and line
// breaks as escapes so that the statement stays one line.
void appendScriptStringText(std::string& out, std::string_view text) {
    char previous = '\0';
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '/':
                out += previous == '<' ? "\\/" : "/";
                break;
            default:
                out += c;
        }
        previous = c;
    }
}

void writeCoordinateLines(TextFileWriter& out, const ExportSummary& summary, std::string& line) {
    line = " var lat=";
    appendNumberText(line, summary.centreLatitude);
    line += ';';
    out.writeLine(line);

    line = " var lon=";
    appendNumberText(line, summary.centreLongitude);
    line += ';';
    out.writeLine(line);

    line = " var bbmin = lonLatToMercator(new OpenLayers.LonLat(";
    appendNumberText(line, summary.minLongitude);
    line += ", ";
    appendNumberText(line, summary.minLatitude);
    line += ")); ";
    out.writeLine(line);

    line = " var bbmax = lonLatToMercator(new OpenLayers.LonLat(";
    appendNumberText(line, summary.maxLongitude);
    line += ", ";
    appendNumberText(line, summary.maxLatitude);
    line += ")); ";
    out.writeLine(line);
}

void writeBanner(TextFileWriter& out, InterfaceLanguage language) {
    out.writeLine(
        "<div style=\"position:fixed; bottom:0px; right:0px; width:170px; height:20px; "
        "z-index: 10000;\" id=\"banner\">");
    if (language == InterfaceLanguage::German) {
        out.writeLine("<a href=\"" TRAMKEL_BANNER_SITE "/tramkel.html\" target=\"_top\">");
        out.writeLine("<img src=\"" TRAMKEL_BANNER_SITE
                      "/banner_de.png\" border=\"0\" alt=\"Erstellt mit tramkel\" width=\"170\" "
                      "height=\"20\" />");
    } else {
        out.writeLine("<a href=\"" TRAMKEL_BANNER_SITE "/tramkel_en.html\" target=\"_top\">");
        out.writeLine("<img src=\"" TRAMKEL_BANNER_SITE
                      "/banner_en.png\" border=\"0\" alt=\"Erstellt mit tramkel\" width=\"170\" "
                      "height=\"20\" />");
    }
    out.writeLine("</a></div>");
}

}  // namespace

PoiLayerStatement PoiLayerStatement::build(std::string_view layerTitle,
                                           std::string_view poiFileName) {
    PoiLayerStatement statement;
    std::string& text = statement.text;
    text = "var tramkel = new OpenLayers.Layer.Text( \"";
    appendScriptStringText(text, layerTitle);
    text += "\", { location:\"";
    appendScriptStringText(text, poiFileName);
    text += "\", projection: map.displayProjection } ); map.addLayer(tramkel);";
    return statement;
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
    return PageMarker::None;
}

void writePage(TextFileWriter& out, const PageContent& content) {
    std::string line;
    for (std::string_view templateLine : pageTemplateLines()) {
        switch (pageMarkerOf(templateLine)) {
            case PageMarker::None:
                out.writeLine(templateLine);
                break;
            case PageMarker::Variables:
                writeCoordinateLines(out, content.summary, line);
                break;
            case PageMarker::LayerStatement:
                out.writeLine(content.layerStatement.text);
                break;
            case PageMarker::Title:
                line = "<title>";
                line += content.pageTitle;
                line += "</title>";
                out.writeLine(line);
                break;
            case PageMarker::Banner:
                writeBanner(out, content.language);
                break;
        }
    }
}

}  // namespace tramkel
