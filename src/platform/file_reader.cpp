#include "platform/file_reader.h"

#include <utility>

#include "platform/system.h"

namespace tramkel {

Error fileTooLargeError(const std::string& path, std::uint64_t size) {
    constexpr std::uint64_t kMegabyte = 1000 * 1000;
    return fileError(path, "gelesen",
                     "Sie ist " + std::to_string((size + kMegabyte - 1) / kMegabyte) +
                         " MB groß; tramkel kann höchstens " +
                         std::to_string(largestReadableFile() / kMegabyte) + " MB einlesen");
}

SharedReadFile::SharedReadFile(SharedReadFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)), size_(other.size_) {}

SharedReadFile& SharedReadFile::operator=(SharedReadFile&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, kNoHandle);
        size_ = other.size_;
    }
    return *this;
}

SharedReadFile::~SharedReadFile() {
    close();
}

}  // namespace tramkel
