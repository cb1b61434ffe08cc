#include "platform/zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/error.h"
#include "platform/file_reader.h"
#include "platform/system.h"

namespace tramkel {
namespace {

constexpr std::uint64_t kMegabyte = 1000 * 1000;

/// libzip's reason for `code`, in the words of tramkel's other messages where the user can act
/// on it; libzip's own English text for the rest.
std::string reasonOf(int code) {
    switch (code) {
        case ZIP_ER_NOZIP:
            return "Das ist kein ZIP-Archiv";
        case ZIP_ER_INCONS:
        case ZIP_ER_EOF:
            return "Das ZIP-Archiv ist unvollständig oder beschädigt";
        case ZIP_ER_MULTIDISK:
            return "Das ZIP-Archiv ist auf mehrere Teile verteilt";
        case ZIP_ER_CRC:
            return "Die Prüfsumme (CRC) stimmt nicht: die Daten sind beschädigt";
        case ZIP_ER_ZLIB:
        case ZIP_ER_COMPRESSED_DATA:
            return "Die komprimierten Daten sind beschädigt";
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD:
        case ZIP_ER_ENCRNOTSUPP:
            return "Er ist verschlüsselt; tramkel liest nur unverschlüsselte Einträge";
        case ZIP_ER_COMPNOTSUPP:
            return "Er ist mit einem Verfahren komprimiert, das tramkel nicht entpacken kann";
        case ZIP_ER_MEMORY:
            return "Der Arbeitsspeicher reicht nicht";
        default: {
            zip_error_t error;
            zip_error_init_with_code(&error, code);
            std::string text = zip_error_strerror(&error);
            zip_error_fini(&error);
            return text;
        }
    }
}

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

/// Whether the archive `source` stands for begins with a local file header.
bool startsAsArchive(zip_source_t* source) {
    char start[4] = {};
    if (zip_source_open(source) != 0) {
        return false;
    }
    const zip_int64_t got = zip_source_read(source, start, sizeof start);
    zip_source_close(source);
    return got == 4 && std::string_view(start, 4) == std::string_view("PK\x03\x04", 4);
}

/// What libzip reads an archive on disk through: the file, opened so that it never stands in
/// the way of replacing it, and the place the reading has come to.
struct FileSource {
    SharedReadFile file;
    std::uint64_t offset = 0;
    zip_error_t error;

    explicit FileSource(SharedReadFile opened) : file(std::move(opened)) { zip_error_init(&error); }
    ~FileSource() { zip_error_fini(&error); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    static zip_int64_t call(void* state, void* data, zip_uint64_t length,
                            zip_source_cmd_t command) {
        return static_cast<FileSource*>(state)->answer(data, length, command);
    }

    zip_int64_t answer(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        switch (command) {
            case ZIP_SOURCE_OPEN:
                offset = 0;
                return 0;
            case ZIP_SOURCE_READ: {
                const std::size_t got =
                    file.readAt(offset, static_cast<char*>(data), static_cast<std::size_t>(length));
                if (got == 0 && length > 0 && offset < file.size()) {
                    zip_error_set(&error, ZIP_ER_READ, 0);
                    return -1;
                }
                offset += got;
                return static_cast<zip_int64_t>(got);
            }
            case ZIP_SOURCE_CLOSE:
            case ZIP_SOURCE_FREE:
                return 0;
            case ZIP_SOURCE_STAT: {
                auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error);
                if (stat == nullptr) {
                    return -1;
                }
                zip_stat_init(stat);
                stat->size = file.size();
                stat->valid |= ZIP_STAT_SIZE;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&error, data, length);
            case ZIP_SOURCE_SEEK: {
                const zip_int64_t to =
                    zip_source_seek_compute_offset(offset, file.size(), data, length, &error);
                if (to < 0) {
                    return -1;
                }
                offset = static_cast<std::uint64_t>(to);
                return 0;
            }
            case ZIP_SOURCE_TELL:
                return static_cast<zip_int64_t>(offset);
            case ZIP_SOURCE_SUPPORTS:
                return zip_source_make_command_bitmap(
                    ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                    ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                    ZIP_SOURCE_SUPPORTS, -1);
            default:
                zip_error_set(&error, ZIP_ER_OPNOTSUPP, 0);
                return -1;
        }
    }
};

}  // namespace

struct ZipArchive::Handle {
    std::unique_ptr<FileSource> file;  // outlives the archive that reads through it
    zip_t* archive = nullptr;
    ~Handle() {
        if (archive != nullptr) {
            zip_discard(archive);
        }
    }
};

ZipArchive::ZipArchive(const std::string& path)
    : name_(absolutePath(path)), handle_(std::make_unique<Handle>()) {
    std::optional<SharedReadFile> file = SharedReadFile::open(path);
    if (!file) {
        // Missing, no regular file, or not to be opened: the reading of files says why.
        bytes_ = readWholeFile(path);
        openBytes();
        return;
    }
    handle_->file = std::make_unique<FileSource>(std::move(*file));
    open([&](zip_error_t* error) {
        return zip_source_function_create(&FileSource::call, handle_->file.get(), error);
    });
}

ZipArchive::ZipArchive(std::string name, std::string bytes)
    : name_(std::move(name)), bytes_(std::move(bytes)), handle_(std::make_unique<Handle>()) {
    openBytes();
}

void ZipArchive::openBytes() {
    open([&](zip_error_t* error) {
        return zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, error);
    });
}

void ZipArchive::open(const std::function<zip_source_t*(zip_error_t*)>& makeSource) {
    zip_error_t made;
    zip_error_init(&made);
    zip_source_t* source = makeSource(&made);
    const int madeCode = zip_error_code_zip(&made);
    zip_error_fini(&made);
    if (source == nullptr) {
        throw Error("Die Datei " + name_ + " kann nicht entpackt werden. " + reasonOf(madeCode));
    }
    const auto refuse = [&](int code) {
        // An archive cut off before its directory has no end record, which libzip takes for no
        // archive at all; one that begins as an archive does is a broken one.
        if (code == ZIP_ER_NOZIP && startsAsArchive(source)) {
            code = ZIP_ER_INCONS;
        }
        return Error("Die Datei " + name_ + " kann nicht entpackt werden. " + reasonOf(code));
    };
    zip_error_t error;
    zip_error_init(&error);
    handle_->archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    const int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    if (handle_->archive == nullptr) {
        const Error failure = refuse(code);
        zip_source_free(source);
        throw failure;
    }

    const zip_int64_t count = zip_get_num_entries(handle_->archive, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const char* entryName =
            zip_get_name(handle_->archive, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_GUESS);
        if (entryName == nullptr) {
            throw refuse(zip_error_code_zip(zip_get_error(handle_->archive)));
        }
        std::string name(entryName);
        if (!name.empty() && name.back() != '/') {
            entries_.push_back(ZipEntry{static_cast<std::uint64_t>(index), std::move(name)});
        }
    }
}

ZipArchive::~ZipArchive() = default;

std::string ZipArchive::read(const ZipEntry& entry, std::uint64_t limit) const {
    return readUpTo(entry, limit, false);
}

std::string ZipArchive::readPrefix(const ZipEntry& entry, std::size_t length) const {
    return readUpTo(entry, length, true);
}

std::string ZipArchive::readUpTo(const ZipEntry& entry, std::uint64_t limit, bool prefix) const {
    const auto failure = [&](const std::string& reason) {
        return Error("Der Eintrag „" + visibleText(entry.name) + "“ der Datei " + name_ +
                     " kann nicht entpackt werden. " + reason);
    };
    const std::unique_ptr<zip_file_t, FileCloser> file(
        zip_fopen_index(handle_->archive, entry.index, 0));
    if (!file) {
        throw failure(reasonOf(zip_error_code_zip(zip_get_error(handle_->archive))));
    }
    std::string content;
    // The declared size is room made ahead, never more than the limit allows anyway, so that an
    // entry is not copied over as it grows; a lie in it costs no more than an honest entry of
    // the limit's size would.
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(handle_->archive, entry.index, 0, &stat) == 0 &&
        (stat.valid & ZIP_STAT_SIZE) != 0) {
        content.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(stat.size, limit)));
    }
    // Inflated piece by piece and counted as it comes: the sizes the archive declares may lie,
    // and a small archive may stand for more bytes than the machine has.
    constexpr std::size_t kPieceSize = 64 * 1024;
    const std::unique_ptr<char[]> piece(new char[kPieceSize]);
    for (;;) {
        const std::size_t wanted = prefix ? static_cast<std::size_t>(std::min<std::uint64_t>(
                                                kPieceSize, limit - content.size()))
                                          : kPieceSize;
        if (wanted == 0) {
            return content;
        }
        const zip_int64_t got = zip_fread(file.get(), piece.get(), wanted);
        if (got < 0) {
            throw failure(reasonOf(zip_error_code_zip(zip_file_get_error(file.get()))));
        }
        if (got == 0) {
            return content;
        }
        if (!prefix && content.size() + static_cast<std::uint64_t>(got) > limit) {
            throw failure("Entpackt ist er größer als die " + std::to_string(limit / kMegabyte) +
                          " MB, die tramkel höchstens einlesen kann");
        }
        content.append(piece.get(), static_cast<std::size_t>(got));
    }
}

}  // namespace tramkel
