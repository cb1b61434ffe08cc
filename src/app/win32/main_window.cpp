#include "app/win32/main_window.h"

#include <commctrl.h>
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "platform/error.h"
#include "platform/system.h"

namespace tramkel::window::win32 {

using tramkel::win32::narrow;
using tramkel::win32::widen;

namespace {

constexpr wchar_t kWindowClass[] = L"TfrmMain";
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// The design's 476 x 229, grown by one row for the single-file box under the file names; the
// bottom row keeps its distance to the window's lower edge.
constexpr int kRow = 27;
constexpr int kClientWidth = 476;
constexpr int kClientHeight = 229 + kRow;
constexpr int kFieldButtonWidth = 18;
constexpr int kDesignDpi = 96;

enum class Kind { Label, Radio, Field, Check, Button };

struct Placement {
    int id;
    Kind kind;
    int left, top, width, height;
};

// In tab order: the order of creation is the order Tab walks through the window.
constexpr std::array kPlacements{
    Placement{control::lblSprache, Kind::Label, 8, 8, 43, 13},
    Placement{control::rbxSpracheDe, Kind::Radio, 80, 7, 65, 17},
    Placement{control::rbxSpracheEn, Kind::Radio, 160, 7, 65, 17},
    Placement{control::lblTitel, Kind::Label, 8, 33, 52, 13},
    Placement{control::edtTitel, Kind::Field, 80, 30, 161, 21},
    Placement{control::lblEbene, Kind::Label, 8, 60, 58, 13},
    Placement{control::edtEbene, Kind::Field, 80, 57, 161, 21},
    Placement{control::lblGPX, Kind::Label, 8, 87, 52, 13},
    Placement{control::edtGPX, Kind::Field, 80, 84, 385, 21},
    Placement{control::lblDir, Kind::Label, 8, 114, 57, 13},
    Placement{control::edtDir, Kind::Field, 80, 111, 385, 21},
    Placement{control::lblHTML, Kind::Label, 8, 141, 59, 13},
    Placement{control::edtHTML, Kind::Field, 80, 138, 161, 21},
    Placement{control::lblPOI, Kind::Label, 8, 168, 51, 13},
    Placement{control::edtPOI, Kind::Field, 80, 165, 161, 21},
    Placement{control::cbxEineDatei, Kind::Check, 80, 165 + kRow, 161, 17},
    // The second option shares the single-file box's row, right of it.
    Placement{control::cbxAusfuehrlich, Kind::Check, 250, 165 + kRow, 161, 17},
    Placement{control::lblCopyright, Kind::Label, 8, 207 + kRow, 78, 13},
    Placement{control::btnDo, Kind::Button, 390, 196 + kRow, 75, 25},
};

std::optional<KeyFilter> keyFilterOf(int id) {
    switch (id) {
        case control::edtTitel:
            return KeyFilter::PageTitle;
        case control::edtEbene:
            return KeyFilter::LayerTitle;
        case control::edtHTML:
        case control::edtPOI:
            return KeyFilter::FileName;
        default:
            return std::nullopt;
    }
}

// Windows 10's per-monitor functions, looked up so that the program still starts where they
// are missing (there: the system's one DPI).
unsigned windowDpi(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow =
        reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void*>(
            ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow != nullptr) {
        if (const UINT dpi = getDpiForWindow(window); dpi != 0) {
            return dpi;
        }
    }
    const HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<unsigned>(dpi) : kDesignDpi;
}

void adjustWindowRect(RECT& rect, unsigned dpi) {
    using AdjustForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = reinterpret_cast<AdjustForDpiFunction>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    if (adjustForDpi != nullptr) {
        adjustForDpi(&rect, kWindowStyle, FALSE, 0, dpi);
    } else {
        ::AdjustWindowRectEx(&rect, kWindowStyle, FALSE, 0);
    }
}

void registerWindowClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    if (::GetClassInfoExW(instance, kWindowClass, &windowClass)) {
        return;
    }
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hIconSm = static_cast<HICON>(
        ::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                     ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    if (!::RegisterClassExW(&windowClass)) {
        throw Error("Das Fenster kann nicht angelegt werden: " +
                    tramkel::win32::systemMessage(::GetLastError()));
    }
}

void setText(HWND window, const char* utf8) {
    ::SetWindowTextW(window, widen(utf8).c_str());
}

std::string knownFolder(const KNOWNFOLDERID& id) {
    PWSTR path = nullptr;
    std::string folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path))) {
        folder = narrow(path);
    }
    ::CoTaskMemFree(path);
    return folder;
}

}  // namespace

std::string windowText(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), length + 1)));
    return narrow(text);
}

OutputFolderCandidates outputFolderCandidates() {
    const std::string program = programFolder();
    return {program, knownFolder(FOLDERID_Documents), knownFolder(FOLDERID_Profile),
            isInstalledProgramFolder(program)};
}

TfrmMain::TfrmMain(Win32Services& services) : services_(services), runs_(services) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    registerWindowClass(instance, windowProc);
    // WS_EX_ACCEPTFILES: a GPX file dropped on the window, or on any field, fills the GPX field.
    frmMain_ = ::CreateWindowExW(WS_EX_ACCEPTFILES, kWindowClass, widen(kApplicationTitle).c_str(),
                                 kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT, kClientWidth,
                                 kClientHeight, nullptr, nullptr, instance, this);
    if (frmMain_ == nullptr) {
        throw Error("Das Fenster kann nicht angelegt werden: " +
                    tramkel::win32::systemMessage(::GetLastError()));
    }
    dpi_ = windowDpi(frmMain_);
    try {
        createControls();
        layout();
    } catch (...) {
        ::DestroyWindow(frmMain_);  // no destructor runs for a constructor that throws
        throw;
    }
    runHandler(services_, [this] { FormCreate(); });
}

TfrmMain::~TfrmMain() {
    if (frmMain_ != nullptr) {
        ::DestroyWindow(frmMain_);
    }
}

void TfrmMain::createControls() {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    for (const Placement& place : kPlacements) {
        const wchar_t* windowClass = WC_STATICW;
        DWORD style = WS_CHILD | WS_VISIBLE;
        DWORD extended = 0;
        switch (place.kind) {
            case Kind::Label:
                // No accelerators on labels: "&" is a character there.
                style |= SS_LEFT | SS_NOPREFIX;
                break;
            case Kind::Radio:
                windowClass = WC_BUTTONW;
                style |= BS_AUTORADIOBUTTON |
                         (place.id == control::rbxSpracheDe ? WS_GROUP | WS_TABSTOP : 0);
                break;
            case Kind::Field:
                windowClass = WC_EDITW;
                style |=
                    ES_AUTOHSCROLL | WS_TABSTOP | (place.id == control::edtTitel ? WS_GROUP : 0);
                extended = WS_EX_CLIENTEDGE;
                break;
            case Kind::Check:
                windowClass = WC_BUTTONW;
                style |= BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP;
                break;
            case Kind::Button:
                windowClass = WC_BUTTONW;
                style |= BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP;
                break;
        }
        HWND created = ::CreateWindowExW(extended, windowClass, L"", style, 0, 0, 0, 0, frmMain_,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(place.id)),
                                         instance, nullptr);
        if (created == nullptr) {
            throw Error("Das Fenster kann nicht angelegt werden: " +
                        tramkel::win32::systemMessage(::GetLastError()));
        }
        HWND* member = nullptr;
        switch (place.id) {
            case control::edtDir:
                member = &edtDir;
                break;
            case control::edtGPX:
                member = &edtGPX;
                break;
            case control::lblGPX:
                member = &lblGPX;
                break;
            case control::lblDir:
                member = &lblDir;
                break;
            case control::lblHTML:
                member = &lblHTML;
                break;
            case control::lblPOI:
                member = &lblPOI;
                break;
            case control::edtHTML:
                member = &edtHTML;
                break;
            case control::edtPOI:
                member = &edtPOI;
                break;
            case control::btnDo:
                member = &btnDo;
                break;
            case control::lblTitel:
                member = &lblTitel;
                break;
            case control::lblEbene:
                member = &lblEbene;
                break;
            case control::edtTitel:
                member = &edtTitel;
                break;
            case control::edtEbene:
                member = &edtEbene;
                break;
            case control::lblCopyright:
                member = &lblCopyright;
                break;
            case control::rbxSpracheDe:
                member = &rbxSpracheDe;
                break;
            case control::lblSprache:
                member = &lblSprache;
                break;
            case control::rbxSpracheEn:
                member = &rbxSpracheEn;
                break;
            case control::cbxEineDatei:
                member = &cbxEineDatei;
                break;
            case control::cbxAusfuehrlich:
                member = &cbxAusfuehrlich;
                break;
            default:
                break;
        }
        *member = created;
        if (place.kind == Kind::Field) {
            ::SetWindowSubclass(created, fieldProc, static_cast<UINT_PTR>(place.id),
                                reinterpret_cast<DWORD_PTR>(this));
        }
    }
    // The directory field's button shows the shell's folder icon where the system has one (wine
    // has none: an ellipsis there, as on the GPX field's button).
    SHSTOCKICONINFO folder{};
    folder.cbSize = sizeof folder;
    if (SUCCEEDED(::SHGetStockIconInfo(SIID_FOLDER, SHGSI_ICON | SHGSI_SMALLICON, &folder))) {
        folderIcon_.reset(folder.hIcon);
    }
    // The fields' buttons sit inside their fields' borders, just above the fields in the
    // window's order of children, so the fields never paint over them. They are no tab stops.
    for (const auto& [field, id, button] :
         {std::tuple{edtGPX, control::btnGPX, &btnGPX}, {edtDir, control::btnDir, &btnDir}}) {
        const bool icon = id == control::btnDir && folderIcon_;
        *button = ::CreateWindowExW(
            0, WC_BUTTONW, L"…", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | (icon ? BS_ICON : 0), 0, 0,
            0, 0, frmMain_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        if (icon) {
            ::SendMessageW(*button, BM_SETIMAGE, IMAGE_ICON,
                           reinterpret_cast<LPARAM>(folderIcon_.get()));
        }
        ::SetWindowPos(*button, ::GetWindow(field, GW_HWNDPREV), 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ::SetWindowLongPtrW(field, GWL_STYLE,
                            ::GetWindowLongPtrW(field, GWL_STYLE) | WS_CLIPSIBLINGS);
    }

    ::SendMessageW(rbxSpracheDe, BM_SETCHECK, BST_CHECKED, 0);
    setText(rbxSpracheDe, WindowDefaults::germanButton);
    setText(rbxSpracheEn, WindowDefaults::englishButton);
    setText(lblCopyright, WindowDefaults::copyright);
    setText(edtTitel, WindowDefaults::pageTitle);
    setText(edtEbene, WindowDefaults::layerTitle);
    setText(edtHTML, WindowDefaults::htmlName);
    setText(edtPOI, WindowDefaults::poiName);
    applyTexts();
    ::EnableWindow(btnDo, FALSE);
}

int TfrmMain::scaled(int designPixels) const {
    return ::MulDiv(designPixels, static_cast<int>(dpi_), kDesignDpi);
}

// Everything is placed in the design's pixels times the window's DPI; labels keep their
// design width as a minimum and grow with their text, so no caption is ever clipped.
void TfrmMain::layout() {
    font_.reset(::CreateFontW(-scaled(11), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              DEFAULT_PITCH | FF_SWISS, L"Tahoma"));
    const HDC context = ::GetDC(frmMain_);
    const HGDIOBJ previous = ::SelectObject(context, font_.get());
    for (const Placement& place : kPlacements) {
        HWND control = ::GetDlgItem(frmMain_, place.id);
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        int width = scaled(place.width);
        if (place.kind == Kind::Label) {
            const std::wstring text = widen(windowText(control));
            SIZE extent{};
            ::GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &extent);
            width = std::max(width, static_cast<int>(extent.cx));
        }
        ::SetWindowPos(control, nullptr, scaled(place.left), scaled(place.top), width,
                       scaled(place.height), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::SelectObject(context, previous);
    ::ReleaseDC(frmMain_, context);

    for (const auto& [field, button] : {std::pair{edtGPX, btnGPX}, {edtDir, btnDir}}) {
        RECT outside{};
        RECT inside{};
        ::GetWindowRect(field, &outside);
        ::MapWindowPoints(nullptr, frmMain_, reinterpret_cast<POINT*>(&outside), 2);
        ::GetClientRect(field, &inside);
        const int border = (outside.bottom - outside.top - inside.bottom) / 2;
        const int width = scaled(kFieldButtonWidth);
        ::SetWindowPos(button, nullptr, outside.right - border - width, outside.top + border, width,
                       inside.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
        ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        ::SendMessageW(field, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, width));
    }

    RECT frame{0, 0, scaled(kClientWidth), scaled(kClientHeight)};
    adjustWindowRect(frame, dpi_);
    ::SetWindowPos(frmMain_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    ::InvalidateRect(frmMain_, nullptr, TRUE);
}

void TfrmMain::applyTexts() {
    const WindowTexts& texts = windowTexts(interfaceLanguage());
    setText(lblSprache, texts.sprache);
    setText(lblTitel, texts.titel);
    setText(lblEbene, texts.ebene);
    setText(lblGPX, texts.gpx);
    setText(lblDir, texts.dir);
    setText(lblHTML, texts.html);
    setText(lblPOI, texts.poi);
    setText(btnDo, texts.create);
    setText(cbxEineDatei, texts.singleFile);
    setText(cbxAusfuehrlich, texts.detailed);
}

void TfrmMain::show(int showCommand) {
    RECT area{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT frame{};
    ::GetWindowRect(frmMain_, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    ::SetWindowPos(frmMain_, nullptr, area.left + (area.right - area.left - width) / 2,
                   area.top + (area.bottom - area.top - height) / 2, 0, 0,
                   SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    ::ShowWindow(frmMain_, showCommand);
    ::UpdateWindow(frmMain_);
    ::SetFocus(rbxSpracheDe);  // the first in tab order has the focus when the window opens
}

bool TfrmMain::takeDialogMessage(MSG& message) {
    return ::IsDialogMessageW(frmMain_, &message) != FALSE;
}

void TfrmMain::FormCreate() {
    setText(edtDir, defaultOutputFolder(outputFolderCandidates(), canCreateFilesIn).c_str());
}

void TfrmMain::openGpxFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> fullPaths;
    for (const std::string& path : paths) {
        const std::wstring given = widen(path);
        const DWORD length = ::GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
        std::wstring full(length, L'\0');
        if (length == 0 ||
            ::GetFullPathNameW(given.c_str(), length, full.data(), nullptr) >= length) {
            full = given;
        } else {
            full.resize(std::wcslen(full.c_str()));
        }
        fullPaths.push_back(narrow(full));
    }
    setText(edtGPX, gpxFieldText(fullPaths).c_str());
}

// Files are the GPX field's to take; a folder among them changes nothing.
void TfrmMain::takeDroppedFiles(HDROP drop) {
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    std::vector<std::string> files;
    for (UINT i = 0; i < count; ++i) {
        std::wstring path(::DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(::DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return;
        }
        files.push_back(narrow(path));
    }
    if (!files.empty()) {
        openGpxFiles(files);
    }
}

void TfrmMain::edtChange() {
    try {
        ::EnableWindow(btnDo, createEnabled(fields()));
    } catch (...) {
        ::EnableWindow(btnDo, FALSE);
    }
}

void TfrmMain::btnDoClick() {
    if (!::IsWindowEnabled(btnDo)) {
        return;
    }
    runs_.create(fields(), userDecimalSeparator());
}

void TfrmMain::cbxEineDateiClick() {
    ::EnableWindow(edtPOI,
                   poiNameUsed(::SendMessageW(cbxEineDatei, BM_GETCHECK, 0, 0) == BST_CHECKED));
    edtChange();
}

void TfrmMain::rbxSpracheClick() {
    applyTexts();
    layout();
}

void TfrmMain::gpxButtonPressed() {
    ::SetFocus(edtGPX);
    if (const auto chosen = services_.chooseFiles(
            frmMain_, gpxDialogSettings(interfaceLanguage(), windowText(edtGPX)))) {
        setText(edtGPX, gpxFieldText(*chosen).c_str());
    }
}

void TfrmMain::dirButtonPressed() {
    ::SetFocus(edtDir);
    if (const auto chosen = services_.chooseFolder(frmMain_, windowText(edtDir))) {
        setText(edtDir, chosen->c_str());
    }
}

// The two buttons share the window as their parent and its group, so Windows keeps exactly
// one selected.
InterfaceLanguage TfrmMain::interfaceLanguage() const {
    return ::SendMessageW(rbxSpracheEn, BM_GETCHECK, 0, 0) == BST_CHECKED
               ? InterfaceLanguage::English
               : InterfaceLanguage::German;
}

WindowFields TfrmMain::fields() const {
    const auto checked = [](HWND box) {
        return ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    };
    return {windowText(edtGPX),   windowText(edtDir),    windowText(edtTitel),
            windowText(edtEbene), windowText(edtHTML),   windowText(edtPOI),
            interfaceLanguage(),  checked(cbxEineDatei), checked(cbxAusfuehrlich)};
}

LRESULT CALLBACK TfrmMain::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* self = static_cast<TfrmMain*>(creation->lpCreateParams);
        self->frmMain_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TfrmMain*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    return self->onMessage(message, wParam, lParam);
}

LRESULT TfrmMain::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DROPFILES: {
            const auto drop = reinterpret_cast<HDROP>(wParam);
            runHandler(services_, [&] { takeDroppedFiles(drop); });
            ::DragFinish(drop);
            return 0;
        }
        case WM_COMMAND:
            onCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_ACTIVATE:
            // A message box or dialog takes the focus; it comes back to the control that had it.
            if (LOWORD(wParam) == WA_INACTIVE) {
                if (HWND focus = ::GetFocus(); focus != nullptr && ::IsChild(frmMain_, focus)) {
                    focused_ = focus;
                }
            } else if (focused_ != nullptr && ::IsWindow(focused_)) {
                ::SetFocus(focused_);
                return 0;
            }
            break;
        case 0x02E0: {  // WM_DPICHANGED: the window moved to a screen of another density
            dpi_ = HIWORD(wParam);
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            ::SetWindowPos(frmMain_, nullptr, suggested->left, suggested->top, 0, 0,
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
            runHandler(services_, [this] { layout(); });
            return 0;
        }
        case WM_DESTROY:
            ::SetWindowLongPtrW(frmMain_, GWLP_USERDATA, 0);
            frmMain_ = nullptr;
            if (quitWhenClosed_) {
                ::PostQuitMessage(0);
            }
            return 0;
        default:
            break;
    }
    return ::DefWindowProcW(frmMain_, message, wParam, lParam);
}

void TfrmMain::onCommand(int id, int notification) {
    switch (id) {
        case control::edtTitel:
        case control::edtEbene:
        case control::edtGPX:
        case control::edtDir:
        case control::edtHTML:
        case control::edtPOI:
            if (notification == EN_CHANGE) {
                runHandler(services_, [this] { edtChange(); });
            }
            break;
        case control::rbxSpracheDe:
        case control::rbxSpracheEn:
            // A button that becomes selected, by mouse or by arrow key, switches the language; a
            // click on the selected one changes nothing.
            if (notification == BN_CLICKED) {
                runHandler(services_, [this] { rbxSpracheClick(); });
            }
            break;
        case control::cbxEineDatei:
            if (notification == BN_CLICKED) {
                runHandler(services_, [this] { cbxEineDateiClick(); });
            }
            break;
        case control::btnDo:
            if (notification == BN_CLICKED) {
                runHandler(services_, [this] { btnDoClick(); });
            }
            break;
        case control::btnGPX:
            if (notification == BN_CLICKED) {
                runHandler(services_, [this] { gpxButtonPressed(); });
            }
            break;
        case control::btnDir:
            if (notification == BN_CLICKED) {
                runHandler(services_, [this] { dirButtonPressed(); });
            }
            break;
        default:
            break;
    }
}

LRESULT CALLBACK TfrmMain::fieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR self) {
    return reinterpret_cast<TfrmMain*>(self)->onFieldMessage(field, static_cast<int>(id), message,
                                                             wParam, lParam);
}

LRESULT TfrmMain::onFieldMessage(HWND field, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CHAR:
            // A dropped character leaves text, caret and selection as they were.
            if (const auto filter = keyFilterOf(id);
                filter && !keepsTypedCharacter(*filter, static_cast<char32_t>(wParam))) {
                return 0;
            }
            break;
        case WM_NCDESTROY:
            ::RemoveWindowSubclass(field, fieldProc, static_cast<UINT_PTR>(id));
            break;
        default:
            break;
    }
    return ::DefSubclassProc(field, message, wParam, lParam);
}

}  // namespace tramkel::window::win32
