#include <algorithm>
#include <random>
#include <string>

#include "platform/error.h"
#include "platform/system.h"
#include "platform/text_file_writer.h"
#include "platform/win32.h"

namespace tramkel {
namespace {

/// The path as Windows resolves it: absolute, without "." and "..".
std::wstring fullPath(const std::wstring& path) {
    const DWORD length = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) {
        return path;  // nothing better to measure or to use
    }
    std::wstring full(length, L'\0');
    full.resize(::GetFullPathNameW(path.c_str(), length, full.data(), nullptr));
    return full;
}

/// `full` in the form that is not held to the path limit: the temporary file's name is longer
/// than the final one's, which may use up the limit by itself.
std::wstring longForm(const std::wstring& full) {
    if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) {
        return full;
    }
    if (full.starts_with(L"\\\\")) {
        return L"\\\\?\\UNC\\" + full.substr(2);
    }
    return L"\\\\?\\" + full;
}

/// A hidden name beside `full` for its temporary file, most likely not taken yet.
std::wstring temporaryPathFor(const std::wstring& full) {
    static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kLetters) - 2);
    const std::size_t cut = full.find_last_of(L"\\/");
    std::wstring result = full.substr(0, cut + 1) + L"." + full.substr(cut + 1) + L".tramkel-";
    for (int i = 0; i < 8; ++i) {
        result += kLetters[pick(random)];
    }
    return longForm(result);
}

/// Marks the open file to be deleted when its last handle closes, or takes the mark back.
bool setDeleteOnClose(HANDLE handle, bool on) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = on ? TRUE : FALSE;
    return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                        sizeof disposition) != 0;
}

}  // namespace

TextFileWriter::TextFileWriter(std::string path) : path_(std::move(path)) {
    const std::wstring widePath = win32::widen(path_);
    const std::wstring full = fullPath(widePath);
    if (const std::size_t length = full.size(); length > win32::kMaxPathLength) {
        fail("erstellt", "Der Pfad ist " + std::to_string(length) +
                             " Zeichen lang, erlaubt sind höchstens " +
                             std::to_string(win32::kMaxPathLength));
    }
    if (full.starts_with(L"\\\\.\\")) {
        fail("erstellt", "Das ist keine gewöhnliche Datei, sondern ein Gerät oder eine Pipe");
    }
    target_ = win32::narrow(longForm(full));
    const DWORD attributes = ::GetFileAttributesW(longForm(full).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            fail("erstellt", static_cast<int>(error));
        }
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        fail("erstellt", "Das ist keine Datei, sondern ein Ordner");
    } else if (attributes & FILE_ATTRIBUTE_READONLY) {
        // The file would be replaced, not written; a file the user made read-only stays.
        fail("erstellt", static_cast<int>(ERROR_ACCESS_DENIED));
    }

    // Others may read the file while it is written, but not write it.
    for (int attempt = 0; handle_ == nullptr; ++attempt) {
        temporary_ = temporaryPathFor(full);
        HANDLE handle = ::CreateFileW(
            temporary_.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            handle_ = handle;
        } else if (const DWORD error = ::GetLastError();
                   (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) ||
                   attempt == 100) {
            temporary_.clear();
            fail("erstellt", static_cast<int>(error));
        }
    }
    // A killed process leaves nothing behind: the file goes with the last handle until it is
    // complete. Where the file system cannot do this, a kill leaves a hidden file.
    setDeleteOnClose(handle_, true);
    buffer_.reserve(kBufferSize + 1024);
}

TextFileWriter::~TextFileWriter() {
    discard();
}

void TextFileWriter::discard() noexcept {
    if (handle_ != nullptr) {
        ::CloseHandle(handle_);
        handle_ = nullptr;
    }
    if (!temporary_.empty()) {
        ::DeleteFileW(temporary_.c_str());  // gone already unless the mark was taken back
        temporary_.clear();
    }
}

void TextFileWriter::finish() {
    if (finished_) {
        return;
    }
    flush();
    if (!::FlushFileBuffers(handle_)) {
        fail("geschrieben", static_cast<int>(::GetLastError()));
    }
    finished_ = true;
}

void TextFileWriter::replace() {
    finish();
    // The file shows under its name as any other file would, not hidden.
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!::SetFileInformationByHandle(handle_, FileBasicInfo, &basic, sizeof basic) ||
        !setDeleteOnClose(handle_, false)) {
        fail("gespeichert", static_cast<int>(::GetLastError()));
    }
    ::CloseHandle(handle_);
    handle_ = nullptr;
    const std::wstring target = win32::widen(target_);
    // An earlier file that a browser or the preview holds open (and lets be replaced) cannot be
    // moved over; ReplaceFileW moves it aside first.
    if (!::MoveFileExW(temporary_.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DWORD error = ::GetLastError();
        // The earlier file goes under a hidden name of ours, removed as soon as its reader lets
        // go of it.
        const std::wstring earlier = temporary_ + L".earlier";
        if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
            if (::ReplaceFileW(target.c_str(), temporary_.c_str(), earlier.c_str(),
                               REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS,
                               nullptr, nullptr)) {
                error = ERROR_SUCCESS;
            } else {
                error = ::GetLastError();
            }
            ::DeleteFileW(earlier.c_str());
        }
        if (error != ERROR_SUCCESS) {
            fail("gespeichert", static_cast<int>(error));
        }
    }
    temporary_.clear();
}

void TextFileWriter::flush() {
    if (handle_ == nullptr || finished_) {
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
    fail(participle, win32::systemMessage(static_cast<DWORD>(error)));
}

void TextFileWriter::fail(const char* participle, const std::string& reason) const {
    throw fileError(path_, participle, reason);
}

}  // namespace tramkel
