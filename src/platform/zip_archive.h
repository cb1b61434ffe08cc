#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// libzip's, which only the reader sees
struct zip_source;
struct zip_error;

namespace tramkel {

/// A file stored in a zip archive, as ZipArchive lists it.
struct ZipEntry {
    std::uint64_t index = 0;  ///< its place in the archive's directory
    std::string name;         ///< its path in the archive, in UTF-8 (CP437 names converted)
};

/// A zip archive on disk whose entries are read into memory, never written anywhere. Messages
/// name the archive by its absolute path and an entry by its name, control characters escaped.
class ZipArchive {
  public:
    /// Opens the archive at `path`, a regular file, which libzip reads in place piece by piece.
    /// Throws Error when it cannot be read (with readWholeFile's reasons), or is no zip archive,
    /// or a truncated or inconsistent one.
    explicit ZipArchive(const std::string& path);
    /// The archive of `bytes`, named `name` in messages; throws Error as the other does.
    ZipArchive(std::string name, std::string bytes);
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive();

    /// The archive's absolute path, as messages name it.
    const std::string& name() const { return name_; }

    /// Its files in the archive's order; folders are left out.
    const std::vector<ZipEntry>& entries() const { return entries_; }

    /// The whole content of `entry`. Its sizes as the archive declares them are never trusted:
    /// reading stops with an Error once it has inflated more than `limit` bytes. Throws Error for
    /// an encrypted entry, a compression tramkel cannot inflate, damaged data or a CRC mismatch.
    std::string read(const ZipEntry& entry, std::uint64_t limit) const;

    /// Up to the first `length` bytes of `entry`, without checking the rest. Throws Error as
    /// read() does for what is wrong before them.
    std::string readPrefix(const ZipEntry& entry, std::size_t length) const;

  private:
    std::string readUpTo(const ZipEntry& entry, std::uint64_t limit, bool prefix) const;
    void openBytes();
    /// Reads the archive's directory from the source `makeSource` makes, which it takes over.
    void open(const std::function<::zip_source*(::zip_error*)>& makeSource);

    struct Handle;
    std::string name_;
    std::string bytes_;  ///< an archive in memory, which libzip reads in place
    std::unique_ptr<Handle> handle_;
    std::vector<ZipEntry> entries_;
};

}  // namespace tramkel
