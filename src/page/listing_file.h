#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "gpx/waypoint.h"
#include "platform/line_sink.h"

namespace tramkel {

/// The kind of a log, by its type text as Groundspeak, opencaching and the tools that copy them
/// write it, in any case and with "_" for a blank: "found", "dnf", "note", "needsMaintenance",
/// "ownerMaintenance", "disable", "enable", "archive", "publish", "reviewer", "attended",
/// "willAttend", "webcam", "updateCoordinates", or "other" for any other text.
std::string_view logKindOf(std::string_view type);

/// The places of `listing`'s logs, newest first: by the day of their date, logs of one day in
/// file order, logs without a date last.
std::vector<std::size_t> logsNewestFirst(const CacheListing& listing);

/// Appends the listing of the cache `waypoint` (which must have one) as one JSON object in
/// UTF-8: its code, name, address, type, size, difficulty and terrain, owner and placer,
/// hidden date, state, position, the original position, descriptions, hint, attributes, logs
/// (newest first, each with its kind), trackables, the user's note and favourite points. Every
/// text is carried as the file holds it; the text is well-formed UTF-8 on one line.
void appendListingJson(std::string& out, const Waypoint& waypoint);

/// Whether the user's tool corrected the cache's coordinates.
bool hasCorrectedCoordinates(const CacheListing& listing);

/// Where the listings of a detailed map go, and how a row finds its own again.
class ListingSink {
  public:
    virtual ~ListingSink() = default;
    /// Takes the listing of `waypoint` and returns the reference its row carries.
    virtual std::string add(const Waypoint& waypoint) = 0;

  protected:
    ListingSink() = default;
    ListingSink(const ListingSink&) = default;
    ListingSink& operator=(const ListingSink&) = default;
};

/// Listings as a file beside the page, one JSON object a line: a row refers to its listing by the
/// byte offset and length of its line ("1234,567"), which the map asks for with a range request.
class ListingFileWriter final : public ListingSink {
  public:
    /// `out` must outlive the writer and end each line with CR LF.
    explicit ListingFileWriter(LineSink& out) : out_(out) {}
    std::string add(const Waypoint& waypoint) override;

  private:
    LineSink& out_;
    std::string line_;
    std::size_t offset_ = 0;
};

/// Listings that a single page carries: packed in blocks of a few listings, each block deflated
/// (zlib's format, which browsers' DecompressionStream("deflate") reads) and written in base64.
/// A row refers to its listing by its block, and the offset and length in the block's unpacked
/// bytes ("3,1234,567").
class CarriedListings final : public ListingSink {
  public:
    explicit CarriedListings(std::size_t blockBytes = kBlockBytes) : blockBytes_(blockBytes) {}
    std::string add(const Waypoint& waypoint) override;

    /// The blocks, each one line of base64; packs the last one first.
    const std::vector<std::string>& blocks();
    bool empty() const { return count_ == 0; }

    /// Unpacked bytes a block gathers before it is packed: large enough for deflate to find the
    /// texts listings share, small enough that opening one listing unpacks little besides it.
    static constexpr std::size_t kBlockBytes = 48 * 1024;

  private:
    void pack();

    std::size_t blockBytes_;
    std::string block_;
    std::vector<std::string> blocks_;
    std::size_t count_ = 0;
};

/// The name of the file of listings beside the POI file `poiName`: "gpx.txt.listings.json".
std::string listingFileName(std::string_view poiName);

/// Appends `bytes` in base64 (RFC 4648, with padding).
void appendBase64(std::string& out, std::string_view bytes);

}  // namespace tramkel
