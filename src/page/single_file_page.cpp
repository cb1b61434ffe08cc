#include "page/single_file_page.h"

#include <cstddef>
#include <string>
#include <vector>

#include "page/page_writer.h"
#include "platform/error.h"
#include "platform/utf8.h"
#include "servers.h"

namespace tramkel {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void appendHex4(std::string& out, char32_t unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += kHex[(unit >> shift) & 0xF];
    }
}

/// Appends `text` for a double-quoted JavaScript string literal in the page's script element,
/// all in ASCII: the page declares no character set, and so reads the same in every one. The
/// "/" or "!" after a "<" is escaped so that no text can end the script element or change how
/// the browser reads it. Bytes that are no UTF-8 become U+FFFD, one per byte.
void appendScriptString(std::string& out, std::string_view text) {
    std::size_t plainFrom = 0;
    const auto flushPlain = [&](std::size_t upTo) {
        out.append(text, plainFrom, upTo - plainFrom);
    };
    for (std::size_t pos = 0; pos < text.size();) {
        const auto c = static_cast<unsigned char>(text[pos]);
        const bool plain =
            c >= 0x20 && c < 0x7F && c != '\\' && c != '"' &&
            !(c == '<' && pos + 1 < text.size() && (text[pos + 1] == '/' || text[pos + 1] == '!'));
        if (plain) {
            ++pos;
            continue;
        }
        flushPlain(pos);
        if (c == '<') {
            out += "<\\";  // "<\/" and "<\!" read as "</" and "<!"
            ++pos;
        } else if (c < 0x80) {
            switch (c) {
                case '\\':
                    out += "\\\\";
                    break;
                case '"':
                    out += "\\\"";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    out += "\\x";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
            }
            ++pos;
        } else {
            const Utf8Char next = decodeUtf8(text.substr(pos));
            if (next.broken) {
                appendHex4(out, kReplacementCodePoint);  // each byte of a broken sequence
                ++pos;
            } else if (next.code > 0xFFFF) {
                appendHex4(out, 0xD800 + ((next.code - 0x10000) >> 10));
                appendHex4(out, 0xDC00 + ((next.code - 0x10000) & 0x3FF));
                pos += next.length;
            } else {
                appendHex4(out, next.code);
                pos += next.length;
            }
        }
        plainFrom = pos;
    }
    flushPlain(text.size());
}

void writePieces(LineSink& out, std::span<const TextPiece> pieces) {
    std::string longLine;
    for (const TextPiece& piece : pieces) {
        if (piece.endsLine && longLine.empty()) {
            out.writeLine(piece.text);
            continue;
        }
        longLine += piece.text;
        if (piece.endsLine) {
            out.writeLine(longLine);
            longLine.clear();
        }
    }
    if (!longLine.empty()) {
        out.writeLine(longLine);
    }
}

/// Passes the two-file page through, with the lines that would fetch something replaced by what
/// the page carries: the library, the layer definitions and the waypoint rows; the library's
/// theme goes at the end of the head.
class InliningSink final : public LineSink {
  public:
    InliningSink(LineSink& out, const SingleFilePageContent& content,
                 const SingleFileAssets& assets, std::string_view layerLine)
        : out_(out), content_(content), assets_(assets), layerLine_(layerLine) {}

    void writeLine(std::string_view line) override {
        if (line == kLibraryLine) {
            writeScript(assets_.library);
            ++replaced_;
        } else if (line == "</head>") {
            // Where the library would add its theme: after the page's own style sheet, so that
            // the same rules win as on the two-file page.
            out_.writeLine("\t<style type=\"text/css\">");
            writePieces(out_, assets_.theme);
            out_.writeLine("\t</style>");
            out_.writeLine(line);
            ++replaced_;
        } else if (line == kLayerDefinitionsLine) {
            writeScript(assets_.script);
            ++replaced_;
        } else if (isBannerImageFromSite(line)) {
            writeCarriedBannerImage();
        } else if (line == layerLine_) {
            out_.writeLine(line);
            writeRows();
            out_.writeLine("\t\t\t]); map.addLayer(tramkel); tramkelShowTilesForDisk(map);");
            ++replaced_;
        } else {
            out_.writeLine(line);
        }
    }

    /// Whether every line that would fetch something was replaced.
    bool complete() const { return replaced_ == 4; }

  private:
    static constexpr std::string_view kLibraryLine =
        "\t<script src=\"" TRAMKEL_OPENLAYERS_URL "\"></script>";
    static constexpr std::string_view kLayerDefinitionsLine =
        "\t<script src=\"" TRAMKEL_OSM_LAYERS_URL "\"></script>";

    static bool isBannerImageFromSite(std::string_view line) {
        return !std::string_view(TRAMKEL_BANNER_SITE).empty() &&
               line.starts_with("<img src=\"" TRAMKEL_BANNER_SITE "/banner_");
    }

    // The banner keeps its link to the maker's site, which is no request until clicked, but
    // shows the image the page carries instead of fetching one from there.
    void writeCarriedBannerImage() {
        StringLineSink carried;
        writeBanner(carried, content_.language, "");
        for (const std::string& line : splitLines(carried.text())) {
            if (line.starts_with("<img ")) {
                out_.writeLine(line);
            }
        }
    }

    static std::vector<std::string> splitLines(const std::string& text) {
        std::vector<std::string> lines;
        for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
             start = end + 2) {
            lines.push_back(text.substr(start, end - start));
        }
        return lines;
    }

    void writeScript(std::span<const TextPiece> pieces) {
        out_.writeLine("\t<script type=\"text/javascript\">");
        writePieces(out_, pieces);
        out_.writeLine("\t</script>");
    }

    void writeRows() {
        const std::string& lines = content_.rows.scriptLines();
        std::size_t start = 0;
        for (std::size_t end = lines.find('\n'); end != std::string::npos;
             start = end + 1, end = lines.find('\n', start)) {
            out_.writeLine(std::string_view(lines).substr(start, end - start));
        }
    }

    LineSink& out_;
    const SingleFilePageContent& content_;
    const SingleFileAssets& assets_;
    std::string_view layerLine_;
    int replaced_ = 0;
};

}  // namespace

void CarriedPoiRows::writeLine(std::string_view utf8Line) {
    lines_ += '"';
    appendScriptString(lines_, utf8Line);
    lines_ += "\",\n";
}

SingleFileAssets SingleFileAssets::embedded() {
    return {openLayersLibrary(), openLayersTheme(), singleFileScript()};
}

void writeSingleFilePage(LineSink& out, const SingleFilePageContent& content,
                         const SingleFileAssets& assets) {
    PoiLayerStatement layer;
    layer.text = "var tramkel = tramkelCarriedTextLayer(\"";
    appendScriptString(layer.text, content.layerTitle);
    layer.text += "\", map, [";
    InliningSink inlining(out, content, assets, layer.text);
    writePage(inlining, PageContent{content.pageTitle, layer, content.summary, content.language});
    if (!inlining.complete()) {
        // Only a template that no longer refers to the library and the layer definitions as
        // this writer knows them gets here; such a page would fetch them from the web.
        throw Error(
            "Die Seite kann nicht als eine Datei geschrieben werden: die Vorlage nennt "
            "OpenLayers oder die Ebenen von OpenStreetMap anders als erwartet");
    }
}

}  // namespace tramkel
