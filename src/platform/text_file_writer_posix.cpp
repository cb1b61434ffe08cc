#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/error.h"
#include "platform/system.h"
#include "platform/text_file_writer.h"

namespace tramkel {
TextFileWriter::TextFileWriter(std::string path) : path_(std::move(path)) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        fail("erstellt", errno);
    }
    buffer_.reserve(kBufferSize + 1024);
}

TextFileWriter::~TextFileWriter() {
    if (fd_ >= 0) {
        // A run that failed keeps the lines it wrote before the failure, as far as they fit.
        try {
            flush();
        } catch (const Error&) {
        }
        ::close(fd_);
    }
}

void TextFileWriter::close() {
    flush();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        fail("geschlossen", errno);
    }
}

void TextFileWriter::flush() {
    if (fd_ < 0) {
        fail("geschrieben", EBADF);
    }
    std::size_t written = 0;
    while (written < buffer_.size()) {
        const ssize_t result = ::write(fd_, buffer_.data() + written, buffer_.size() - written);
        if (result < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("geschrieben", errno);
        }
        written += static_cast<std::size_t>(result);
    }
    buffer_.clear();
}

void TextFileWriter::fail(const char* what, int error) const {
    throw Error("Datei " + absolutePath(path_) + " kann nicht " + what + " werden. " +
                std::strerror(error));
}

}  // namespace tramkel
