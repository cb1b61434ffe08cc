#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace tramkel {

/// The largest file readWholeFile() takes: a quarter of the machine's physical memory, or of the
/// address space this process may use when that is less. Reading and parsing need about twice
/// the file, so a larger one would take the machine's memory, or run out of it, rather than fail
/// with a clear message.
std::uint64_t largestReadableFile();

/// The whole content of the file at `path`, opened for reading with read sharing only.
/// Only a regular file is read: a folder, a pipe, a socket or a device is refused before anything
/// is read, and so is a file larger than `limit` bytes, also one that grows past it while it is
/// read (the content never takes more than `limit` bytes of memory). Throws Error "Datei <full
/// path> kann nicht geöffnet werden. <reason>" (or "gelesen" for a failure while reading).
std::string readWholeFile(const std::string& path, std::uint64_t limit);

/// readWholeFile() up to largestReadableFile().
inline std::string readWholeFile(const std::string& path) {
    return readWholeFile(path, largestReadableFile());
}

/// Appends `piece` to `content`, which the caller keeps within `limit` bytes. A string that grows
/// itself doubles, and would take up to twice the limit for a content near it: the content grows
/// by half instead, and never takes more than `limit` bytes of memory.
void appendWithin(std::string& content, std::string_view piece, std::uint64_t limit);

/// The failure of reading a file of `size` bytes, larger than largestReadableFile(): "Datei … kann
/// nicht gelesen werden. Sie ist … MB groß; tramkel kann höchstens … MB einlesen".
Error fileTooLargeError(const std::string& path, std::uint64_t size);

/// A regular file opened for reading that never stands in the way of replacing, renaming or
/// removing it under its name: reads go on in the version that was opened. A reader that held the
/// file without this (Windows' default sharing) would make a run that replaces it fail.
class SharedReadFile {
  public:
    /// The regular file at `path`, or nothing when there is none to open (a folder, a pipe or a
    /// device counts as none).
    static std::optional<SharedReadFile> open(const std::string& path);

    SharedReadFile(SharedReadFile&& other) noexcept;
    SharedReadFile& operator=(SharedReadFile&& other) noexcept;
    SharedReadFile(const SharedReadFile&) = delete;
    SharedReadFile& operator=(const SharedReadFile&) = delete;
    ~SharedReadFile();

    /// The size when it was opened.
    std::uint64_t size() const { return size_; }

    /// Reads up to `length` bytes at `offset` into `buffer`: the count read, 0 at the end or when
    /// reading fails.
    std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t length);

  private:
    SharedReadFile(std::intptr_t handle, std::uint64_t size) : handle_(handle), size_(size) {}
    void close() noexcept;

    /// -1 is no file descriptor, and on Windows INVALID_HANDLE_VALUE.
    static constexpr std::intptr_t kNoHandle = -1;

    std::intptr_t handle_;  ///< a file descriptor, or a Windows HANDLE
    std::uint64_t size_;
};

}  // namespace tramkel
