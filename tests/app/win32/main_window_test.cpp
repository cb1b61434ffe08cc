#include "app/win32/main_window.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/system.h"
#include "support/temp_dir.h"
#include "support/window_cases.h"
#include "support/window_gpx.h"

namespace tramkel::window::win32 {
namespace {

namespace fs = std::filesystem;
using tramkel::win32::narrow;
using tramkel::win32::widen;

using tramkel::test::kBadLatitude;
using tramkel::test::kTwoWaypoints;

/// Stands in for the desktop: answers the dialogs as told and records every request in order.
class FakeServices final : public Win32Services {
  public:
    std::vector<std::string> calls;
    std::optional<std::vector<std::string>> fileAnswer;
    std::optional<std::string> folderAnswer;
    std::vector<FileDialogSettings> fileRequests;
    std::vector<std::string> folderRequests;
    std::vector<std::string> openedDirectories;

    std::optional<std::vector<std::string>> chooseFiles(
        HWND, const FileDialogSettings& settings) override {
        fileRequests.push_back(settings);
        return fileAnswer;
    }
    std::optional<std::string> chooseFolder(HWND, const std::string& start) override {
        folderRequests.push_back(start);
        return folderAnswer;
    }
    void showInformation(const std::string& caption, const std::string& text) override {
        calls.push_back("information " + caption + ": " + text);
    }
    void showError(const std::string& caption, const std::string& text) override {
        calls.push_back("error " + caption + ": " + text);
    }
    void openPage(const std::string& target, const std::string& directory) override {
        calls.push_back("open " + target);
        openedDirectories.push_back(directory);
    }
    std::unique_ptr<PreviewServer> startPreview() override {
        return std::make_unique<PreviewServer>();
    }
};

// The window learns of the new text as it does of a user's change, so the state of the Create
// button can be checked right afterwards. The widened string is a temporary that lives until
// SendMessage has returned.
void setText(HWND control, const std::string& text) {
    ::SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(widen(text).c_str()));
}

// Takes the way of a keystroke, through the field's filter, unlike setText. The last argument is a
// repeat count of one.
void type(HWND control, wchar_t character) {
    ::SendMessageW(control, WM_CHAR, character, 1);
}

// BM_CLICK presses and releases the button, so the window is notified as by a mouse click, and a
// check box changes its mark.
void click(HWND button) {
    ::SendMessageW(button, BM_CLICK, 0, 0);
}

bool enabled(HWND control) {
    return ::IsWindowEnabled(control) != FALSE;
}

bool checked(HWND button) {
    return ::SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

/// Drops `paths` on the window as Explorer does; the window frees the drop.
void dropFiles(HWND window, const std::vector<std::string>& paths) {
    // The list format of a drop: each name ends with a null character and one more ends the list,
    // so a and b become "a\0b\0\0".
    std::wstring names;
    for (const std::string& path : paths) {
        names += widen(path);
        names += L'\0';
    }
    names += L'\0';
    // In bytes: the header, then the names with their null characters, counted in wide characters
    // and multiplied by their size.
    const std::size_t size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    // GHND gives movable memory filled with zeros, so the header fields not set below, such as the
    // drop point, are zero.
    HGLOBAL memory = ::GlobalAlloc(GHND, size);
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    // The distance in bytes from the start of the header to the first name, which follows directly
    // behind it.
    drop->pFiles = sizeof(DROPFILES);
    // Says that the names are wide characters; without it they would be read as single bytes.
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(),
                names.size() * sizeof(wchar_t));
    ::GlobalUnlock(memory);
    ::SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
}

/// Delivers what is queued for the window, as the program's message loop does.
void pump(TfrmMain& window) {
    MSG message{};
    // Takes the messages of this thread without waiting, and ends when the queue is empty.
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // The window looks at each message first, which is how Alt shortcuts get handled. What it
        // has taken must not be dispatched a second time.
        if (!window.takeDialogMessage(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
}

class Win32WindowTest : public ::testing::Test {
  protected:
    // The window is created only after temp and services, which are declared before it. It keeps
    // using the services, so they must also outlive it.
    Win32WindowTest() : window(std::make_unique<TfrmMain>(services)) {
        test::writeBytes(gpxFile(), kTwoWaypoints);
    }

    fs::path gpxFile() const { return temp.path() / "caches.gpx"; }

    void fillForRun(const fs::path& output) {
        setText(window->edtGPX, gpxFile().string());
        setText(window->edtDir, output.string());
        // A failed ASSERT leaves only this helper; the calling test carries on, with the failure
        // recorded.
        ASSERT_TRUE(enabled(window->btnDo));
    }

    /// In the order of the shared table; the dialog title is read from the GPX button's request,
    /// which is then forgotten again.
    std::vector<std::string> languageTexts() {
        // This really presses the GPX button. As long as fileAnswer is empty, the dialog counts as
        // cancelled and the field keeps its text.
        click(window->btnGPX);
        const std::string dialogTitle =
            services.fileRequests.empty() ? "no dialog" : services.fileRequests.back().title;
        if (!services.fileRequests.empty()) {
            // Tests that count the file requests must find only their own.
            services.fileRequests.pop_back();
        }
        return {windowText(window->lblSprache),
                windowText(window->lblTitel),
                windowText(window->lblEbene),
                windowText(window->lblGPX),
                dialogTitle,
                windowText(window->lblDir),
                windowText(window->lblHTML),
                windowText(window->lblPOI),
                windowText(window->btnDo),
                windowText(window->cbxEineDatei),
                windowText(window->cbxAusfuehrlich)};
    }

    std::vector<std::string> fieldTexts() const {
        return {windowText(window->edtTitel), windowText(window->edtEbene),
                windowText(window->edtGPX),   windowText(window->edtDir),
                windowText(window->edtHTML),  windowText(window->edtPOI)};
    }

    test::TempDir temp;
    // Before the window on purpose: members are destroyed in reverse order, so the window goes
    // first and never refers to a dead object.
    FakeServices services;
    std::unique_ptr<TfrmMain> window;
};

// The argument chooses the language: false gives the German texts, true the English ones.
const std::vector<std::string> kGermanTexts = test::expectedWindowTexts(false);
const std::vector<std::string> kEnglishTexts = test::expectedWindowTexts(true);

TEST_F(Win32WindowTest, StartsInGermanWithTheDesignDefaultsAndPlaces) {
    EXPECT_EQ(windowText(window->handle()), "tramkel");
    EXPECT_EQ(languageTexts(), kGermanTexts);
    // The program's folder is where the program file lies, wherever it was started from.
    const fs::path previous = fs::current_path();
    // Changed only while the second window is being built. If the window took the current folder
    // instead of the program's, its directory field would show the temporary one.
    fs::current_path(temp.path());
    const TfrmMain elsewhere(services);
    fs::current_path(previous);
    std::string programFolder = TRAMKEL_TEST_PROGRAM_FOLDER "\\";
    // The build may hand over the folder with forward slashes, while the field shows backslashes.
    std::replace(programFolder.begin(), programFolder.end(), '/', '\\');
    EXPECT_EQ(windowText(elsewhere.edtDir), programFolder);
    EXPECT_EQ(fieldTexts(), (std::vector<std::string>{"tramkel", "Caches", "", programFolder,
                                                      "gpx.html", "gpx.txt"}));
    EXPECT_TRUE(checked(window->rbxSpracheDe));
    EXPECT_FALSE(checked(window->rbxSpracheEn));
    EXPECT_FALSE(checked(window->cbxEineDatei));
    EXPECT_FALSE(enabled(window->btnDo));
    EXPECT_EQ(windowText(window->rbxSpracheDe), "deutsch");
    EXPECT_EQ(windowText(window->rbxSpracheEn), "english");
    EXPECT_EQ(windowText(window->lblCopyright), test::kCopyright);
    // Building a window shows no message box and opens no page.
    EXPECT_TRUE(services.calls.empty());

    // Each control carries its name as its identifier and stands at its design place, scaled
    // by the window's density; a label may be wider than designed, never narrower.
    struct Place {
        HWND control;
        int id, left, top, width, height;
        bool grows;
    };
    // The columns are the handle, the identifier, then left, top, width and height in pixels at 96
    // dpi, and last whether the control may be wider than that.
    const Place places[] = {
        {window->lblSprache, control::lblSprache, 8, 8, 43, 13, true},
        {window->rbxSpracheDe, control::rbxSpracheDe, 80, 7, 65, 17, false},
        {window->rbxSpracheEn, control::rbxSpracheEn, 160, 7, 65, 17, false},
        {window->lblTitel, control::lblTitel, 8, 33, 52, 13, true},
        {window->edtTitel, control::edtTitel, 80, 30, 161, 21, false},
        {window->lblEbene, control::lblEbene, 8, 60, 58, 13, true},
        {window->edtEbene, control::edtEbene, 80, 57, 161, 21, false},
        {window->lblGPX, control::lblGPX, 8, 87, 52, 13, true},
        {window->edtGPX, control::edtGPX, 80, 84, 385, 21, false},
        {window->lblDir, control::lblDir, 8, 114, 57, 13, true},
        {window->edtDir, control::edtDir, 80, 111, 385, 21, false},
        {window->lblHTML, control::lblHTML, 8, 141, 59, 13, true},
        {window->edtHTML, control::edtHTML, 80, 138, 161, 21, false},
        {window->lblPOI, control::lblPOI, 8, 168, 51, 13, true},
        {window->edtPOI, control::edtPOI, 80, 165, 161, 21, false},
        {window->cbxEineDatei, control::cbxEineDatei, 80, 192, 161, 17, false},
        {window->cbxAusfuehrlich, control::cbxAusfuehrlich, 250, 192, 161, 17, false},
        {window->lblCopyright, control::lblCopyright, 8, 234, 78, 13, true},
        {window->btnDo, control::btnDo, 390, 223, 75, 25, false},
    };
    const auto scaled = [this](int pixels) {
        // MulDiv multiplies before it divides and rounds to the nearest whole number: a left edge
        // of 80 stays 80 at 96 dpi and becomes 120 at 144 dpi.
        return ::MulDiv(pixels, static_cast<int>(window->dpi()), 96);
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.id);
        EXPECT_EQ(::GetDlgCtrlID(place.control), place.id);
        RECT rect{};
        ::GetWindowRect(place.control, &rect);
        ::MapWindowPoints(nullptr, window->handle(), reinterpret_cast<POINT*>(&rect), 2);
        // GetWindowRect answers in screen coordinates. The call above turns the rectangle, taken
        // as two points, into coordinates of the window's client area, in which the design places
        // are given.
        EXPECT_EQ(rect.left, scaled(place.left));
        EXPECT_EQ(rect.top, scaled(place.top));
        EXPECT_EQ(rect.bottom - rect.top, scaled(place.height));
        if (place.grows) {
            EXPECT_GE(rect.right - rect.left, scaled(place.width));
        } else {
            EXPECT_EQ(rect.right - rect.left, scaled(place.width));
        }
    }
    RECT client{};
    ::GetClientRect(window->handle(), &client);
    // The client area is measured, not the whole window, because the thickness of the frame
    // depends on the system.
    EXPECT_EQ(client.right, scaled(476));
    EXPECT_EQ(client.bottom, scaled(256));
    const LONG_PTR style = ::GetWindowLongPtrW(window->handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME) << "the window cannot be resized";
}

// On a screen of another density the whole design scales with it, the window's size too.
TEST_F(Win32WindowTest, MovedToADenserScreenTheDesignScales) {
    // The window's present rectangle is handed over as the suggested one. On a 96 dpi screen it is
    // too small for the scaled design, so the window has to work out its size from the new
    // density.
    RECT suggested{};
    ::GetWindowRect(window->handle(), &suggested);
    ::SendMessageW(window->handle(), 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(144, 144),
                   reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(window->dpi(), 144u);
    RECT client{};
    ::GetClientRect(window->handle(), &client);
    // The frame is measured for the new density; a test cannot move the window to such a
    // screen, so the system may draw a thinner frame around a larger client area here.
    EXPECT_GE(client.right, 714);   // 476 * 1.5
    EXPECT_GE(client.bottom, 384);  // 256 * 1.5
    RECT button{};
    ::GetWindowRect(window->btnDo, &button);
    ::MapWindowPoints(nullptr, window->handle(), reinterpret_cast<POINT*>(&button), 2);
    // 390 * 1.5 is exactly 585. Height and width below fall on halves, which go up: 75 * 1.5 =
    // 112.5 gives 113, and 25 * 1.5 = 37.5 gives 38.
    EXPECT_EQ(button.left, 585);
    EXPECT_EQ(button.top, 335);  // 223 * 1.5, rounded as MulDiv rounds
    EXPECT_EQ(button.right - button.left, 113);
    EXPECT_EQ(button.bottom - button.top, 38);
    // Both rectangles stay in screen coordinates, which is enough for comparing them with each
    // other.
    RECT field{};
    RECT fieldButton{};
    ::GetWindowRect(window->edtGPX, &field);
    ::GetWindowRect(window->btnGPX, &fieldButton);
    EXPECT_EQ(fieldButton.right - fieldButton.left, 27) << "18 pixels at 96 dpi";
    EXPECT_LT(fieldButton.right, field.right) << "inside the field's border";
    EXPECT_GT(fieldButton.top, field.top);
    EXPECT_LT(fieldButton.bottom, field.bottom);
}

TEST_F(Win32WindowTest, FilesDroppedOnTheWindowFillTheGpxField) {
    const fs::path folder = temp.path() / "karten";
    fs::create_directory(folder);
    const std::string file = gpxFile().string();
    const std::string other = (temp.path() / "other.gpx").string();
    test::writeBytes(other, kTwoWaypoints);
    dropFiles(window->handle(), {file, folder.string()});
    dropFiles(window->handle(), {folder.string()});
    EXPECT_EQ(windowText(window->edtGPX), "") << "a folder is not taken";
    dropFiles(window->handle(), {file});
    EXPECT_EQ(windowText(window->edtGPX), file);
    dropFiles(window->handle(), {file, other});
    EXPECT_EQ(windowText(window->edtGPX), "\"" + file + "\" \"" + other + "\"");
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(Win32WindowTest, TabGoesThroughTheControlsInDesignOrderFromTheLanguage) {
    fillForRun(temp.path());  // a disabled button is no tab stop
    // The window is shown without being activated, and the focus is still expected on the selected
    // language.
    window->show(SW_SHOWNOACTIVATE);
    EXPECT_EQ(::GetFocus(), window->rbxSpracheDe);
    // The second language button is missing because the two form a group with one tab stop, and
    // the small buttons of the GPX and directory fields are no stops either. The last entry closes
    // the circle at the start.
    const std::vector<HWND> order{window->edtTitel,     window->edtEbene,        window->edtGPX,
                                  window->edtDir,       window->edtHTML,         window->edtPOI,
                                  window->cbxEineDatei, window->cbxAusfuehrlich, window->btnDo,
                                  window->rbxSpracheDe};
    HWND at = window->rbxSpracheDe;
    for (HWND next : order) {
        // Goes on from the control just found, as repeated presses of Tab would; FALSE asks for
        // the next one, not the previous.
        at = ::GetNextDlgTabItem(window->handle(), at, FALSE);
        EXPECT_EQ(at, next) << ::GetDlgCtrlID(at) << " instead of " << ::GetDlgCtrlID(next);
    }
}

TEST_F(Win32WindowTest, TheCreateButtonNeedsAFileAFolderAndTheNames) {
    const std::string file = gpxFile().string();
    const std::string dir = temp.path().string();
    for (const test::CreateCase& c : test::kCreateCases) {
        SCOPED_TRACE(c.what);
        // A new window for each case, so that no field or tick is left over from the one before.
        TfrmMain fresh(services);
        using test::DirectoryField;
        using test::GpxField;
        switch (c.gpx) {
            case GpxField::File:
                setText(fresh.edtGPX, file);
                break;
            case GpxField::Folder:
                setText(fresh.edtGPX, dir);
                break;
            case GpxField::Missing:
                setText(fresh.edtGPX, dir + "\\fehlt.gpx");
                break;
            case GpxField::Empty:
                setText(fresh.edtGPX, "");
                break;
            case GpxField::ControlCharacter:
                // Spoils a path that would otherwise be accepted, so the control character alone
                // decides.
                setText(fresh.edtGPX, file + '\x01');
                break;
        }
        switch (c.directory) {
            case DirectoryField::Folder:
                setText(fresh.edtDir, dir);
                break;
            case DirectoryField::FolderWithSeparator:
                // A separator at the end is an ordinary way to write a folder; the window's own
                // default ends with one.
                setText(fresh.edtDir, dir + "\\");
                break;
            case DirectoryField::File:
                setText(fresh.edtDir, file);
                break;
            case DirectoryField::Missing:
                setText(fresh.edtDir, dir + "\\fehlt");
                break;
            case DirectoryField::Empty:
                setText(fresh.edtDir, "");
                break;
        }
        setText(fresh.edtHTML, c.htmlName);
        setText(fresh.edtPOI, c.poiName);
        // Both titles get the same text, so a case says what titles mean for the button, not which
        // of them.
        setText(fresh.edtTitel, c.titles);
        setText(fresh.edtEbene, c.titles);
        // The box starts unticked in a new window, so one click ticks it.
        if (c.singleFile) {
            click(fresh.cbxEineDatei);
        }
        EXPECT_EQ(enabled(fresh.btnDo), c.enabled);
    }

    // The single file needs no POI name; the box asks the rule again.
    fillForRun(temp.path());
    // After fillForRun everything else is in order, and the missing POI name alone disables the
    // button.
    setText(window->edtPOI, "");
    EXPECT_FALSE(enabled(window->btnDo));
    click(window->cbxEineDatei);
    EXPECT_TRUE(checked(window->cbxEineDatei));
    EXPECT_TRUE(enabled(window->btnDo));
    click(window->cbxEineDatei);
    EXPECT_FALSE(enabled(window->btnDo));
    EXPECT_TRUE(services.calls.empty());
}

// A single file has no POI file: its name field takes no input then, and keeps its text for
// the next two-file run.
TEST_F(Win32WindowTest, WithTheSingleFileTickedThePoiFieldIsDisabled) {
    fillForRun(temp.path());
    EXPECT_TRUE(enabled(window->edtPOI));
    click(window->cbxEineDatei);
    EXPECT_FALSE(enabled(window->edtPOI));
    EXPECT_EQ(windowText(window->edtPOI), "gpx.txt");
    EXPECT_TRUE(enabled(window->btnDo));
    window->show(SW_SHOWNOACTIVATE);
    ::SetFocus(window->edtHTML);
    // In the tab order the POI field comes between these two. GetNextDlgTabItem skips disabled
    // controls, so the answer is the box behind it.
    EXPECT_EQ(::GetNextDlgTabItem(window->handle(), window->edtHTML, FALSE), window->cbxEineDatei)
        << "Tab passes the disabled field by";
    click(window->cbxEineDatei);
    EXPECT_TRUE(enabled(window->edtPOI));
    EXPECT_EQ(windowText(window->edtPOI), "gpx.txt");
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(Win32WindowTest, TheDetailedMapBoxGoesIntoEitherKindOfRun) {
    HWND box = window->cbxAusfuehrlich;
    EXPECT_FALSE(checked(box));
    EXPECT_FALSE(window->fields().detailed);
    fillForRun(temp.path());
    // Both kinds of run go through the same window, one after the other, so the second also shows
    // that the first left it usable.
    for (const bool singleFile : {false, true}) {
        SCOPED_TRACE(singleFile ? "single file" : "two files");
        // The first entry below must belong to this run, not to the previous one.
        services.calls.clear();
        ::SendMessageW(window->cbxEineDatei, BM_SETCHECK, singleFile ? BST_CHECKED : BST_UNCHECKED,
                       0);
        ::SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
        // BM_SETCHECK above sets a mark without notifying the window. This click does notify it,
        // and it always starts from an unticked box, so it ticks it.
        click(box);
        EXPECT_TRUE(checked(box));
        EXPECT_TRUE(enabled(window->btnDo)) << "the box plays no part in the rule";
        // Checks the request the fields lead to before the run itself; the point is the decimal
        // separator passed along.
        const ExportRequest request = exportRequest(window->fields(), '.');
        EXPECT_TRUE(request.detailed);
        EXPECT_EQ(request.singleFile, singleFile);

        click(window->btnDo);
        // front() on an empty list would be undefined, so the test stops here if the run reported
        // nothing.
        ASSERT_FALSE(services.calls.empty());
        EXPECT_EQ(services.calls.front(), "information Informationen: 2 Wegpunkt(e) exportiert.");
        EXPECT_NE(test::readBytes(temp.path() / "gpx.html").find("tramkelDetailedMap(map, {"),
                  std::string::npos)
            << "the page is the detailed map";
        EXPECT_TRUE(checked(box)) << "a run leaves the box as it was";
    }
    // The loop left the box ticked, so this click clears it.
    click(box);
    EXPECT_FALSE(window->fields().detailed);
}

TEST_F(Win32WindowTest, TypedCharactersAreFilteredAndPastedOnesPass) {
    using test::FilteredField;
    for (const test::TypedCase& c : test::kTypedCases) {
        // A string of one character, since the same character is typed below and then pasted as
        // text.
        const std::wstring character(1, static_cast<wchar_t>(c.typed));
        // The two titles have rules of their own, while the two file names share one, so those
        // cases run on both fields.
        const std::vector<HWND> fields = c.field == FilteredField::PageTitle
                                             ? std::vector<HWND>{window->edtTitel}
                                         : c.field == FilteredField::LayerTitle
                                             ? std::vector<HWND>{window->edtEbene}
                                             : std::vector<HWND>{window->edtHTML, window->edtPOI};
        for (HWND field : fields) {
            SCOPED_TRACE(std::to_string(::GetDlgCtrlID(field)) + " " +
                         std::to_string(static_cast<unsigned>(c.typed)));
            // The caret is put between a and b, so that a wrongly moved caret shows in the result.
            setText(field, "ab");
            ::SendMessageW(field, EM_SETSEL, 1, 1);
            type(field, character[0]);
            // The x shows where the caret stands after the character in question: a kept "c" gives
            // "acxb", a dropped one "axb".
            type(field, L'x');
            EXPECT_EQ(windowText(field), "a" + narrow(c.kept ? character : L"") + "xb")
                << "caret kept";
            // Starts over for the paste. EM_REPLACESEL inserts text without a WM_CHAR, so the
            // filter for typed characters has no say in it.
            setText(field, "ab");
            ::SendMessageW(field, EM_SETSEL, 1, 1);
            ::SendMessageW(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(character.c_str()));
            EXPECT_EQ(windowText(field), "a" + narrow(character) + "b") << "pasted text passes";
        }
    }
}

TEST_F(Win32WindowTest, TheLanguageSwitchesBothWaysAndLeavesFieldsAndButtonAlone) {
    fillForRun(temp.path());
    // A text other than the default, so that a language switch that put the defaults back would be
    // noticed.
    setText(window->edtTitel, "Meine Karte");
    const std::vector<std::string> fields = fieldTexts();
    click(window->rbxSpracheEn);
    EXPECT_TRUE(checked(window->rbxSpracheEn));
    EXPECT_FALSE(checked(window->rbxSpracheDe));
    EXPECT_EQ(languageTexts(), kEnglishTexts);
    EXPECT_EQ(fieldTexts(), fields);
    EXPECT_TRUE(enabled(window->btnDo));

    click(window->btnGPX);
    // Exactly one, because languageTexts() has removed the request it caused itself.
    ASSERT_EQ(services.fileRequests.size(), 1u);
    EXPECT_EQ(services.fileRequests[0].title, "Load GPX file");
    EXPECT_EQ(services.fileRequests[0].nameFilters, test::kGpxDialogFilters);
    EXPECT_EQ(services.fileRequests[0].defaultSuffix, "gpx");
    // The dialog is told the file already in the field.
    EXPECT_EQ(services.fileRequests[0].fileName, gpxFile().string());
    EXPECT_EQ(fieldTexts(), fields) << "a cancelled dialog changes nothing";

    // Clicking the language already chosen must not toggle back to the other one.
    click(window->rbxSpracheEn);  // the selected one again
    EXPECT_EQ(languageTexts(), kEnglishTexts);
    click(window->rbxSpracheDe);
    EXPECT_EQ(languageTexts(), kGermanTexts);
    EXPECT_EQ(fieldTexts(), fields);
    EXPECT_TRUE(enabled(window->btnDo));
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(Win32WindowTest, TheFieldButtonsPutTheChosenPathsIntoTheirFields) {
    const fs::path other = temp.path() / "karten";
    fs::create_directory(other);
    services.fileAnswer = std::vector<std::string>{gpxFile().string()};
    services.folderAnswer = other.string();
    setText(window->edtDir, "C:\\");
    click(window->btnDir);
    click(window->btnGPX);
    EXPECT_EQ(services.folderRequests, std::vector<std::string>{"C:\\"});
    EXPECT_EQ(services.fileRequests.at(0).title, "GPX-Datei laden");
    EXPECT_EQ(windowText(window->edtDir), other.string());
    EXPECT_EQ(windowText(window->edtGPX), gpxFile().string());
    EXPECT_TRUE(enabled(window->btnDo)) << "a chosen path is a change";

    // Several files show as the dialog shows them, and the dialog starts on the first.
    const std::string zip = (temp.path() / "pq.zip").string();
    test::writeBytes(zip, "PK");
    services.fileAnswer = std::vector<std::string>{gpxFile().string(), zip};
    click(window->btnGPX);
    EXPECT_EQ(windowText(window->edtGPX), "\"" + gpxFile().string() + "\" \"" + zip + "\"");
    EXPECT_TRUE(enabled(window->btnDo));
    click(window->btnGPX);
    EXPECT_EQ(services.fileRequests.at(2).fileName, gpxFile().string());
    fs::remove(zip);
    setText(window->edtGPX, windowText(window->edtGPX).c_str());
    EXPECT_FALSE(enabled(window->btnDo)) << "every file named must be there";
}

TEST_F(Win32WindowTest, ARunInEachLanguageWritesBothFilesReportsOnceAndOpensThePageOnce) {
    fillForRun(temp.path());
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "english" : "deutsch");
        click(english ? window->rbxSpracheEn : window->rbxSpracheDe);
        // Removed before each run, so that the files found afterwards are the work of this run and
        // not of the one in the other language.
        fs::remove(temp.path() / "gpx.html");
        fs::remove(temp.path() / "gpx.txt");
        services.calls.clear();
        click(window->btnDo);
        // The report and the opened page, in this order and nothing else. The assertion also
        // guards the two indexes below.
        ASSERT_EQ(services.calls.size(), 2u);
        EXPECT_EQ(services.calls[0], english
                                         ? "information Informationen: 2 Waypoint(s) exported."
                                         : "information Informationen: 2 Wegpunkt(e) exportiert.");
        // rfind with position 0 can match only at the very start, so this asks whether the entry
        // begins with the text. The port is left out because it is not known beforehand.
        EXPECT_EQ(services.calls[1].rfind("open http://127.0.0.1:", 0), 0u) << services.calls[1];
        // "/gpx.html" is 9 characters long, so this compares the end of the address.
        EXPECT_EQ(services.calls[1].substr(services.calls[1].size() - 9), "/gpx.html");
        EXPECT_TRUE(fs::exists(temp.path() / "gpx.html"));
        EXPECT_TRUE(fs::exists(temp.path() / "gpx.txt"));
        // The directory is passed beside the address and ends with a separator, though the field
        // was filled without one.
        EXPECT_EQ(services.openedDirectories.back(), withTrailingSeparator(temp.path().string()));
        EXPECT_TRUE(enabled(window->btnDo));
    }
}

TEST_F(Win32WindowTest, AltEClicksCreateAndAFailedRunShowsTheErrorBox) {
    test::writeBytes(gpxFile(), kBadLatitude);
    // The bad latitude does not keep the button disabled; it comes to light only when the run
    // reads the file.
    fillForRun(temp.path());
    window->show(SW_SHOWNOACTIVATE);
    ::SetFocus(window->edtTitel);
    // What the system sends for Alt+E, handed to the window's message loop.
    ::PostMessageW(::GetFocus(), WM_SYSCHAR, L'e', 1 << 29);
    // Bit 29 of the posted message says that Alt is held down. The message waits in the queue
    // until pump() offers it to the window, which clicks Create, so the whole run takes place
    // inside this call.
    pump(*window);
    // The error box is the only entry: a failed run reports no count and opens no page.
    ASSERT_EQ(services.calls.size(), 1u);
    EXPECT_EQ(services.calls[0].rfind("error tramkel: ", 0), 0u) << services.calls[0];
    EXPECT_NE(services.calls[0].find("abc"), std::string::npos) << services.calls[0];
    EXPECT_FALSE(fs::exists(temp.path() / "gpx.html"));

    // The file is repaired on disk under the same name; the fields are not touched, so the second
    // run has to read it again.
    test::writeBytes(gpxFile(), kTwoWaypoints);
    services.calls.clear();
    ::PostMessageW(::GetFocus(), WM_SYSCHAR, L'e', 1 << 29);
    pump(*window);
    ASSERT_EQ(services.calls.size(), 2u) << "the window takes the next run";
    EXPECT_EQ(services.calls[0], "information Informationen: 2 Wegpunkt(e) exportiert.");
}

TEST_F(Win32WindowTest, AFileGivenAtStartFillsTheGpxFieldWithItsFullPath) {
    const fs::path previous = fs::current_path();
    fs::current_path(temp.path());
    window->openGpxFiles({"caches.gpx"});
    EXPECT_EQ(windowText(window->edtGPX), gpxFile().string());
    // Several, as Explorer hands over a selection to "Open with".
    window->openGpxFiles({"caches.gpx", "b.zip"});
    fs::current_path(previous);
    EXPECT_EQ(windowText(window->edtGPX),
              "\"" + gpxFile().string() + "\" \"" + (temp.path() / "b.zip").string() + "\"");
}

}  // namespace
}  // namespace tramkel::window::win32
