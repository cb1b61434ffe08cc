// tramkel-bench-generate: writes a pocket-query-style GPX 1.0 file of a given number of caches,
// about 7 KB each with five logs, the same bytes for the same seed on every machine.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

/// splitmix64: tiny, fast and fully specified, so a seed gives the same file everywhere (the
/// standard distributions are not specified bit for bit).
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    /// A number in [low, high].
    int between(int low, int high) {
        return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
    }
    /// A number in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& items) {
        return items[next() % N];
    }

  private:
    std::uint64_t state_;
};

// Words of German and English cache pages and logs; some carry umlauts, accents, a euro sign or
// an emoji, as real pages do. All are already XML text.
constexpr std::array<std::string_view, 64> kWords = {
    "Wald",    "Weg",       "Brücke", "Straße",  "schöner",  "Größe",  "Mühle",   "café",
    "naïve",   "Überblick", "Dose",   "Petling", "thanks",   "TFTC",   "found",   "cache",
    "the",     "and",       "with",   "über",    "Aussicht", "Kirche", "Bank",    "near",
    "hidden",  "under",     "stone",  "tree",    "Baum",     "Stein",  "Hinweis", "Spaß",
    "Grüße",   "danke",     "für",    "den",     "schönen",  "Cache",  "heute",   "mit",
    "Familie", "Hund",      "Regen",  "sun",     "walk",     "river",  "Fluss",   "Ufer",
    "Zähler",  "Logbuch",   "voll",   "trocken", "nass",     "Muggel", "Énigme",  "façade",
    "€5",      "–",         "😀",      "👍",       "Mittag",   "Abend",  "morning", "evening"};

constexpr std::array<std::string_view, 16> kNames = {
    "Alte Mühle",  "Waldblick",        "Tom &amp; Jerry", "Brückenblick",    "&quot;Am Fluss&quot;",
    "Kirchturm",   "Lost Place Süd",   "Hund &amp; Katz", "Sonnenuntergang", "Am Weiher",
    "Grüne Hölle", "Rätsel &lt;3&gt;", "Kapelle",         "Dorfbrunnen",     "Bergbau",
    "Fünf Eichen"};

constexpr std::array<std::string_view, 12> kOwners = {
    "Wandersmann", "GeoFuchs", "Müller &amp; Co", "teamblue",  "Kletteräffchen", "ramblers",
    "Nordlicht",   "Spürnase", "cache-o-matic",   "Eulenauge", "Zwergpirat",     "trailhead"};

struct CacheType {
    std::string_view gpxType;
    std::string_view name;
};
// Weighted as in a usual query: mostly traditional caches.
constexpr std::array<CacheType, 8> kTypes = {{
    {"Geocache|Traditional Cache", "Traditional Cache"},
    {"Geocache|Traditional Cache", "Traditional Cache"},
    {"Geocache|Traditional Cache", "Traditional Cache"},
    {"Geocache|Multi-cache", "Multi-cache"},
    {"Geocache|Multi-cache", "Multi-cache"},
    {"Geocache|Unknown Cache", "Unknown Cache"},
    {"Geocache|Letterbox Hybrid", "Letterbox Hybrid"},
    {"Geocache|Earthcache", "Earthcache"},
}};

constexpr std::array<std::string_view, 5> kContainers = {"Micro", "Small", "Regular", "Large",
                                                         "Other"};
constexpr std::array<std::string_view, 6> kStates = {
    "Hessen", "Bayern", "Baden-Württemberg", "Nordrhein-Westfalen", "Thüringen", "Sachsen"};
constexpr std::array<std::string_view, 9> kRatings = {"1",   "1.5", "2",   "2.5", "3",
                                                      "3.5", "4",   "4.5", "5"};
constexpr std::array<std::string_view, 4> kLogTypes = {"Found it", "Found it", "Didn't find it",
                                                       "Write note"};
// Markup of a cache page, written as the encoded text a query holds.
constexpr std::array<std::string_view, 6> kMarkup = {"&lt;br /&gt;", "&lt;p&gt;", "&lt;/p&gt;",
                                                     "&amp;nbsp;",   "&lt;b&gt;", "&lt;/b&gt;"};

class GpxWriter {
  public:
    explicit GpxWriter(std::FILE* out) : out_(out) { buffer_.reserve(kFlushAt + 16384); }

    std::string& text() { return buffer_; }

    void flushIfFull() {
        if (buffer_.size() >= kFlushAt) {
            flush();
        }
    }
    void flush() {
        if (std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) {
            std::perror("tramkel-bench-generate: write");
            std::exit(1);
        }
        buffer_.clear();
    }

  private:
    static constexpr std::size_t kFlushAt = 1 << 20;
    std::FILE* out_;
    std::string buffer_;
};

void appendNumber(std::string& out, long long value, int width = 0) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (int pad = width - static_cast<int>(end - digits); pad > 0; --pad) {
        out += '0';
    }
    out.append(digits, end);
}

void appendCoordinate(std::string& out, double value) {
    char digits[32];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6).ptr;
    out.append(digits, end);
}

/// "2014-07-19T19:00:00Z"-style time, as queries write their dates.
void appendDate(std::string& out, Random& random) {
    appendNumber(out, random.between(2003, 2023));
    out += '-';
    appendNumber(out, random.between(1, 12), 2);
    out += '-';
    appendNumber(out, random.between(1, 28), 2);
    out += "T";
    appendNumber(out, random.between(0, 23), 2);
    out += ":00:00Z";
}

/// Words (and, with `markup`, encoded HTML) until the text has at least `bytes` bytes.
void appendText(std::string& out, Random& random, int bytes, bool markup) {
    const std::size_t end = out.size() + static_cast<std::size_t>(bytes);
    bool first = true;
    while (out.size() < end) {
        if (!first) {
            out += ' ';
        }
        first = false;
        if (markup && random.between(0, 11) == 0) {
            out += random.pick(kMarkup);
        } else {
            out += random.pick(kWords);
        }
    }
}

void appendCode(std::string& out, std::string_view prefix, std::uint64_t number) {
    static constexpr std::string_view kDigits = "0123456789ABCDEFGHJKMNPQRTVWXYZ";
    out += prefix;
    char code[16];
    int length = 0;
    do {
        code[length++] = kDigits[number % kDigits.size()];
        number /= kDigits.size();
    } while (number > 0 || length < 4);
    std::reverse(code, code + length);
    out.append(code, static_cast<std::size_t>(length));
}

void appendGuid(std::string& out, Random& random) {
    static constexpr std::string_view kHex = "0123456789abcdef";
    const std::uint64_t high = random.next();
    const std::uint64_t low = random.next();
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) {
            out += '-';
        }
        const std::uint64_t part = i < 16 ? high : low;
        out += kHex[(part >> (4 * (i % 16))) & 0xF];
    }
}

struct Position {
    double latitude;
    double longitude;
};

void writeCache(GpxWriter& writer, Random& random, std::uint64_t index, Position position) {
    std::string& out = writer.text();
    const std::string_view name = random.pick(kNames);
    const std::string_view owner = random.pick(kOwners);
    const CacheType& type = random.pick(kTypes);
    const std::string_view difficulty = random.pick(kRatings);
    const std::string_view terrain = random.pick(kRatings);
    const bool found = random.between(0, 3) == 0;

    out += "  <wpt lat=\"";
    appendCoordinate(out, position.latitude);
    out += "\" lon=\"";
    appendCoordinate(out, position.longitude);
    out += "\">\n    <time>";
    appendDate(out, random);
    out += "</time>\n    <name>";
    appendCode(out, "GC", 0x10000 + index);
    out += "</name>\n    <desc>";
    out += name;
    out += " by ";
    out += owner;
    out += ", ";
    out += type.name;
    out += " (";
    out += difficulty;
    out += '/';
    out += terrain;
    out += ")</desc>\n    <url>http://www.geocaching.com/seek/cache_details.aspx?guid=";
    appendGuid(out, random);
    out += "</url>\n    <urlname>";
    out += name;
    out += "</urlname>\n    <sym>";
    out += found ? "Geocache Found" : "Geocache";
    out += "</sym>\n    <type>";
    out += type.gpxType;
    out += "</type>\n    <groundspeak:cache id=\"";
    appendNumber(out, 100000 + static_cast<long long>(index));
    out +=
        "\" available=\"True\" archived=\"False\" "
        "xmlns:groundspeak=\"http://www.groundspeak.com/cache/1/0/1\">\n"
        "      <groundspeak:name>";
    out += name;
    out += "</groundspeak:name>\n      <groundspeak:placed_by>";
    out += owner;
    out += "</groundspeak:placed_by>\n      <groundspeak:owner id=\"";
    appendNumber(out, random.between(1000, 9999999));
    out += "\">";
    out += owner;
    out += "</groundspeak:owner>\n      <groundspeak:type>";
    out += type.name;
    out += "</groundspeak:type>\n      <groundspeak:container>";
    out += random.pick(kContainers);
    out += "</groundspeak:container>\n      <groundspeak:difficulty>";
    out += difficulty;
    out += "</groundspeak:difficulty>\n      <groundspeak:terrain>";
    out += terrain;
    out +=
        "</groundspeak:terrain>\n      <groundspeak:country>Germany</groundspeak:country>\n"
        "      <groundspeak:state>";
    out += random.pick(kStates);
    out += "</groundspeak:state>\n      <groundspeak:short_description html=\"True\">";
    appendText(out, random, random.between(100, 400), true);
    out +=
        "</groundspeak:short_description>\n"
        "      <groundspeak:long_description html=\"True\">";
    appendText(out, random, random.between(1200, 2900), true);
    out += "</groundspeak:long_description>\n      <groundspeak:encoded_hints>";
    appendText(out, random, random.between(20, 120), false);
    out += "</groundspeak:encoded_hints>\n      <groundspeak:logs>\n";
    for (int log = 0; log < 5; ++log) {
        out += "        <groundspeak:log id=\"";
        appendNumber(out, random.between(10000000, 999999999));
        out += "\">\n          <groundspeak:date>";
        appendDate(out, random);
        out += "</groundspeak:date>\n          <groundspeak:type>";
        out += random.pick(kLogTypes);
        out += "</groundspeak:type>\n          <groundspeak:finder id=\"";
        appendNumber(out, random.between(1000, 9999999));
        out += "\">";
        out += random.pick(kOwners);
        out += "</groundspeak:finder>\n          <groundspeak:text encoded=\"False\">";
        appendText(out, random, random.between(120, 560), false);
        out += "</groundspeak:text>\n        </groundspeak:log>\n";
    }
    out +=
        "      </groundspeak:logs>\n      <groundspeak:travelbugs />\n"
        "    </groundspeak:cache>\n  </wpt>\n";
    writer.flushIfFull();
}

void writeFile(std::FILE* file, std::size_t caches, std::uint64_t seed, std::uint64_t first) {
    // The positions come first: the file states their bounds before the first cache.
    Random placement(seed);
    std::vector<Position> positions(caches);
    for (Position& position : positions) {
        position = {47.3 + 7.7 * placement.unit(), 5.9 + 9.1 * placement.unit()};
    }
    Position low{0, 0}, high{0, 0};
    if (!positions.empty()) {
        low = high = positions.front();
    }
    for (const Position& position : positions) {
        low.latitude = std::min(low.latitude, position.latitude);
        low.longitude = std::min(low.longitude, position.longitude);
        high.latitude = std::max(high.latitude, position.latitude);
        high.longitude = std::max(high.longitude, position.longitude);
    }

    GpxWriter writer(file);
    std::string& out = writer.text();
    out +=
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<gpx xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" version=\"1.0\" "
        "creator=\"Groundspeak Pocket Query\" "
        "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/0 "
        "http://www.topografix.com/GPX/1/0/gpx.xsd http://www.groundspeak.com/cache/1/0/1 "
        "http://www.groundspeak.com/cache/1/0/1/cache.xsd\" "
        "xmlns=\"http://www.topografix.com/GPX/1/0\">\n"
        "  <name>Pocket Query</name>\n"
        "  <desc>Geocache file generated by Groundspeak</desc>\n"
        "  <author>Groundspeak</author>\n"
        "  <email>contact@groundspeak.com</email>\n"
        "  <url>http://www.groundspeak.com</url>\n"
        "  <urlname>Geocaching - High Tech Treasure Hunting</urlname>\n"
        "  <time>2024-03-02T09:41:17.5300000Z</time>\n"
        "  <keywords>cache, geocache, groundspeak</keywords>\n"
        "  <bounds minlat=\"";
    appendCoordinate(out, low.latitude);
    out += "\" minlon=\"";
    appendCoordinate(out, low.longitude);
    out += "\" maxlat=\"";
    appendCoordinate(out, high.latitude);
    out += "\" maxlon=\"";
    appendCoordinate(out, high.longitude);
    out += "\" />\n";

    Random content(seed ^ 0x5DEECE66DULL);
    for (std::size_t i = 0; i < caches; ++i) {
        writeCache(writer, content, first + i, positions[i]);
    }
    out += "</gpx>\n";
    writer.flush();
}

int usage() {
    std::fputs(
        "Usage: tramkel-bench-generate [--seed N] [--first N] CACHES OUTFILE\n"
        "  --first N  number the caches from N on (default 0), so that files differ\n",
        stderr);
    return 2;
}

bool parseCount(std::string_view text, std::uint64_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = 20240302;
    std::uint64_t first = 0;
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    while (arguments.size() > 2 && (arguments[0] == "--seed" || arguments[0] == "--first")) {
        if (!parseCount(arguments[1], arguments[0] == "--seed" ? seed : first)) {
            return usage();
        }
        arguments.erase(arguments.begin(), arguments.begin() + 2);
    }
    std::uint64_t caches = 0;
    if (arguments.size() != 2 || !parseCount(arguments[0], caches)) {
        return usage();
    }
    const std::string path(arguments[1]);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                         &std::fclose);
    if (!file) {
        std::perror(path.c_str());
        return 1;
    }
    writeFile(file.get(), static_cast<std::size_t>(caches), seed, first);
    // Closing writes out the last buffer, so its failure is a failed write.
    if (std::fclose(file.release()) != 0) {
        std::perror(path.c_str());
        return 1;
    }
    return 0;
}
