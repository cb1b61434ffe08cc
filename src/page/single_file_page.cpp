#include "page/single_file_page.h"

#include <cstddef>
#include <string>
#include <vector>

#include "page/page_writer.h"
#include "page/script_text.h"
#include "platform/deflate.h"
#include "platform/error.h"
#include "platform/utf8.h"
#include "servers.h"

namespace tramkel {

namespace {

/// Passes the two-file page through, with the lines that would fetch something replaced by what
/// the page carries: the library, the layer definitions and the waypoint rows; the library's
/// theme goes at the end of the head.
class InliningSink final : public LineSink {
  public:
    /// `layerLine` opens the list of rows, which `closingLine` closes.
    InliningSink(LineSink& out, const SingleFilePageContent& content,
                 const SingleFileAssets& assets, std::string_view layerLine,
                 std::string_view closingLine)
        : out_(out),
          content_(content),
          assets_(assets),
          layerLine_(layerLine),
          closingLine_(closingLine) {}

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
        } else if (content_.detailed != nullptr && line == kBodyLine) {
            // The detailed map starts once its rows are in, not once the page's listings are.
            out_.writeLine("<body>");
            bodyReplaced_ = true;
        } else if (content_.detailed != nullptr && line == "</body>") {
            writeDetailedData();
            out_.writeLine(line);
        } else if (line == layerLine_) {
            out_.writeLine(line);
            if (!closingLine_.empty()) {
                writeRows();
                out_.writeLine(closingLine_);
            }
            ++replaced_;
        } else {
            out_.writeLine(line);
        }
    }

    /// Whether every line that would fetch something was replaced. A detailed page has no
    /// library line (it carries its own library already), and its rows went into its body.
    bool complete() const {
        return content_.detailed == nullptr ? replaced_ == 4 : replaced_ == 3 && bodyReplaced_;
    }

  private:
    static constexpr std::string_view kLibraryLine =
        "\t<script src=\"" TRAMKEL_OPENLAYERS_URL "\"></script>";
    static constexpr std::string_view kLayerDefinitionsLine =
        "\t<script src=\"" TRAMKEL_OSM_LAYERS_URL "\"></script>";
    static constexpr std::string_view kBodyLine = "<body onload=\"init();\">";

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

    // What the detailed map carries in elements the browser does not run (base64 holds no "<",
    // so nothing in it can end them): the packed rows, then the map's start, then the listings,
    // each block in an element of its own. The map unpacks the block of one listing when it is
    // opened; the parser's pass over the listings comes after the map has started.
    void writeDetailedData() {
        if (content_.packedRows != nullptr) {
            out_.writeLine("<script type=\"application/octet-stream\" id=\"tramkel-rows\">");
            for (const std::string& line : content_.packedRows->base64Lines()) {
                out_.writeLine(line);
            }
            out_.writeLine("</script>");
        }
        out_.writeLine("<script type=\"text/javascript\">init();</script>");
        if (content_.listings != nullptr) {
            std::string line;
            std::size_t index = 0;
            for (const std::string& block : content_.listings->blocks()) {
                line = "<script type=\"application/octet-stream\" id=\"tramkel-listings-";
                line += std::to_string(index++);
                line += "\">";
                line += block;
                line += "</script>";
                out_.writeLine(line);
            }
        }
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
    std::string_view closingLine_;
    int replaced_ = 0;
    bool bodyReplaced_ = false;
};

}  // namespace

void CarriedPoiRows::writeLine(std::string_view utf8Line) {
    lines_ += '"';
    appendScriptString(lines_, utf8Line);
    lines_ += "\",\n";
}

void PackedPoiRows::writeLine(std::string_view utf8Line) {
    appendRepairedUtf8(text_, utf8Line);
    text_ += "\r\n";
}

std::vector<std::string> PackedPoiRows::base64Lines() const {
    const std::string packed = deflateBytes(text_);
    // Three bytes make four characters: a line of whole groups decodes without its neighbours.
    constexpr std::size_t kBytes = kLineCharacters / 4 * 3;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < packed.size(); at += kBytes) {
        appendBase64(lines.emplace_back(), std::string_view(packed).substr(at, kBytes));
    }
    return lines;
}

SingleFileAssets SingleFileAssets::embedded() {
    return {openLayersLibrary(), openLayersTheme(), singleFileScript()};
}

void writeSingleFilePage(LineSink& out, const SingleFilePageContent& content,
                         const SingleFileAssets& assets) {
    PoiLayerStatement layer;
    std::string_view closing;
    if (content.detailed != nullptr) {
        // The map reads the packed rows as it reads a POI file's answer.
        layer.text = "var tramkel = tramkelDetailedMap(map, {title: \"";
        appendScriptString(layer.text, content.layerTitle);
        layer.text += content.language == InterfaceLanguage::German
                          ? "\", language: \"de\", poi: null, rows: null, tracks: tramkelTracks, "
                          : "\", language: \"en\", poi: null, rows: null, tracks: tramkelTracks, ";
        layer.text += "packedRows: \"tramkel-rows\", listings: ";
        layer.text += content.listings != nullptr && !content.listings->empty()
                          ? "\"#tramkel-listings\"}); tramkelShowTilesForDisk(map);"
                          : "null}); tramkelShowTilesForDisk(map);";
    } else {
        layer.text = "var tramkel = tramkelCarriedTextLayer(\"";
        appendLayerNameString(layer.text, content.layerTitle);
        layer.text += "\", map, [";
        closing = "\t\t\t]); map.addLayer(tramkel); tramkelShowTilesForDisk(map);";
    }
    InliningSink inlining(out, content, assets, layer.text, closing);
    writePage(inlining, PageContent{content.pageTitle, layer, content.summary, content.language,
                                    content.detailed});
    if (!inlining.complete()) {
        // Only a template that no longer refers to the library and the layer definitions as
        // this writer knows them gets here; such a page would fetch them from the web.
        throw Error(
            "Die Seite kann nicht als eine Datei geschrieben werden: die Vorlage nennt "
            "OpenLayers oder die Ebenen von OpenStreetMap anders als erwartet");
    }
}

}  // namespace tramkel
