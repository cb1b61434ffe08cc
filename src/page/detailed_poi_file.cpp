#include "page/detailed_poi_file.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "page/number_text.h"
#include "platform/utf8.h"

namespace tramkel {
namespace {

char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowered(x) == lowered(y);
           });
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           equalIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

/// `text` without `prefix` in front (any case), or empty when it does not start with it.
std::string_view after(std::string_view text, std::string_view prefix) {
    return startsWithIgnoringCase(text, prefix) ? text.substr(prefix.size()) : std::string_view();
}

std::string_view withoutFoundMark(std::string_view type) {
    constexpr std::string_view kFound = "|Found";
    return endsWithIgnoringCase(type, kFound) ? type.substr(0, type.size() - kFound.size()) : type;
}

/// The name of a cache type as the table below holds it: its wordsKey() with a trailing word
/// "cache" dropped ("Multi-cache" and "Multi Cache" are "multi").
std::string typeKey(std::string_view type) {
    std::string key = wordsKey(type);
    if (key.ends_with(" cache")) {
        key.resize(key.size() - 6);
    }
    return key;
}

std::string_view cacheGlyphOf(std::string_view type) {
    static constexpr std::pair<std::string_view, std::string_view> kGlyphs[] = {
        {"traditional", "traditional"},
        {"multi", "multi"},
        {"multicache", "multi"},
        {"unknown", "mystery"},
        {"mystery", "mystery"},
        {"puzzle", "mystery"},
        {"quiz", "mystery"},
        {"moving", "mystery"},
        {"podcast", "mystery"},
        {"own", "mystery"},
        {"other", "mystery"},
        {"letterbox", "mystery"},
        {"letterbox hybrid", "mystery"},
        {"wherigo", "mystery"},
        {"virtual", "virtual"},
        {"earthcache", "virtual"},
        {"earth", "virtual"},
        {"webcam", "virtual"},
        {"locationless", "virtual"},
        {"locationless (reverse)", "virtual"},
        {"reverse", "virtual"},
        {"event", "event"},
        {"mega event", "event"},
        {"giga event", "event"},
        {"cache in trash out", "event"},
        {"cache in trash out event", "event"},
        {"cito", "event"},
        {"community celebration", "event"},
        {"community celebration event", "event"},
        {"lost and found", "event"},
        {"lost and found event", "event"},
        {"lost and found celebration", "event"},
        {"groundspeak lost and found celebration", "event"},
        {"gps adventures exhibit", "event"},
        {"gps adventures maze exhibit", "event"},
        {"block party", "event"},
        {"groundspeak block party", "event"},
        {"geocaching hq celebration", "event"},
        {"geocaching hq block party", "event"},
        {"lab", "lab"},
        {"adventure lab", "lab"},
    };
    const std::string key = typeKey(type);
    for (const auto& [name, glyph] : kGlyphs) {
        if (key == name) {
            return glyph;
        }
    }
    // Events keep getting new names ("Mega-Event", "Community Celebration Event"): the word
    // at the end tells them.
    if (key.ends_with(" event")) {
        return "event";
    }
    return {};
}

/// The glyph of a waypoint that belongs to a cache, by the kind its type or symbol names, or
/// empty when it names none.
std::string_view childGlyphOf(std::string_view kind) {
    static constexpr std::pair<std::string_view, std::string_view> kGlyphs[] = {
        {"Parking Area", "parking"},         {"Trailhead", "trailhead"},
        {"Stages of a Multicache", "stage"}, {"Question to Answer", "stage"},
        {"Virtual Stage", "stage"},          {"Physical Stage", "stage"},
        {"Final Location", "final"},         {"Reference Point", "reference"},
    };
    const std::string_view name = trimmed(kind);
    for (const auto& [known, glyph] : kGlyphs) {
        if (equalIgnoringCase(name, known)) {
            return glyph;
        }
    }
    return {};
}

/// Appends the UTF-8 of `code`, or a blank for a character a text cannot hold.
void appendCodePoint(std::string& out, std::uint32_t code) {
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        out += ' ';
    } else if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

/// Appends the character of the reference at the start of `text` ("&amp;", "&#228;", "&#xE4;")
/// and returns its length, or returns 0 when `text` starts no reference this knows.
std::size_t appendReference(std::string& out, std::string_view text) {
    const std::size_t end = text.find(';');
    if (end == std::string_view::npos || end < 2 || end > 10) {
        return 0;
    }
    const std::string_view name = text.substr(1, end - 1);
    if (name.front() == '#') {
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) {
            return 0;
        }
        std::uint32_t code = 0;
        for (const char c : digits) {
            int digit = -1;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (hex && lowered(c) >= 'a' && lowered(c) <= 'f') {
                digit = lowered(c) - 'a' + 10;
            }
            if (digit < 0) {
                return 0;
            }
            code = std::min<std::uint32_t>(code * (hex ? 16 : 10) + digit, 0x110000);
        }
        appendCodePoint(out, code);
        return end + 1;
    }
    static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "},
    };
    for (const auto& [known, character] : kNamed) {
        if (name == known) {
            out += character;
            return end + 1;
        }
    }
    return 0;
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

/// Whether the tag that starts `markup` is one of the element `name`.
bool isTagOf(std::string_view markup, std::string_view name) {
    return markup.size() > name.size() + 1 &&
           equalIgnoringCase(markup.substr(1, name.size()), name) &&
           !isAsciiLetter(markup[name.size() + 1]) &&
           !(markup[name.size() + 1] >= '0' && markup[name.size() + 1] <= '9');
}

/// The length of the markup that starts `text` at its "<": a comment, a tag, or a script or
/// style element with all it holds; npos when the "<" starts none and so is text.
std::size_t markupLength(std::string_view text) {
    constexpr auto npos = std::string_view::npos;
    if (text.starts_with("<!--")) {
        // An unclosed comment hides the rest, as it does in a browser.
        const std::size_t end = text.find("-->", 4);
        return end == npos ? text.size() : end + 3;
    }
    if (text.size() < 2 ||
        !(isAsciiLetter(text[1]) || text[1] == '/' || text[1] == '!' || text[1] == '?')) {
        return npos;
    }
    const std::size_t tagEnd = text.find('>');
    if (tagEnd == npos) {
        return npos;
    }
    // What a script or a style sheet holds is no text for the reader.
    for (const std::string_view element : {"script", "style"}) {
        if (!isTagOf(text, element)) {
            continue;
        }
        for (std::size_t close = text.find("</", tagEnd); close != npos;
             close = text.find("</", close + 2)) {
            if (isTagOf(text.substr(close + 1), element)) {
                const std::size_t end = text.find('>', close);
                return end == npos ? text.size() : end + 1;
            }
        }
        return text.size();
    }
    return tagEnd + 1;
}

/// Writes every tab, CR and LF from `start` on as a blank: each would break the row apart, a
/// tab by adding a field, CR or LF by ending the row early.
void blankOutBreaks(std::string& line, std::size_t start) {
    std::replace_if(
        line.begin() + static_cast<std::ptrdiff_t>(start), line.end(),
        [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
}

bool isHttpAddress(std::string_view address) {
    return startsWithIgnoringCase(address, "http://") ||
           startsWithIgnoringCase(address, "https://");
}

/// The first `count` characters of `text`, never a part of one.
std::string_view firstCharacters(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t taken = 0; taken < count && pos < text.size(); ++taken) {
        pos +=
            static_cast<unsigned char>(text[pos]) < 0x80 ? 1 : decodeUtf8(text.substr(pos)).length;
    }
    return text.substr(0, std::min(pos, text.size()));
}

/// Whether `glyph` draws a cache rather than a waypoint that belongs to one.
bool isCacheGlyph(std::string_view glyph) {
    static constexpr std::string_view kCaches[] = {"traditional", "multi", "mystery", "virtual",
                                                   "event",       "lab",   "other"};
    return std::find(std::begin(kCaches), std::end(kCaches), glyph) != std::end(kCaches);
}

/// How many log kinds a row carries: what geocaching apps show of a cache's last visits.
constexpr std::size_t kLastLogs = 5;

}  // namespace

std::string wordsKey(std::string_view text) {
    std::string key;
    for (const char c : trimmed(text)) {
        const char next = c == '-' || c == '_' || isBlank(c) ? ' ' : lowered(c);
        if (next != ' ' || (!key.empty() && key.back() != ' ')) {
            key += next;
        }
    }
    if (key.ends_with(' ')) {
        key.pop_back();
    }
    return key;
}

WaypointKind kindOf(const Waypoint& waypoint) {
    const std::string_view type = trimmed(waypoint.type);
    // A type that says "Waypoint|" wins over a cache element: a final location must never pass
    // for a cache and so show a puzzle's answer.
    const std::string_view childType = after(type, "Waypoint|");
    if (!childType.empty()) {
        const std::string_view glyph = childGlyphOf(childType);
        return {glyph.empty() ? "waypoint" : glyph, childType};
    }
    const std::string_view cacheType = withoutFoundMark(after(type, "Geocache|"));
    if (waypoint.cache || !cacheType.empty()) {
        // The type of the waypoint first, then the one the cache extension states.
        const std::string_view stated = waypoint.cache ? trimmed(waypoint.cache->type) : "";
        if (const std::string_view glyph = cacheGlyphOf(cacheType); !glyph.empty()) {
            return {glyph, cacheType};
        }
        if (const std::string_view glyph = cacheGlyphOf(stated); !glyph.empty()) {
            return {glyph, stated};
        }
        if (!cacheType.empty()) {
            return {"other", cacheType};
        }
        return {"other", stated.empty() ? withoutFoundMark(type) : stated};
    }
    if (const std::string_view glyph = childGlyphOf(waypoint.symbol); !glyph.empty()) {
        return {glyph, type.empty() ? trimmed(waypoint.symbol) : type};
    }
    return {"other", type};
}

std::string_view statusOf(const Waypoint& waypoint) {
    if (!waypoint.cache) {
        return "available";
    }
    if (equalIgnoringCase(trimmed(waypoint.cache->archived), "True")) {
        return "archived";
    }
    if (equalIgnoringCase(trimmed(waypoint.cache->available), "False")) {
        return "disabled";
    }
    return "available";
}

bool isFound(const Waypoint& waypoint) {
    return equalIgnoringCase(trimmed(waypoint.symbol), "Geocache Found") ||
           endsWithIgnoringCase(trimmed(waypoint.type), "|Found");
}

void appendPlainText(std::string& out, std::string_view html) {
    const std::size_t start = out.size();
    const auto appendBlank = [&] {
        if (out.size() > start && out.back() != ' ') {
            out += ' ';
        }
    };
    for (std::size_t pos = 0; pos < html.size();) {
        const char c = html[pos];
        if (c == '&') {
            if (const std::size_t length = appendReference(out, html.substr(pos)); length > 0) {
                pos += length;
                continue;
            }
        } else if (c == '<') {
            if (const std::size_t length = markupLength(html.substr(pos));
                length != std::string_view::npos) {
                appendBlank();
                pos += length;
                continue;
            }
        } else if (isBlank(c)) {
            appendBlank();
            ++pos;
            continue;
        }
        out += c;
        ++pos;
    }
}

DetailedPoiRowWriter::DetailedPoiRowWriter(LineSink& out, bool withFinals, ListingSink* listings)
    : out_(out), withFinals_(withFinals), listings_(listings) {
    out_.writeLine(
        "lat\tlon\tcode\tname\turl\tglyph\ttype\tstatus\tfound\tdifficulty\tterrain\tsize\towner\t"
        "parent\thint\tshort\tdates\tlastlogs\tcorrected\tnote\tlisting");
}

template <typename Append>
void DetailedPoiRowWriter::field(const Append& append) {
    if (!line_.empty()) {
        line_ += '\t';
    }
    const std::size_t start = line_.size();
    append();
    blankOutBreaks(line_, start);
    // The map's reader skips empty fields and trims lines, which would shift every later column.
    const std::size_t end = line_.find_last_not_of(' ');
    line_.resize(end == std::string::npos || end < start ? start : end + 1);
    const std::size_t first = line_.find_first_not_of(' ', start);
    line_.erase(start, (first == std::string::npos ? line_.size() : first) - start);
    if (line_.size() == start) {
        line_ += '-';
    }
}

bool DetailedPoiRowWriter::writeRow(const Waypoint& waypoint) {
    const WaypointKind kind = kindOf(waypoint);
    if (kind.glyph == "final" && !withFinals_) {
        return false;
    }
    const CacheDetails details = waypoint.cache.value_or(CacheDetails{});
    const auto text = [this](std::string_view value) { return [this, value] { line_ += value; }; };

    line_.clear();
    field([&] { appendCoordinateText(line_, waypoint.latitudeText, waypoint.latitude); });
    field([&] { appendCoordinateText(line_, waypoint.longitudeText, waypoint.longitude); });
    field(text(waypoint.name.value_or("")));
    field([&] {
        // The cache's name: its link's name, else the one the cache extension gives, else the
        // description, which is all some files have.
        for (const std::string_view name :
             {waypoint.urlName.value_or(""), details.name, waypoint.description}) {
            if (!trimmed(name).empty()) {
                line_ += name;
                return;
            }
        }
    });
    field([&] {
        // Only web addresses: the map makes a link of it.
        const std::string_view url = trimmed(waypoint.url.value_or(""));
        if (isHttpAddress(url)) {
            line_ += url;
        }
    });
    field(text(kind.glyph));
    field(text(kind.type));
    field(text(statusOf(waypoint)));
    field(text(isFound(waypoint) ? "yes" : "no"));
    field(text(details.difficulty));
    field(text(details.terrain));
    field(text(details.container));
    field(text(details.owner));
    field(text(waypoint.parent));
    field(text(details.encodedHints));
    field([&] { appendPlainText(line_, details.shortDescription); });
    field([&] {
        // The date alone: the map writes it in its language. Blanks inside would split it.
        bool first = true;
        for (const std::string_view found : waypoint.foundDates) {
            std::string date(firstCharacters(trimmed(found), 10));
            std::erase_if(date, isBlank);
            if (!date.empty()) {
                line_ += first ? "" : " ";
                line_ += date;
                first = false;
            }
        }
    });
    const CacheListing* listing = isCacheGlyph(kind.glyph) ? waypoint.listing : nullptr;
    field([&] {
        // The last logs tell whether a cache is still there, before any listing is opened.
        if (listing == nullptr) {
            return;
        }
        std::size_t taken = 0;
        for (const std::size_t index : logsNewestFirst(*listing)) {
            if (taken++ == kLastLogs) {
                break;
            }
            line_ += taken > 1 ? "," : "";
            line_ += logKindOf(listing->logs[index].type);
        }
    });
    field(text(listing != nullptr && hasCorrectedCoordinates(*listing) ? "1" : ""));
    field([&] {
        // A child waypoint's note says what to do there; a cache's is in its listing.
        if (!isCacheGlyph(kind.glyph)) {
            line_ += trimmed(waypoint.comment).empty() ? waypoint.description : waypoint.comment;
        }
    });
    std::string reference;
    if (listing != nullptr && listings_ != nullptr) {
        reference = listings_->add(waypoint);
    }
    field(text(reference));
    out_.writeLine(line_);
    return true;
}

}  // namespace tramkel
