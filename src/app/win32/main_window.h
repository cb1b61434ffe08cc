#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "app/win32/win32_services.h"
#include "app/window_logic.h"
#include "platform/win32.h"

#include <shellapi.h>

namespace tramkel::window::win32 {

/// The controls' identifiers, named as the controls are.
namespace control {
enum : int {
    edtDir = 101,
    edtGPX,
    lblGPX,
    lblDir,
    lblHTML,
    lblPOI,
    edtHTML,
    edtPOI,
    btnDo,
    lblTitel,
    lblEbene,
    edtTitel,
    edtEbene,
    lblCopyright,
    rbxSpracheDe,
    lblSprache,
    rbxSpracheEn,
    cbxEineDatei,
    cbxAusfuehrlich,
    /// The buttons inside the GPX and the directory field.
    btnGPX,
    btnDir,
};
}  // namespace control

/// tramkel's one window, drawn by Windows' own controls. Every handler reads what it needs from
/// the controls at the moment of use; the window keeps no other state than its runs' preview.
class TfrmMain {
  public:
    explicit TfrmMain(Win32Services& services);
    ~TfrmMain();
    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;

    HWND handle() const { return frmMain_; }
    /// Shows the window, centred on the screen, with the focus on the first control.
    void show(int showCommand);
    /// Ends the message loop when the window closes (the program's window does; a test's not).
    void quitWhenClosed() { quitWhenClosed_ = true; }
    /// Lets the window take keyboard navigation (Tab, arrow keys, Alt+E) from `message`; true
    /// when it has been handled and must not be dispatched.
    bool takeDialogMessage(MSG& message);

    // The controls, in the order of their identifiers.
    HWND edtDir = nullptr;
    HWND edtGPX = nullptr;
    HWND lblGPX = nullptr;
    HWND lblDir = nullptr;
    HWND lblHTML = nullptr;
    HWND lblPOI = nullptr;
    HWND edtHTML = nullptr;
    HWND edtPOI = nullptr;
    HWND btnDo = nullptr;
    HWND lblTitel = nullptr;
    HWND lblEbene = nullptr;
    HWND edtTitel = nullptr;
    HWND edtEbene = nullptr;
    HWND lblCopyright = nullptr;
    HWND rbxSpracheDe = nullptr;
    HWND lblSprache = nullptr;
    HWND rbxSpracheEn = nullptr;
    HWND cbxEineDatei = nullptr;
    HWND cbxAusfuehrlich = nullptr;
    HWND btnGPX = nullptr;
    HWND btnDir = nullptr;

    // The event handlers; Windows reaches them only through runHandler.
    void edtChange();
    void FormCreate();
    void btnDoClick();
    void rbxSpracheClick();
    /// Enables the POI file's name field only where a POI file is written, then asks the rule
    /// of btnDo again.
    void cbxEineDateiClick();
    /// Puts `paths`, made absolute, into the GPX field: the files named on the command line.
    void openGpxFiles(const std::vector<std::string>& paths);
    /// A drop of files on the window: the files go into the GPX field, unless a folder is
    /// among them.
    void takeDroppedFiles(HDROP drop);

    /// The window's dots per inch, which its design's pixels are scaled by.
    unsigned dpi() const { return dpi_; }

    /// What the controls hold now, as a click on Create would take it.
    WindowFields fields() const;

  private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK fieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR self);
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onFieldMessage(HWND field, int id, UINT message, WPARAM wParam, LPARAM lParam);
    void onCommand(int id, int notification);
    void createControls();
    void layout();
    void applyTexts();
    void gpxButtonPressed();
    void dirButtonPressed();
    InterfaceLanguage interfaceLanguage() const;
    int scaled(int designPixels) const;

    Win32Services& services_;
    WindowRuns runs_;
    HWND frmMain_ = nullptr;
    HWND focused_ = nullptr;
    unsigned dpi_ = 96;
    bool quitWhenClosed_ = false;
    struct FontDeleter {
        void operator()(HFONT font) const { ::DeleteObject(font); }
    };
    std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter> font_;
    struct IconDeleter {
        void operator()(HICON icon) const { ::DestroyIcon(icon); }
    };
    std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter> folderIcon_;
};

/// The window text of any control, in UTF-8.
std::string windowText(HWND window);

/// The candidates for the output folder: the program's, the user's Documents and profile
/// folders.
OutputFolderCandidates outputFolderCandidates();

}  // namespace tramkel::window::win32
