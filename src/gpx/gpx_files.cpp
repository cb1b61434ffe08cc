#include "gpx/gpx_files.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <numeric>
#include <system_error>
#include <unordered_set>

#include "gpx/extent.h"
#include "platform/code_page.h"
#include "platform/error.h"
#include "platform/file_reader.h"
#include "platform/system.h"
#include "platform/xml_document_service.h"
#include "platform/zip_archive.h"

namespace tramkel {
namespace {

bool endsWithIgnoringCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) {
                          const auto lower = [](char c) {
                              return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                          };
                          return lower(a) == lower(b);
                      });
}

bool isRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(toPath(path), error);
}

/// The GPX entries of the zip at `path`, each read from the archive anew when asked for: the
/// archives of a run are never held in memory together.
void addZipEntries(const std::string& path, std::vector<GpxSource>& sources) {
    const ZipArchive archive(path);
    std::size_t found = 0;
    for (const ZipEntry& entry : archive.entries()) {
        // A Mac's zip keeps each file's resource fork beside it under "__MACOSX/", named as the
        // file is: no GPX text.
        if (!endsWithIgnoringCase(entry.name, ".gpx") || entry.name.starts_with("__MACOSX/")) {
            continue;
        }
        ++found;
        sources.push_back(
            GpxSource{visibleText(entry.name) + " in " + archive.name(),
                      [path, entry] { return ZipArchive(path).read(entry, largestReadableFile()); },
                      [path, entry](std::size_t length) {
                          return ZipArchive(path).readPrefix(entry, length);
                      },
                      path});
    }
    if (found == 0) {
        throw Error("Die Datei " + archive.name() + " enthält keine GPX-Datei");
    }
}

/// Which of the two sources at `a` and `b` (their places as named) wins when both hold a code.
struct Precedence {
    const std::vector<std::optional<std::int64_t>>& times;
    bool operator()(std::size_t a, std::size_t b) const {
        if (times[a].has_value() != times[b].has_value()) {
            return times[a].has_value();
        }
        if (times[a] && *times[a] != *times[b]) {
            return *times[a] > *times[b];
        }
        return a > b;
    }
};

/// Reads one source as readGpx does; a shortage of memory names the file.
ExportSummary readOne(const GpxSource& source, const GpxReadOptions& options,
                      const WaypointSink& sink) {
    try {
        return readGpx(source, options, sink);
    } catch (const std::bad_alloc&) {
        throw Error("Der Arbeitsspeicher reicht nicht, um die Datei " + source.name + " zu lesen");
    }
}

/// Digits at `text[at]` on, exactly `count` of them; false when there are not.
bool readDigits(std::string_view text, std::size_t& at, std::size_t count, int& value) {
    value = 0;
    for (std::size_t i = 0; i < count; ++i, ++at) {
        if (at >= text.size() || text[at] < '0' || text[at] > '9') {
            return false;
        }
        value = value * 10 + (text[at] - '0');
    }
    return true;
}

/// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

}  // namespace

std::string companionPathOf(const std::string& path) {
    if (!endsWithIgnoringCase(path, ".gpx") || endsWithIgnoringCase(path, "-wpts.gpx")) {
        return {};
    }
    const std::size_t stem = path.size() - 4;
    return path.substr(0, stem) + "-wpts" + path.substr(stem);
}

std::vector<GpxSource> gpxSourcesOf(const std::vector<std::string>& paths) {
    std::vector<GpxSource> sources;
    std::vector<std::string> taken;  // the files read so far, as named or found
    const auto take = [&](const std::string& path) {
        const bool seen = std::any_of(taken.begin(), taken.end(), [&](const std::string& other) {
            return sameFile(path, other);
        });
        if (!seen) {
            taken.push_back(path);
        }
        return !seen;
    };
    for (const std::string& path : paths) {
        if (!take(path)) {
            continue;
        }
        if (endsWithIgnoringCase(path, ".zip")) {
            addZipEntries(path, sources);
            continue;
        }
        sources.push_back(GpxSource::file(path));
        const std::string companion = companionPathOf(path);
        if (!companion.empty() && isRegularFile(companion) && take(companion)) {
            sources.push_back(GpxSource::file(companion));
        }
    }
    return sources;
}

std::optional<std::int64_t> gpxTimeValue(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') {
        text.remove_suffix(1);
    }
    std::size_t at = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    const auto expect = [&](char c) {
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    };
    if (!readDigits(text, at, 4, year) || !expect('-') || !readDigits(text, at, 2, month) ||
        !expect('-') || !readDigits(text, at, 2, day) || !expect('T') ||
        !readDigits(text, at, 2, hour) || !expect(':') || !readDigits(text, at, 2, minute) ||
        !expect(':') || !readDigits(text, at, 2, second)) {
        return std::nullopt;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 24 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    std::int64_t micro = 0;
    if (expect('.')) {
        std::int64_t scale = 100000;
        const std::size_t first = at;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, scale /= 10) {
            micro += (text[at] - '0') * scale;
        }
        if (at == first) {
            return std::nullopt;
        }
    }
    std::int64_t offsetMinutes = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at] == '-' ? -1 : 1;
        ++at;
        int offsetHours = 0, offsetRest = 0;
        if (!readDigits(text, at, 2, offsetHours) || !expect(':') ||
            !readDigits(text, at, 2, offsetRest) || offsetHours > 23 || offsetRest > 59) {
            return std::nullopt;
        }
        offsetMinutes = sign * (offsetHours * 60 + offsetRest);
    } else {
        expect('Z');
    }
    if (at != text.size()) {
        return std::nullopt;
    }
    const std::int64_t seconds =
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
        hour * 3600 + minute * 60 + second - offsetMinutes * 60;
    return seconds * 1000000 + micro;
}

std::optional<std::int64_t> gpxFileTime(const GpxSource& source) {
    // Thrown to stop the reading once the head is past.
    struct HeadRead {};
    // The time stands in the head, before the first waypoint: a look at the start of the file
    // does, and only a file with a longer head than that is read further.
    constexpr std::size_t kFirstLook = 64 * 1024;
    constexpr std::size_t kLongestHead = 16 * 1024 * 1024;
    for (std::size_t length = kFirstLook;; length *= 4) {
        std::string bytes = source.readPrefix(length);
        const bool whole = bytes.size() < length;
        std::optional<std::int64_t> time;
        bool headRead = false;
        try {
            decodeInputToUtf8(bytes);
            XmlDocumentService document;
            document.readRootChildren(std::move(bytes), [&](std::string_view root, XmlNode child) {
                if (root != "gpx" || child.isElementNamed("wpt") || child.isElementNamed("rte") ||
                    child.isElementNamed("trk")) {
                    headRead = true;
                    throw HeadRead{};
                }
                XmlNode timeElement;
                if (child.isElementNamed("time")) {
                    timeElement = child;
                } else if (child.isElementNamed("metadata")) {
                    for (XmlNode part = child.firstChild(); part; part = part.nextSibling()) {
                        if (part.isElementNamed("time")) {
                            timeElement = part;
                            break;
                        }
                    }
                }
                if (timeElement) {
                    time = gpxTimeValue(timeElement.text());
                    headRead = true;
                    throw HeadRead{};
                }
            });
            headRead = true;  // the whole text, and no waypoint in it
        } catch (const HeadRead&) {
        } catch (const Error&) {
            // Cut off by the look, or not well-formed at all: the reading tells the latter.
        }
        if (headRead || whole || length >= kLongestHead) {
            return time;
        }
    }
}

ExportSummary readGpxFiles(std::span<const GpxSource> sources, const GpxReadOptions& options,
                           const WaypointSink& sink) {
    if (sources.size() == 1) {
        return readOne(sources.front(), options, sink);
    }
    std::vector<std::optional<std::int64_t>> times;
    times.reserve(sources.size());
    for (const GpxSource& source : sources) {
        times.push_back(gpxFileTime(source));
    }
    // Read the winners first: a waypoint is then left out as soon as it comes, and no row once
    // written has to be taken back.
    std::vector<std::size_t> order(sources.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), Precedence{times});

    ExportSummary total;
    total.filesRead = sources.size();
    Extent handedOut;
    std::unordered_set<std::string> codes;  // of the files read so far
    std::vector<std::string> fileCodes;     // of the file being read
    bool boundsSeen = false;
    for (const std::size_t index : order) {
        fileCodes.clear();
        const ExportSummary file = readOne(sources[index], options, [&](const Waypoint& waypoint) {
            if (waypoint.name && !waypoint.name->empty()) {
                std::string code(*waypoint.name);
                if (codes.contains(code)) {
                    ++total.duplicatesMerged;
                    return;
                }
                fileCodes.push_back(std::move(code));
            }
            sink(waypoint);
            handedOut.add(waypoint.latitude, waypoint.longitude);
        });
        codes.insert(std::make_move_iterator(fileCodes.begin()),
                     std::make_move_iterator(fileCodes.end()));
        returnFreedMemory();
        total.waypointsWithoutPosition += file.waypointsWithoutPosition;
        if (file.hasBounds) {
            if (!boundsSeen) {
                total.minLatitude = file.minLatitude;
                total.minLongitude = file.minLongitude;
                total.maxLatitude = file.maxLatitude;
                total.maxLongitude = file.maxLongitude;
            } else {
                total.minLatitude = std::min(total.minLatitude, file.minLatitude);
                total.minLongitude = std::min(total.minLongitude, file.minLongitude);
                total.maxLatitude = std::max(total.maxLatitude, file.maxLatitude);
                total.maxLongitude = std::max(total.maxLongitude, file.maxLongitude);
            }
            boundsSeen = true;
        }
    }
    total.hasBounds = boundsSeen;
    total.waypointCount = handedOut.count();
    handedOut.complete(total, true);
    return total;
}

}  // namespace tramkel
