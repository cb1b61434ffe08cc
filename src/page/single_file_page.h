#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gpx/waypoint.h"
#include "page/language.h"
#include "page/listing_file.h"
#include "page/page_writer.h"
#include "page/single_file_assets.h"
#include "platform/line_sink.h"

namespace tramkel {

/// The POI rows of a page that carries its waypoints, kept as lines of page script until the
/// page is written: each row a JavaScript string literal holding exactly the row's text.
class CarriedPoiRows final : public LineSink {
  public:
    void writeLine(std::string_view utf8Line) override;

    /// Every row as one line "\"<row>\",".
    const std::string& scriptLines() const { return lines_; }

  private:
    std::string lines_;
};

/// The rows of a detailed map's single page: the POI file's text as two files would hold it,
/// packed with deflate and carried in base64, which the map unpacks and reads as it would read
/// the file arriving over HTTP, a piece at a time. Packed, the rows are a fraction of their size,
/// and the browser parses no script of them.
class PackedPoiRows final : public LineSink {
  public:
    void writeLine(std::string_view utf8Line) override;

    /// The packed text in lines of base64, each of which decodes on its own.
    std::vector<std::string> base64Lines() const;

    /// Characters of base64 a line holds at most: a piece the map unpacks in one step.
    static constexpr std::size_t kLineCharacters = 64 * 1024;

  private:
    std::string text_;
};

/// What a single-file page carries besides its own lines.
struct SingleFileAssets {
    std::span<const TextPiece> library;
    std::span<const TextPiece> theme;
    std::span<const TextPiece> script;

    /// The ones built into the program.
    static SingleFileAssets embedded();
};

struct SingleFilePageContent {
    std::string_view pageTitle;
    std::string_view layerTitle;
    const CarriedPoiRows& rows;
    const ExportSummary& summary;
    InterfaceLanguage language;
    /// The detailed map's parts; null for the plain page.
    const DetailedPageParts* detailed = nullptr;
    /// The detailed map's rows, carried packed in place of `rows`; null for the plain page.
    const PackedPoiRows* packedRows = nullptr;
    /// The detailed map's listings, carried packed; may be null.
    CarriedListings* listings = nullptr;
};

/// Writes the page that works anywhere, from disk as well as from a web space, without any file
/// beside it: the two-file page with OpenLayers, its theme and images, the Mapnik layer and the
/// waypoint rows in the page itself, so that only map tiles are fetched.
void writeSingleFilePage(LineSink& out, const SingleFilePageContent& content,
                         const SingleFileAssets& assets = SingleFileAssets::embedded());

}  // namespace tramkel
