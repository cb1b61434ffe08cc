#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/file_kind_posix.h"
#include "platform/file_reader.h"
#include "platform/system.h"

namespace tramkel {
namespace {

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

[[noreturn]] void fail(const std::string& path, const char* participle, const std::string& reason) {
    throw fileError(path, participle, reason);
}

[[noreturn]] void failToOpen(const std::string& path, int error) {
    fail(path, "geöffnet", std::strerror(error));
}

/// Refuses everything but a regular file, naming what it is.
void expectRegularFile(const std::string& path, const struct stat& status) {
    if (S_ISDIR(status.st_mode)) {
        failToOpen(path, EISDIR);
    }
    if (const char* reason = posix::notAFileReason(status.st_mode)) {
        fail(path, "geöffnet", reason);
    }
}

}  // namespace

std::uint64_t largestReadableFile() {
    std::uint64_t limit = std::numeric_limits<std::size_t>::max() / 4;
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) {
        limit = std::min(
            limit, static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 4);
    }
    rlimit addressSpace{};
    if (::getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY) {
        limit = std::min(limit, static_cast<std::uint64_t>(addressSpace.rlim_cur) / 4);
    }
    return limit;
}

std::string readWholeFile(const std::string& path, std::uint64_t limit) {
    // Looked at before it is opened: opening a pipe waits for a writer, a socket cannot be
    // opened at all.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        failToOpen(path, errno);
    }
    expectRegularFile(path, status);
    // Without waiting, in case the name has come to stand for a pipe in the meantime.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) {
        failToOpen(path, errno);
    }
    if (::fstat(file.get(), &status) != 0) {
        failToOpen(path, errno);
    }
    expectRegularFile(path, status);
    if (static_cast<std::uint64_t>(status.st_size) > limit) {
        throw fileTooLargeError(path, static_cast<std::uint64_t>(status.st_size));
    }

    std::string content;
    content.reserve(static_cast<std::size_t>(status.st_size));
    // Read through a piece the cache holds, rather than straight into a string sized first:
    // sizing it would write the whole file's worth of zeros only for the read to overwrite them,
    // and that costs as much as the copy does. Files that tell no size (as in /proc) grow.
    constexpr std::size_t kPieceSize = 64 * 1024;
    const std::unique_ptr<char[]> piece(new char[kPieceSize]);
    for (;;) {
        const ssize_t got = ::read(file.get(), piece.get(), kPieceSize);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(path, "gelesen", std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        const std::size_t needed = content.size() + static_cast<std::size_t>(got);
        if (needed > limit) {
            throw fileTooLargeError(path, needed);
        }
        // Beyond the room made ahead only when the file grew while it was read.
        appendWithin(content, std::string_view(piece.get(), static_cast<std::size_t>(got)), limit);
    }
    return content;
}

std::optional<SharedReadFile> SharedReadFile::open(const std::string& path) {
    // Without waiting, in case the name stands for a pipe.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return std::nullopt;
    }
    SharedReadFile file(fd, 0);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    file.size_ = static_cast<std::uint64_t>(status.st_size);
    return file;
}

std::size_t SharedReadFile::readAt(std::uint64_t offset, char* buffer, std::size_t length) {
    for (;;) {
        const ssize_t got =
            ::pread(static_cast<int>(handle_), buffer, length, static_cast<off_t>(offset));
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            return 0;
        }
    }
}

void SharedReadFile::close() noexcept {
    if (handle_ != kNoHandle) {
        ::close(static_cast<int>(handle_));
        handle_ = kNoHandle;
    }
}

}  // namespace tramkel
