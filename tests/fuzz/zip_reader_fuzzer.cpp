// libFuzzer target: the bytes of a zip through libzip and tramkel's reading of its entries, then
// its GPX entries through the export of several files into one map. Besides the sanitizers'
// findings it stops where the reading breaks what it promises: never more bytes than the limit,
// a prefix that is the start of the whole, messages without control characters, and a map that
// holds each waypoint of the files once or counts it as merged.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/export_pipeline.h"
#include "gpx/gpx_files.h"
#include "gpx/gpx_loader.h"
#include "platform/error.h"
#include "platform/line_sink.h"
#include "platform/zip_archive.h"

namespace tramkel {
namespace {

// A zip may stand for far more than its bytes; the fuzzer's memory is not the machine's.
constexpr std::uint64_t kLimit = 1 << 20;
constexpr std::size_t kPrefix = 100;

void require(bool holds, const char* promise, std::string_view detail = {}) {
    if (!holds) {
        std::fprintf(stderr, "broken promise: %s\n%.*s\n", promise, static_cast<int>(detail.size()),
                     detail.data());
        std::abort();
    }
}

void requireVisible(std::string_view message) {
    for (const char c : message) {
        require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F,
                "a message shows no control character", message);
    }
}

bool endsWithGpx(std::string_view name) {
    if (name.size() < 4) {
        return false;
    }
    std::string end(name.substr(name.size() - 4));
    for (char& c : end) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return end == ".gpx";
}

/// How many waypoints the map of `sources` shows, or nothing when it fails.
std::optional<ExportSummary> exported(const std::vector<GpxSource>& sources) {
    StringLineSink poi;
    StringLineSink page;
    ExportSettings settings;
    settings.pageTitle = "tramkel";
    settings.layerTitle = "Caches";
    settings.poiName = "gpx.txt";
    try {
        return exportGpx(sources, settings, &poi, page);
    } catch (const Error& failure) {
        requireVisible(failure.what());
        return std::nullopt;
    }
}

void readArchive(std::string bytes) {
    std::optional<ZipArchive> archive;
    try {
        archive.emplace("fuzz.zip", std::move(bytes));
    } catch (const Error& failure) {
        requireVisible(failure.what());
        return;
    }
    std::vector<std::string> texts;  // the GPX entries read whole, which the sources refer to
    texts.reserve(archive->entries().size());
    for (const ZipEntry& entry : archive->entries()) {
        std::string whole;
        try {
            whole = archive->read(entry, kLimit);
        } catch (const Error& failure) {
            requireVisible(failure.what());
            continue;
        }
        require(whole.size() <= kLimit, "no entry is read beyond the limit");
        try {
            const std::string prefix = archive->readPrefix(entry, kPrefix);
            require(prefix == whole.substr(0, kPrefix), "a prefix is the start of the whole");
        } catch (const Error& failure) {
            requireVisible(failure.what());
        }
        if (endsWithGpx(entry.name)) {
            texts.push_back(std::move(whole));
        }
    }
    if (texts.empty()) {
        return;
    }
    std::vector<GpxSource> sources;
    std::size_t shownAlone = 0;
    bool eachExported = true;
    for (const std::string& text : texts) {
        sources.push_back(GpxSource::inMemory("entry.gpx", text));
        const std::optional<ExportSummary> alone = exported({sources.back()});
        eachExported = eachExported && alone.has_value();
        shownAlone += alone ? alone->waypointCount : 0;
    }
    const std::optional<ExportSummary> together = exported(sources);
    require(together.has_value() == eachExported,
            "the files fail together exactly when one of them fails alone");
    if (together) {
        require(together->filesRead == sources.size(), "every file is counted as read");
        require(together->waypointCount + together->duplicatesMerged == shownAlone,
                "each waypoint is shown once or counted as merged");
    }
}

}  // namespace
}  // namespace tramkel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tramkel::readArchive(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
