#include <algorithm>
#include <string>

#include "platform/error.h"
#include "platform/system.h"
#include "platform/text_file_writer.h"
#include "platform/win32.h"

namespace tramkel {
namespace {

/// The length of the path as Windows resolves it, in UTF-16 units.
std::size_t fullPathLength(const std::wstring& path) {
    const DWORD length = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    // Without a result the path as given is all there is to measure.
    return length > 0 ? length - 1 : path.size();
}

}  // namespace

TextFileWriter::TextFileWriter(std::string path) : path_(std::move(path)) {
    const std::wstring widePath = win32::widen(path_);
    if (const std::size_t length = fullPathLength(widePath); length > win32::kMaxPathLength) {
        throw Error("Datei " + absolutePath(path_) + " kann nicht erstellt werden. Der Pfad ist " +
                    std::to_string(length) + " Zeichen lang, erlaubt sind höchstens " +
                    std::to_string(win32::kMaxPathLength));
    }
    // Others may read the file while it is written, but not write it.
    handle_ = ::CreateFileW(widePath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) {
        handle_ = nullptr;
        fail("erstellt", static_cast<int>(::GetLastError()));
    }
    buffer_.reserve(kBufferSize + 1024);
}

TextFileWriter::~TextFileWriter() {
    if (handle_ != nullptr) {
        // A run that failed keeps the lines it wrote before the failure, as far as they fit.
        try {
            flush();
        } catch (const Error&) {
        }
        ::CloseHandle(handle_);
    }
}

void TextFileWriter::close() {
    flush();
    HANDLE handle = handle_;
    handle_ = nullptr;
    if (!::CloseHandle(handle)) {
        fail("geschlossen", static_cast<int>(::GetLastError()));
    }
}

void TextFileWriter::flush() {
    if (handle_ == nullptr) {
        fail("geschrieben", ERROR_INVALID_HANDLE);
    }
    std::size_t written = 0;
    while (written < buffer_.size()) {
        const DWORD wanted =
            static_cast<DWORD>(std::min<std::size_t>(buffer_.size() - written, 1u << 30));
        DWORD done = 0;
        if (!::WriteFile(handle_, buffer_.data() + written, wanted, &done, nullptr)) {
            fail("geschrieben", static_cast<int>(::GetLastError()));
        }
        if (done == 0) {
            fail("geschrieben", ERROR_WRITE_FAULT);
        }
        written += done;
    }
    buffer_.clear();
}

void TextFileWriter::fail(const char* participle, int error) const {
    throw Error("Datei " + absolutePath(path_) + " kann nicht " + participle + " werden. " +
                win32::systemMessage(static_cast<DWORD>(error)));
}

}  // namespace tramkel
