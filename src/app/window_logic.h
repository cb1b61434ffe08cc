#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/export_run.h"
#include "app/page_preview.h"
#include "app/preview_server.h"
#include "page/language.h"

// The window's behaviour, whatever toolkit draws it: the Qt window on Linux and the Win32 window
// on Windows are two faces of what is decided here, so both behave alike to the character.
namespace tramkel::window {

/// The application's title: the window caption and the caption of the error box.
inline constexpr char kApplicationTitle[] = "tramkel";
/// The caption of the box that counts the exported waypoints, in both languages.
inline constexpr char kInformationCaption[] = "Informationen";

/// The texts that follow the interface language; the German ones are the window's design.
struct WindowTexts {
    const char* sprache;
    const char* titel;
    const char* ebene;
    const char* gpx;
    const char* gpxDialogTitle;
    const char* dir;
    const char* html;
    const char* poi;
    const char* create;  ///< "&" marks the accelerator
    const char* singleFile;
    const char* detailed;
};

const WindowTexts& windowTexts(InterfaceLanguage language);

/// What the window shows before the user has done anything (the output folder aside, which
/// `defaultOutputFolder` finds).
struct WindowDefaults {
    static constexpr char pageTitle[] = "tramkel";
    static constexpr char layerTitle[] = "Caches";
    static constexpr char htmlName[] = "gpx.html";
    static constexpr char poiName[] = "gpx.txt";
    static constexpr char germanButton[] = "deutsch";
    static constexpr char englishButton[] = "english";
    static constexpr char copyright[] = "© 2026 tramkel";
    static constexpr InterfaceLanguage language = InterfaceLanguage::German;
    static constexpr bool singleFile = false;
    static constexpr bool detailed = false;
};

/// The GPX field's file-open dialog, in which several files may be chosen. The filters stay
/// German in both languages; only the title follows the language.
struct FileDialogSettings {
    std::string title;
    std::vector<std::string> nameFilters;  ///< "GPX-Dateien (*.gpx)", the first preselected
    std::string defaultSuffix;             ///< added to a typed name that has none
    std::string fileName;                  ///< the name the dialog starts with
};

FileDialogSettings gpxDialogSettings(InterfaceLanguage language, std::string currentText);

/// The three typed-character filters: a page title takes no "<", a layer title no double
/// quote, a file name neither a double quote nor a path separator. Only typed characters pass
/// them; pasted text and text set by a dialog or the program are taken as they are.
enum class KeyFilter { PageTitle, LayerTitle, FileName };

/// Whether `typed` (one UTF-16 unit or code point) is inserted into a field with `filter`.
bool keepsTypedCharacter(KeyFilter filter, char32_t typed);

/// What the window's controls hold at the moment of use; texts are UTF-8.
struct WindowFields {
    std::string gpx;
    std::string directory;
    std::string pageTitle;
    std::string layerTitle;
    std::string htmlName;
    std::string poiName;
    InterfaceLanguage language = WindowDefaults::language;
    bool singleFile = WindowDefaults::singleFile;
    bool detailed = WindowDefaults::detailed;  ///< the detailed map instead of the plain page
};

/// Whether a path text names an existing file, or an existing directory; relative paths are
/// taken from the current directory. Never throws: a path that cannot be examined names
/// nothing.
bool namesExistingFile(const std::string& path) noexcept;
bool namesExistingDirectory(const std::string& path) noexcept;

/// Whether the POI file's name field takes input: a single file has no POI file, so its name
/// would be typed for nothing.
constexpr bool poiNameUsed(bool singleFile) noexcept {
    return !singleFile;
}

/// The files the GPX field names: its text as it is, or, where the text is a list of names each
/// in double quotes ("a.gpx" "b.zip"), as the file dialogs show several chosen files, each of
/// those names. Empty for a text of blanks, or of empty quotes, alone.
std::vector<std::string> gpxFieldPaths(const std::string& text);

/// The GPX field's text for `paths`: one path as it is, several each in double quotes, one blank
/// between them; gpxFieldPaths reads it back.
std::string gpxFieldText(const std::vector<std::string>& paths);

/// Whether Create is enabled: every file the GPX field names and the output directory exist, and
/// the page has a name, and so does the POI file unless the page is a single file.
bool createEnabled(const WindowFields& fields) noexcept;

/// The folders the output directory field may start with, best first. Empty where the desktop
/// names none.
struct OutputFolderCandidates {
    std::string programFolder;
    std::string documents;
    std::string home;
    /// The program's folder is an installed one (isInstalledProgramFolder).
    bool programFolderInstalled = false;
};

/// The folder the output directory field starts with, ending with the directory separator:
/// the program's own folder where files can be created there (a build folder, a copy unpacked
/// anywhere), else the user's documents, else the home folder. Where none of them takes files,
/// the first of them named, so that the first run says why. An installed program's folder is
/// never among them, whoever may write there.
std::string defaultOutputFolder(const OutputFolderCandidates& candidates,
                                const std::function<bool(const std::string&)>& canCreateFilesIn);

/// The run's request, as the fields hold it at the click.
ExportRequest exportRequest(const WindowFields& fields, char decimalSeparator);

/// What a run, and a failed handler, ask of the desktop. Each face passes these on to its
/// toolkit's boxes and the platform's opener; tests answer in their place.
class WindowDesktop {
  public:
    virtual ~WindowDesktop() = default;
    /// A modal information box; returns when it has been closed.
    virtual void showInformation(const std::string& caption, const std::string& text) = 0;
    /// A modal error box; returns when it has been closed.
    virtual void showError(const std::string& caption, const std::string& text) = 0;
    /// Hands a written page, its preview address or its file path, to the desktop's opener.
    virtual void openPage(const std::string& target, const std::string& directory) = 0;
    /// The server that shows this and later runs' pages in the browser. Throws when it cannot
    /// start.
    virtual std::unique_ptr<PreviewServer> startPreview() = 0;
};

/// The window's runs: each click on Create writes both files, then shows the count, then opens
/// the page through the preview that lives as long as the window.
class WindowRuns {
  public:
    explicit WindowRuns(WindowDesktop& desktop);

    /// One click on Create. Failures propagate before anything is shown.
    ExportOutcome create(const WindowFields& fields, char decimalSeparator);

  private:
    WindowDesktop& desktop_;
    PagePreview preview_;
};

/// Shows `message` in the error box, with the full stop the box adds to failure texts.
void reportFailure(WindowDesktop& desktop, const char* message) noexcept;

/// Runs one event handler so that a failure ends only that handler: `report` gets its text,
/// and nothing unwinds into the toolkit's event loop.
template <class Handler, class Report>
void runGuarded(Handler&& handler, Report&& report) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& failure) {
        report(failure.what());
    } catch (...) {
        report("Unbekannter Fehler");
    }
}

template <class Handler>
void runHandler(WindowDesktop& desktop, Handler&& handler) noexcept {
    runGuarded(std::forward<Handler>(handler),
               [&desktop](const char* message) { reportFailure(desktop, message); });
}

}  // namespace tramkel::window
