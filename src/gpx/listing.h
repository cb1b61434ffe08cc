#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xml_document_service.h"

namespace tramkel {

/// One log of a cache as the file holds it: texts as written, after XML decoding.
struct CacheLog {
    std::string type;    ///< "Found it", "Didn't find it", "found_it"…
    std::string date;    ///< "2017-08-26T23:55:01Z"
    std::string finder;  ///< the name of whoever logged
    std::string text;
    bool encoded = false;  ///< the text is ROT13'd, as the "encoded" attribute says
};

struct CacheAttribute {
    std::string id;
    std::string text;
    bool applies = true;  ///< "inc" is 1: "dogs allowed" rather than "no dogs"
};

struct Trackable {
    std::string ref;
    std::string name;
};

struct ListingDescription {
    bool html = false;
    std::string text;
};

/// What opencaching's own extension ("oc:cache") adds to a listing.
struct OpencachingDetails {
    std::string type;
    std::string size;
    std::string tripTime;      ///< hours, as written
    std::string tripDistance;  ///< kilometres, as written
    std::string requiresPassword;
    std::string otherCode;  ///< the cache's code on another site
};

/// Everything a waypoint's extensions say of its cache beyond what the map draws: the listing a
/// geocacher reads before going out. Texts as the file holds them after XML decoding; the
/// user's own tools (GSAK, c:geo, Cachebox) add the note, the corrected coordinates' original
/// and the favourite points.
struct CacheListing {
    std::string hidden;    ///< the waypoint's "time": when the cache was placed
    std::string owner;     ///< "groundspeak:owner"
    std::string placedBy;  ///< "groundspeak:placed_by"
    std::optional<ListingDescription> shortDescription;
    std::optional<ListingDescription> longDescription;
    std::vector<CacheAttribute> attributes;
    std::vector<CacheLog> logs;  ///< in file order
    std::vector<Trackable> trackables;
    std::string note;  ///< the user's personal note, notes of several tools joined by a blank line
    /// The position before the user corrected it (a solved mystery), as written; both empty when
    /// the file states none.
    std::string originalLatitude;
    std::string originalLongitude;
    std::string favourites;  ///< favourite points as written; empty where the file says nothing
    std::optional<OpencachingDetails> opencaching;

    void clear();
};

/// Reads a waypoint's listing into one CacheListing that each waypoint reuses, so that its
/// buffers grow once rather than per cache.
class ListingReader {
  public:
    /// Reads what `waypoint` ("wpt") says of its cache, given its cache element (which may be no
    /// node, as in a file of GSAK's data alone). False when there is neither a cache element nor
    /// anything of a listing in a tool's extension: the waypoint has no listing.
    bool read(XmlNode waypoint, XmlNode cache, CacheListing& listing);

  private:
    void readCache(XmlNode cache, CacheListing& listing);
    void readLogs(XmlNode logs, CacheListing& listing);
    void readGsak(XmlNode extension, CacheListing& listing);
    void readCachebox(XmlNode extension, CacheListing& listing);
    void readOpencaching(XmlNode extension, CacheListing& listing);
    void addNote(CacheListing& listing);

    std::string text_;
};

}  // namespace tramkel
