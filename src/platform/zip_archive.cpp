#include "platform/zip_archive.h"

#include <zip.h>

#include <algorithm>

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

}  // namespace

struct ZipArchive::Handle {
    zip_t* archive = nullptr;
    ~Handle() {
        if (archive != nullptr) {
            zip_discard(archive);
        }
    }
};

ZipArchive::ZipArchive(const std::string& path)
    : name_(absolutePath(path)), bytes_(readWholeFile(path)), handle_(std::make_unique<Handle>()) {
    const auto refuse = [&](int code) {
        // An archive cut off before its directory has no end record, which libzip takes for no
        // archive at all; one that begins as an archive does is a broken one.
        if (code == ZIP_ER_NOZIP && bytes_.starts_with("PK\x03\x04")) {
            code = ZIP_ER_INCONS;
        }
        return Error("Die Datei " + name_ + " kann nicht entpackt werden. " + reasonOf(code));
    };
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &error);
    if (source == nullptr) {
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        throw refuse(code);
    }
    handle_->archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (handle_->archive == nullptr) {
        zip_source_free(source);
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        throw refuse(code);
    }
    zip_error_fini(&error);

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
