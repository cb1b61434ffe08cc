#pragma once

// Helpers shared by the Windows side of the platform layer. Windows only.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <string_view>

namespace tramkel::win32 {

/// UTF-8 to UTF-16, for the wide Windows API. Invalid sequences become U+FFFD.
std::wstring widen(std::string_view utf8);

/// UTF-16 to UTF-8. Unpaired surrogates become U+FFFD.
std::string narrow(std::wstring_view utf16);

/// The system's text for an error code, in UTF-8, without the line break it ends with.
std::string systemMessage(DWORD error);

/// Owns a file handle and closes it on every path.
class UniqueHandle {
  public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }
    HANDLE release() {
        HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle;
    }
    void reset(HANDLE handle = INVALID_HANDLE_VALUE) {
        if (valid()) {
            ::CloseHandle(handle_);
        }
        handle_ = handle;
    }

  private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

/// The arguments of the ShellExecuteW call that opens a file with its default program.
struct ShellOpenRequest {
    std::wstring operation;
    std::wstring file;
    std::wstring parameters;
    std::wstring directory;
    int showCommand = SW_SHOWDEFAULT;
};

ShellOpenRequest shellOpenRequest(const std::string& target, const std::string& directory);

/// The folder part of a program path: everything up to and including its last "\" or ":".
std::wstring folderOf(std::wstring_view programPath);

/// The longest output path Windows accepts without the long-path prefix, in UTF-16 units.
inline constexpr std::size_t kMaxPathLength = MAX_PATH - 1;

}  // namespace tramkel::win32
