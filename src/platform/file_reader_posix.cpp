#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/error.h"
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

[[noreturn]] void failToOpen(const std::string& path, int error) {
    throw Error("Datei " + absolutePath(path) + " kann nicht geöffnet werden. " +
                std::strerror(error));
}

}  // namespace

std::string readWholeFile(const std::string& path) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        failToOpen(path, errno);
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        failToOpen(path, errno);
    }
    if (S_ISDIR(status.st_mode)) {
        failToOpen(path, EISDIR);
    }

    std::string content;
    // Regular files are read in one buffer of their size; other kinds grow as they deliver.
    std::size_t capacity = S_ISREG(status.st_mode) ? static_cast<std::size_t>(status.st_size) : 0;
    content.resize(capacity > 0 ? capacity : 65536);
    std::size_t used = 0;
    for (;;) {
        if (used == content.size()) {
            content.resize(content.size() * 2);
        }
        const ssize_t got = ::read(file.get(), content.data() + used, content.size() - used);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw Error("Datei " + absolutePath(path) + " kann nicht gelesen werden. " +
                        std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
        if (used == capacity && capacity > 0) {
            // The common case: the file is as long as it said. One more read confirms the end
            // without doubling the buffer.
            char probe;
            ssize_t more;
            do {
                more = ::read(file.get(), &probe, 1);
            } while (more < 0 && errno == EINTR);
            if (more <= 0) {
                break;
            }
            content.resize(content.size() * 2);
            content[used++] = probe;
        }
    }
    content.resize(used);
    return content;
}

}  // namespace tramkel
