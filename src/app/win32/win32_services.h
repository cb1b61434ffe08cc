#pragma once

#include <optional>
#include <string>

#include "app/window_logic.h"
#include "platform/win32.h"

namespace tramkel::window::win32 {

/// Everything the Win32 window asks of the desktop: its two dialogs besides the run's boxes,
/// opener and preview. Texts are UTF-8. Tests answer in the desktop's place, so that no modal
/// box ever blocks them.
class Win32Services : public WindowDesktop {
  public:
    /// The full paths of the existing files the user chose (one or several), or nothing on
    /// Cancel.
    virtual std::optional<std::vector<std::string>> chooseFiles(
        HWND owner, const FileDialogSettings& settings) = 0;
    /// The path of the folder the user chose (no trailing backslash except for a drive's
    /// root), or nothing on Cancel.
    virtual std::optional<std::string> chooseFolder(HWND owner, const std::string& start) = 0;
};

/// The real desktop: the common dialogs, MessageBoxW, the shell's opener and the preview.
/// Boxes are owned by the window set with `setOwner`.
class DesktopServices final : public Win32Services {
  public:
    void setOwner(HWND owner) { owner_ = owner; }

    std::optional<std::vector<std::string>> chooseFiles(
        HWND owner, const FileDialogSettings& settings) override;
    std::optional<std::string> chooseFolder(HWND owner, const std::string& start) override;
    void showInformation(const std::string& caption, const std::string& text) override;
    void showError(const std::string& caption, const std::string& text) override;
    void openPage(const std::string& target, const std::string& directory) override;
    std::unique_ptr<PreviewServer> startPreview() override;

  private:
    HWND owner_ = nullptr;
};

/// The filter string of GetOpenFileNameW for name filters such as "GPX-Dateien (*.gpx)":
/// each shown text, then its patterns from the parentheses (blanks between them become
/// semicolons), each ended by a null character.
std::wstring openFileFilter(const std::vector<std::string>& nameFilters);

/// The full paths in what GetOpenFileNameW leaves in its buffer with OFN_ALLOWMULTISELECT and
/// OFN_EXPLORER: one full path, or the folder and then each file's name, each ended by a null
/// character, the last by two.
std::vector<std::string> chosenFiles(const wchar_t* buffer);

/// `path` shortened with an ellipsis in its middle to at most `limit` characters, as the
/// folder dialog's status line shows it.
std::wstring compactPath(const std::wstring& path, std::size_t limit);

}  // namespace tramkel::window::win32
