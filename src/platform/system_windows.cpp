// windows.h first (through win32.h): the other system headers build on it.
#include "platform/win32.h"

#include <knownfolders.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/system.h"

namespace tramkel {

namespace win32 {

ShellOpenRequest shellOpenRequest(const std::string& target, const std::string& directory) {
    return {L"open", widen(target), L"", widen(directory), SW_SHOW};
}

std::wstring folderOf(std::wstring_view programPath) {
    const std::size_t cut = programPath.find_last_of(L"\\:");
    return std::wstring(cut == std::wstring_view::npos ? std::wstring_view()
                                                       : programPath.substr(0, cut + 1));
}

}  // namespace win32

char userDecimalSeparator() {
    wchar_t separator[8] = {};
    const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
    // The number reader works on single ASCII characters; anything else cannot be told apart.
    if (length == 2 && separator[0] > L' ' && separator[0] < 0x7F) {
        return static_cast<char>(separator[0]);
    }
    return '.';
}

std::string programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return withTrailingSeparator(absolutePath("."));
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);  // truncated: a long-path installation
    }
    return win32::narrow(win32::folderOf(path));
}

bool canCreateFilesIn(const std::string& folder) {
    const DWORD attributes = ::GetFileAttributesW(win32::widen(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return false;
    }
    // A folder's read-only attribute says nothing about its ACLs (Program Files carries none
    // and still refuses ordinary users), so the answer comes from creating a file that
    // vanishes as it is closed.
    const std::wstring stem = win32::widen(withTrailingSeparator(folder)) + L"~tramkel-" +
                              std::to_wstring(::GetCurrentProcessId()) + L"-";
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::wstring probe = stem + std::to_wstring(attempt) + L".tmp";
        const win32::UniqueHandle file(::CreateFileW(
            probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        if (file.valid()) {
            return true;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS) {
            return false;
        }
    }
    return false;
}

namespace {

/// A known folder's path with a backslash at its end, or nothing where the system has none (the
/// 64-bit Program Files for a 32-bit program).
std::wstring knownFolder(const KNOWNFOLDERID& id) {
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)) && path[0] != 0) {
        folder = path;
        if (folder.back() != L'\\') {
            folder += L'\\';
        }
    }
    ::CoTaskMemFree(path);
    return folder;
}

/// `path` with its short (8.3) names spelled out, so that "C:\PROGRA~1\" is seen as what it
/// is; as given when that cannot be told.
std::wstring longForm(const std::wstring& path) {
    const DWORD length = ::GetLongPathNameW(path.c_str(), nullptr, 0);
    std::wstring full(length, L'\0');
    if (length == 0 || ::GetLongPathNameW(path.c_str(), full.data(), length) >= length) {
        return path;
    }
    full.resize(std::wcslen(full.c_str()));
    return full;
}

bool startsWithIgnoringCase(const std::wstring& text, const std::wstring& start) {
    return !start.empty() && text.size() >= start.size() &&
           ::CompareStringOrdinal(text.c_str(), static_cast<int>(start.size()), start.c_str(),
                                  static_cast<int>(start.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

bool isInstalledProgramFolder(const std::string& folder) {
    const std::wstring path = longForm(win32::widen(withTrailingSeparator(folder)));
    for (const KNOWNFOLDERID* programs :
         {&FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX86, &FOLDERID_ProgramFilesX64}) {
        if (startsWithIgnoringCase(path, longForm(knownFolder(*programs)))) {
            return true;
        }
    }
    // Installed elsewhere (setup's /D=): the installer leaves its uninstaller beside the
    // programs, and a copy unpacked by hand has none.
    const DWORD uninstaller = ::GetFileAttributesW((path + L"uninstall.exe").c_str());
    return uninstaller != INVALID_FILE_ATTRIBUTES && !(uninstaller & FILE_ATTRIBUTE_DIRECTORY);
}

void openWithDesktop(const std::string& target, const std::string& directory) {
    const win32::ShellOpenRequest request = win32::shellOpenRequest(target, directory);
    // Shell extensions that handle the request may be COM objects.
    const HRESULT com =
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    ::ShellExecuteW(nullptr, request.operation.c_str(), request.file.c_str(),
                    request.parameters.c_str(), request.directory.c_str(), request.showCommand);
    if (SUCCEEDED(com)) {
        ::CoUninitialize();
    }
}

std::vector<std::string> commandLineArguments(int, char**) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    if (wide == nullptr) {
        return arguments;
    }
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        arguments.push_back(win32::narrow(wide[i]));
    }
    ::LocalFree(wide);
    return arguments;
}

void printLine(std::FILE* stream, std::string_view utf8) {
    std::fflush(stream);
    const HANDLE handle = ::GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (::GetConsoleMode(handle, &mode)) {
        // A console shows UTF-16 as it is, whatever its code page.
        const std::wstring line = win32::widen(utf8) + L"\r\n";
        DWORD written = 0;
        ::WriteConsoleW(handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        return;
    }
    // Redirected: the same bytes as elsewhere.
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

void returnFreedMemory() noexcept {
    // The system's heap gives large blocks back when they are freed.
}

}  // namespace tramkel
