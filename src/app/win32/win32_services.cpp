#include "app/win32/win32_services.h"

#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <vector>

#include "platform/system.h"

namespace tramkel::window::win32 {

using tramkel::win32::narrow;
using tramkel::win32::widen;

namespace {

/// Frees a shell item list on every path.
struct ItemIdList {
    PIDLIST_ABSOLUTE items = nullptr;
    ~ItemIdList() { ::CoTaskMemFree(items); }
};

struct FolderDialogState {
    std::wstring start;
};

int CALLBACK folderDialogEvent(HWND dialog, UINT event, LPARAM argument, LPARAM data) {
    const auto* state = reinterpret_cast<const FolderDialogState*>(data);
    switch (event) {
        case BFFM_INITIALIZED:
            if (!state->start.empty()) {
                ::SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE,
                               reinterpret_cast<LPARAM>(state->start.c_str()));
            }
            break;
        case BFFM_SELCHANGED: {
            std::wstring path(MAX_PATH, L'\0');
            if (::SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(argument),
                                       path.data())) {
                path.resize(std::wcslen(path.c_str()));
            } else {
                path.clear();
            }
            const std::wstring shown = compactPath(path, 40);
            ::SendMessageW(dialog, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(shown.c_str()));
            break;
        }
        default:
            break;
    }
    return 0;
}

}  // namespace

std::wstring openFileFilter(const std::vector<std::string>& nameFilters) {
    std::wstring filter;
    for (const std::string& entry : nameFilters) {
        const std::wstring shown = widen(entry);
        const std::size_t open = shown.rfind(L'(');
        const std::size_t close = shown.rfind(L')');
        std::wstring pattern =
            open != std::wstring::npos && close != std::wstring::npos && close > open
                ? shown.substr(open + 1, close - open - 1)
                : L"*.*";
        // Qt's filters part their patterns with blanks, Windows' with semicolons.
        std::replace(pattern.begin(), pattern.end(), L' ', L';');
        filter += shown;
        filter += L'\0';
        filter += pattern;
        filter += L'\0';
    }
    filter += L'\0';
    return filter;
}

std::wstring compactPath(const std::wstring& path, std::size_t limit) {
    if (path.size() <= limit) {
        return path;
    }
    // PathCompactPathExW keeps the last part whole and cuts in front of it, as the status
    // lines of Windows' own dialogs do.
    std::wstring shortened(limit + 1, L'\0');
    if (::PathCompactPathExW(shortened.data(), path.c_str(), static_cast<UINT>(limit + 1), 0)) {
        shortened.resize(std::wcslen(shortened.c_str()));
        return shortened;
    }
    return L"..." + path.substr(path.size() - (limit - 3));
}

std::vector<std::string> chosenFiles(const wchar_t* buffer) {
    const std::wstring first(buffer);
    std::vector<std::string> files;
    const wchar_t* name = buffer + first.size() + 1;
    if (*name == L'\0') {
        files.push_back(narrow(first));
        return files;
    }
    // A folder's root ("C:\\") ends with its separator already.
    const std::wstring folder = !first.empty() && first.back() == L'\\' ? first : first + L'\\';
    for (; *name != L'\0'; name += std::wcslen(name) + 1) {
        files.push_back(narrow(folder + name));
    }
    return files;
}

std::optional<std::vector<std::string>> DesktopServices::chooseFiles(
    HWND owner, const FileDialogSettings& settings) {
    const std::wstring title = widen(settings.title);
    const std::wstring filter = openFileFilter(settings.nameFilters);
    const std::wstring extension = widen(settings.defaultSuffix);
    // Room for any path the system can hand back, the long ones included.
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring start = widen(settings.fileName);
    start.copy(file.data(), std::min(start.size(), file.size() - 1));

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = extension.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
                   OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
    if (!::GetOpenFileNameW(&dialog)) {
        return std::nullopt;
    }
    return chosenFiles(file.data());
}

// The classic browse-for-folder dialog rather than IFileOpenDialog in folder mode: it is the
// one with a status line under the tree, which shows the chosen path, and it selects the
// folder the field names when it opens instead of only starting in it.
std::optional<std::string> DesktopServices::chooseFolder(HWND owner, const std::string& start) {
    FolderDialogState state{widen(start)};
    while (state.start.size() > 3 && state.start.back() == L'\\') {
        state.start.pop_back();
    }
    BROWSEINFOW browse{};
    browse.hwndOwner = owner;
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    browse.lpfn = folderDialogEvent;
    browse.lParam = reinterpret_cast<LPARAM>(&state);
    ItemIdList chosen{::SHBrowseForFolderW(&browse)};
    if (chosen.items == nullptr) {
        return std::nullopt;
    }
    std::wstring path(32768, L'\0');
    if (!::SHGetPathFromIDListEx(chosen.items, path.data(), static_cast<DWORD>(path.size()),
                                 GPFIDL_DEFAULT)) {
        return std::nullopt;
    }
    path.resize(std::wcslen(path.c_str()));
    return narrow(path);
}

void DesktopServices::showInformation(const std::string& caption, const std::string& text) {
    ::MessageBoxW(owner_, widen(text).c_str(), widen(caption).c_str(), MB_OK | MB_ICONINFORMATION);
}

void DesktopServices::showError(const std::string& caption, const std::string& text) {
    ::MessageBoxW(owner_, widen(text).c_str(), widen(caption).c_str(), MB_OK | MB_ICONERROR);
}

void DesktopServices::openPage(const std::string& target, const std::string& directory) {
    openWithDesktop(target, directory);
}

std::unique_ptr<PreviewServer> DesktopServices::startPreview() {
    return std::make_unique<PreviewServer>();
}

}  // namespace tramkel::window::win32
