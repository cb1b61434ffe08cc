#include "page/listing_file.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "gpx/number_reading.h"
#include "page/detailed_poi_file.h"
#include "page/number_text.h"
#include "platform/blanks.h"
#include "platform/deflate.h"
#include "platform/error.h"
#include "platform/utf8.h"

namespace tramkel {
namespace {

char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// Appends `text` as a JSON string, quotes included: the characters JSON reserves escaped, and
/// broken UTF-8 repaired so that the listing's bytes are those the line's length counts.
void appendJsonString(std::string& out, std::string_view text) {
    std::string repaired;
    appendRepairedUtf8(repaired, text);
    out += '"';
    for (const char c : repaired) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

class JsonObject {
  public:
    explicit JsonObject(std::string& out) : out_(out) { out_ += '{'; }
    ~JsonObject() { out_ += '}'; }
    JsonObject(const JsonObject&) = delete;
    JsonObject& operator=(const JsonObject&) = delete;

    std::string& key(std::string_view name) {
        if (!first_) {
            out_ += ',';
        }
        first_ = false;
        out_ += '"';
        out_ += name;
        out_ += "\":";
        return out_;
    }
    void text(std::string_view name, std::string_view value) { appendJsonString(key(name), value); }
    void boolean(std::string_view name, bool value) { key(name) += value ? "true" : "false"; }

  private:
    std::string& out_;
    bool first_ = true;
};

std::string_view trimmed(std::string_view text) {
    return withoutOuterBlanks(text);
}

/// "True" or "False" as the cache extension writes it, in any case; null for anything else.
void appendFlag(std::string& out, std::string_view value) {
    std::string key(trimmed(value));
    std::transform(key.begin(), key.end(), key.begin(), lowered);
    out += key == "true" ? "true" : key == "false" ? "false" : "null";
}

/// A coordinate the file states, or nothing when it is no number.
std::optional<double> coordinateOf(std::string_view text) {
    try {
        return readNumber(text, '.');
    } catch (const Error&) {
        return std::nullopt;
    }
}

void appendDescription(JsonObject& object, std::string_view name,
                       const std::optional<ListingDescription>& description) {
    std::string& out = object.key(name);
    if (!description) {
        out += "null";
        return;
    }
    JsonObject inner(out);
    inner.boolean("html", description->html);
    inner.text("text", description->text);
}

/// The day a log's date names ("2017-08-26"), for the order of the logs.
std::string_view dayOf(const CacheLog& log) {
    return trimmed(log.date).substr(0, 10);
}

}  // namespace

std::string_view logKindOf(std::string_view type) {
    static constexpr std::pair<std::string_view, std::string_view> kKinds[] = {
        {"found it", "found"},
        {"found", "found"},
        {"didn't find it", "dnf"},
        {"didnt find it", "dnf"},
        {"did not find it", "dnf"},
        {"not found", "dnf"},
        {"dnf", "dnf"},
        {"write note", "note"},
        {"note", "note"},
        {"comment", "note"},
        {"needs maintenance", "needsMaintenance"},
        // A request to archive reports a problem, as a call for maintenance does.
        {"needs archived", "needsMaintenance"},
        {"needs archiving", "needsMaintenance"},
        {"owner maintenance", "ownerMaintenance"},
        {"maintenance performed", "ownerMaintenance"},
        {"maintenance", "ownerMaintenance"},
        {"temporarily disable listing", "disable"},
        {"temporarily disabled", "disable"},
        {"temporarily unavailable", "disable"},
        {"disable listing", "disable"},
        {"disabled", "disable"},
        {"enable listing", "enable"},
        {"enabled", "enable"},
        {"available", "enable"},
        {"ready to search", "enable"},
        {"unarchive", "enable"},
        {"archive", "archive"},
        {"archived", "archive"},
        {"retract listing", "archive"},
        {"locked", "archive"},
        {"publish listing", "publish"},
        {"published", "publish"},
        {"post reviewer note", "reviewer"},
        {"reviewer note", "reviewer"},
        {"oc team comment", "reviewer"},
        {"attended", "attended"},
        {"will attend", "willAttend"},
        {"webcam photo taken", "webcam"},
        {"update coordinates", "updateCoordinates"},
        {"moved", "updateCoordinates"},
    };
    const std::string key = wordsKey(type);
    for (const auto& [text, kind] : kKinds) {
        if (key == text) {
            return kind;
        }
    }
    return "other";
}

std::vector<std::size_t> logsNewestFirst(const CacheListing& listing) {
    std::vector<std::size_t> order(listing.logs.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const std::string_view dayA = dayOf(listing.logs[a]);
        const std::string_view dayB = dayOf(listing.logs[b]);
        if (dayA.empty() || dayB.empty()) {
            return !dayA.empty() && dayB.empty();
        }
        return dayA > dayB;
    });
    return order;
}

bool hasCorrectedCoordinates(const CacheListing& listing) {
    return coordinateOf(listing.originalLatitude) && coordinateOf(listing.originalLongitude);
}

void appendListingJson(std::string& out, const Waypoint& waypoint) {
    const CacheListing& listing = *waypoint.listing;
    const CacheDetails details = waypoint.cache.value_or(CacheDetails{});
    JsonObject object(out);
    object.text("code", waypoint.name.value_or(""));
    // The same name the row shows.
    std::string_view name;
    for (const std::string_view candidate :
         {waypoint.urlName.value_or(""), details.name, waypoint.description}) {
        if (!trimmed(candidate).empty()) {
            name = candidate;
            break;
        }
    }
    object.text("name", name);
    object.text("url", trimmed(waypoint.url.value_or("")));
    object.text("type", trimmed(details.type.empty() ? kindOf(waypoint).type : details.type));
    object.text("container", trimmed(details.container));
    object.text("difficulty", trimmed(details.difficulty));
    object.text("terrain", trimmed(details.terrain));
    object.text("owner", listing.owner);
    object.text("placedBy", listing.placedBy);
    object.text("hidden", listing.hidden);
    // Without the cache extension the file says nothing of the state.
    appendFlag(object.key("available"), details.available);
    appendFlag(object.key("archived"), details.archived);
    appendNumberText(object.key("lat"), waypoint.latitude);
    appendNumberText(object.key("lon"), waypoint.longitude);
    {
        std::string& original = object.key("original");
        const auto latitude = coordinateOf(listing.originalLatitude);
        const auto longitude = coordinateOf(listing.originalLongitude);
        // A tool that does not know the original writes the corrected position again.
        if (latitude && longitude &&
            !(*latitude == waypoint.latitude && *longitude == waypoint.longitude)) {
            JsonObject position(original);
            appendNumberText(position.key("lat"), *latitude);
            appendNumberText(position.key("lon"), *longitude);
        } else {
            original += "null";
        }
    }
    appendDescription(object, "shortDescription", listing.shortDescription);
    appendDescription(object, "longDescription", listing.longDescription);
    object.text("hint", details.encodedHints);
    {
        std::string& list = object.key("attributes");
        list += '[';
        for (const CacheAttribute& attribute : listing.attributes) {
            if (list.back() != '[') {
                list += ',';
            }
            JsonObject item(list);
            item.text("id", attribute.id);
            item.text("text", attribute.text);
            item.boolean("applies", attribute.applies);
        }
        list += ']';
    }
    {
        std::string& list = object.key("logs");
        list += '[';
        for (const std::size_t index : logsNewestFirst(listing)) {
            const CacheLog& log = listing.logs[index];
            if (list.back() != '[') {
                list += ',';
            }
            JsonObject item(list);
            item.text("kind", logKindOf(log.type));
            item.text("type", log.type);
            item.text("date", log.date);
            item.text("finder", log.finder);
            item.text("text", log.text);
            item.boolean("encoded", log.encoded);
        }
        list += ']';
    }
    {
        std::string& list = object.key("trackables");
        list += '[';
        for (const Trackable& trackable : listing.trackables) {
            if (list.back() != '[') {
                list += ',';
            }
            JsonObject item(list);
            item.text("ref", trackable.ref);
            item.text("name", trackable.name);
        }
        list += ']';
    }
    object.text("note", listing.note);
    {
        std::string& favourites = object.key("favourites");
        const std::string_view text = trimmed(listing.favourites);
        long long value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (!text.empty() && error == std::errc() && end == text.data() + text.size() &&
            value >= 0) {
            favourites += std::to_string(value);
        } else {
            favourites += "null";
        }
    }
    {
        std::string& opencaching = object.key("opencaching");
        if (listing.opencaching) {
            const OpencachingDetails& oc = *listing.opencaching;
            JsonObject item(opencaching);
            item.text("type", oc.type);
            item.text("size", oc.size);
            item.text("tripTime", oc.tripTime);
            item.text("tripDistance", oc.tripDistance);
            item.text("requiresPassword", oc.requiresPassword);
            item.text("otherCode", oc.otherCode);
        } else {
            opencaching += "null";
        }
    }
}

std::string ListingFileWriter::add(const Waypoint& waypoint) {
    line_.clear();
    appendListingJson(line_, waypoint);
    out_.writeLine(line_);
    std::string reference = std::to_string(offset_) + ',' + std::to_string(line_.size());
    offset_ += line_.size() + 2;  // CR LF
    return reference;
}

std::string CarriedListings::add(const Waypoint& waypoint) {
    if (!block_.empty() && block_.size() >= blockBytes_) {
        pack();
    }
    const std::size_t offset = block_.size();
    appendListingJson(block_, waypoint);
    const std::size_t length = block_.size() - offset;
    block_ += '\n';
    ++count_;
    return std::to_string(blocks_.size()) + ',' + std::to_string(offset) + ',' +
           std::to_string(length);
}

const std::vector<std::string>& CarriedListings::blocks() {
    if (!block_.empty()) {
        pack();
    }
    return blocks_;
}

void CarriedListings::pack() {
    std::string& line = blocks_.emplace_back();
    appendBase64(line, deflateBytes(block_));
    block_.clear();
}

std::string listingFileName(std::string_view poiName) {
    return std::string(poiName) + ".listings.json";
}

void appendBase64(std::string& out, std::string_view bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        const auto c = static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[a >> 2];
        out += kAlphabet[((a & 3) << 4) | (b >> 4)];
        out += kAlphabet[((b & 15) << 2) | (c >> 6)];
        out += kAlphabet[c & 63];
    }
    if (i + 1 == bytes.size()) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        out += kAlphabet[a >> 2];
        out += kAlphabet[(a & 3) << 4];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        out += kAlphabet[a >> 2];
        out += kAlphabet[((a & 3) << 4) | (b >> 4)];
        out += kAlphabet[(b & 15) << 2];
        out += '=';
    }
}

}  // namespace tramkel
