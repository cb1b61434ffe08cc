#include "platform/file_reader.h"

#include <algorithm>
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

void appendWithin(std::string& content, std::string_view piece, std::uint64_t limit) {
    const std::size_t needed = content.size() + piece.size();
    if (needed > content.capacity()) {
        // A fresh string takes exactly the capacity it is given.
        std::string larger;
        larger.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(
            limit, std::max(needed, content.capacity() + content.capacity() / 2))));
        larger.append(content);
        content.swap(larger);
    }
    content.append(piece);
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
