#include <objbase.h>
#include <shellapi.h>

#include <string>

#include "platform/system.h"
#include "platform/win32.h"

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

}  // namespace tramkel
