#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/error.h"
#include "platform/file_reader.h"
#include "platform/system.h"
#include "platform/win32.h"

namespace tramkel {
namespace {

[[noreturn]] void fail(const std::string& path, const char* participle, const std::string& reason) {
    throw fileError(path, participle, reason);
}

[[noreturn]] void fail(const std::string& path, const char* participle, DWORD error) {
    fail(path, participle, win32::systemMessage(error));
}

// ReadFile takes a DWORD count; stay well below it.
constexpr std::size_t kMaxReadSize = 1u << 30;

}  // namespace

std::uint64_t largestReadableFile() {
    std::uint64_t limit = std::numeric_limits<std::size_t>::max() / 4;
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    if (::GlobalMemoryStatusEx(&memory)) {
        limit = std::min({limit, memory.ullTotalPhys / 4, memory.ullTotalVirtual / 4});
    }
    return limit;
}

std::string readWholeFile(const std::string& path, std::uint64_t limit) {
    const std::wstring widePath = win32::widen(path);
    // Devices and pipes ("\\.\…", "NUL", "CON") are refused before they are opened: opening a
    // pipe connects to its server, and a device may never end.
    const DWORD length = ::GetFullPathNameW(widePath.c_str(), 0, nullptr, nullptr);
    std::wstring full(length, L'\0');
    full.resize(length > 0 ? ::GetFullPathNameW(widePath.c_str(), length, full.data(), nullptr)
                           : 0);
    if (full.starts_with(L"\\\\.\\")) {
        fail(path, "geöffnet", "Das ist keine gewöhnliche Datei, sondern ein Gerät oder eine Pipe");
    }
    const DWORD attributes = ::GetFileAttributesW(widePath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        fail(path, "geöffnet", "Das ist keine Datei, sondern ein Ordner");
    }
    // Read sharing only: nobody may write the file while it is read.
    const win32::UniqueHandle file(::CreateFileW(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                 nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                                                 nullptr));
    if (!file.valid()) {
        fail(path, "geöffnet", ::GetLastError());
    }
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        fail(path, "geöffnet", "Das ist keine gewöhnliche Datei, sondern ein Gerät oder eine Pipe");
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) {
        fail(path, "gelesen", ::GetLastError());
    }
    if (static_cast<std::uint64_t>(size.QuadPart) > limit) {
        throw fileTooLargeError(path, static_cast<std::uint64_t>(size.QuadPart));
    }

    std::string content;
    // One buffer of the file's size and one byte more, which finds the end in the same read.
    content.resize(static_cast<std::size_t>(size.QuadPart) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == content.size()) {
            if (used > limit) {
                throw fileTooLargeError(path, used);  // it grew while being read
            }
            content.resize(used * 2);
        }
        const DWORD wanted = static_cast<DWORD>(std::min(content.size() - used, kMaxReadSize));
        DWORD got = 0;
        if (!::ReadFile(file.get(), content.data() + used, wanted, &got, nullptr)) {
            fail(path, "gelesen", ::GetLastError());
        }
        if (got == 0) {
            break;
        }
        used += got;
    }
    content.resize(used);
    return content;
}

std::optional<SharedReadFile> SharedReadFile::open(const std::string& path) {
    // Every sharing, deleting included: ReplaceFileW can then move this version aside while it
    // is read.
    win32::UniqueHandle file(::CreateFileW(win32::widen(path).c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file.valid() || ::GetFileType(file.get()) != FILE_TYPE_DISK ||
        !::GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) {
        return std::nullopt;  // a folder is not opened without backup semantics
    }
    return SharedReadFile(reinterpret_cast<std::intptr_t>(file.release()),
                          static_cast<std::uint64_t>(size.QuadPart));
}

std::size_t SharedReadFile::readAt(std::uint64_t offset, char* buffer, std::size_t length) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), buffer,
                    static_cast<DWORD>(std::min(length, kMaxReadSize)), &got, &at)) {
        return 0;  // ERROR_HANDLE_EOF past the end
    }
    return got;
}

void SharedReadFile::close() noexcept {
    if (handle_ != kNoHandle) {
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
        handle_ = kNoHandle;
    }
}

}  // namespace tramkel
