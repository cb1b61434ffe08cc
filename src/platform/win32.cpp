/*
 * Converts text between UTF-8 and UTF-16 by calling the Windows conversion twice, first to measure
 * and then to fill a string of that size; system error texts leave through the same conversion.
 */
#include "platform/win32.h"

#include <climits>

namespace tramkel::win32 {

std::wstring widen(std::string_view utf8) {
    std::wstring wide;
    // The API treats a length of zero as an error, so empty text never reaches it.
    if (utf8.empty()) {
        return wide;
    }
    // Paths and lines; never near the API's int limit.
    const int size = static_cast<int>(utf8.size());
    // Given an explicit length, the call counts no terminating null: the two bytes of "ä" give
    // size 1.
    wide.resize(
        static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)));
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(),
                          static_cast<int>(wide.size()));
    return wide;
}

std::string narrow(std::wstring_view utf16) {
    std::string utf8;
    if (utf16.empty()) {
        return utf8;
    }
    const int size = static_cast<int>(utf16.size());
    // CP_UTF8 requires both trailing arguments, default character and its flag, to be null.
    utf8.resize(static_cast<std::size_t>(
        ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr)));
    ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, utf8.data(),
                          static_cast<int>(utf8.size()), nullptr, nullptr);
    return utf8;
}

std::string systemMessage(DWORD error) {
    wchar_t* buffer = nullptr;
    // The system allocates the buffer and stores its address through the cast pointer;
    // placeholders such as %1 stay unexpanded, as no arguments are passed.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0 || buffer == nullptr) {
        return "Systemfehler " + std::to_string(error);
    }
    std::wstring_view text(buffer, length);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
        text.remove_suffix(1);
    }
    // The view points into the system's buffer, so the copy must precede LocalFree.
    std::string message = narrow(text);
    ::LocalFree(buffer);
    return message;
}

}  // namespace tramkel::win32
