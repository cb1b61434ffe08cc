#include "app/window_logic.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/file_names.h"
#include "platform/system.h"

namespace tramkel::window {

namespace {

constexpr WindowTexts kGermanTexts{
    "Sprache:",        "Seitentitel:",         "Ebenentitel:",      "GPX-Datei:",
    "GPX-Datei laden", "Verzeichnis:",         "HTML-Datei:",       "POI-Datei:",
    "&Erstellen",      "Eine Datei (offline)", "Ausführliche Karte"};
constexpr WindowTexts kEnglishTexts{
    "Language:",   "Page title:", "Layer title:", "GPX file:", "Load GPX file",
    "Directory:",  "HTML file:",  "POI file:",    "Cr&eate",   "Single file (offline)",
    "Detailed map"};

/// The window's side of a run: the completion box, then the page opened through the preview.
class RunUi final : public ExportUi {
  public:
    RunUi(WindowDesktop& desktop, PagePreview& preview, const ExportRequest& request)
        : desktop_(desktop), preview_(preview), request_(request) {}

    void showInformation(const std::string& message) override {
        desktop_.showInformation(kInformationCaption, message);
    }
    void openPage(const ExportOutcome& outcome) override {
        desktop_.openPage(preview_.target(request_, outcome), outcome.outputDirectory);
    }

  private:
    WindowDesktop& desktop_;
    PagePreview& preview_;
    const ExportRequest& request_;
};

std::filesystem::file_status statusOf(const std::string& path) noexcept {
    try {
        std::error_code ignored;
        return std::filesystem::status(toPath(path), ignored);
    } catch (...) {
        return std::filesystem::file_status(std::filesystem::file_type::not_found);
    }
}

}  // namespace

const WindowTexts& windowTexts(InterfaceLanguage language) {
    return language == InterfaceLanguage::English ? kEnglishTexts : kGermanTexts;
}

FileDialogSettings gpxDialogSettings(InterfaceLanguage language, std::string currentText) {
    // The dialog starts on the first of several files the field names.
    const std::vector<std::string> paths = gpxFieldPaths(currentText);
    return {
        windowTexts(language).gpxDialogTitle,
        {"GPX-Dateien (*.gpx)", "GPX-Dateien und ZIP-Archive (*.gpx *.zip)", "Alle Dateien (*.*)"},
        "gpx",
        paths.size() > 1 ? paths.front() : std::move(currentText)};
}

bool keepsTypedCharacter(KeyFilter filter, char32_t typed) {
    switch (filter) {
        case KeyFilter::PageTitle:
            return typed != U'<';
        case KeyFilter::LayerTitle:
            return typed != U'"';
        case KeyFilter::FileName:
            return typed != U'"' && typed != U'\\' && typed != U'/';
    }
    return true;
}

bool namesExistingFile(const std::string& path) noexcept {
    if (path.empty()) {
        return false;
    }
    const auto status = statusOf(path);
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

bool namesExistingDirectory(const std::string& path) noexcept {
    return !path.empty() && std::filesystem::is_directory(statusOf(path));
}

std::vector<std::string> gpxFieldPaths(const std::string& text) {
    // A list only when the whole text is one: a single name that holds a double quote somewhere
    // stays the name it is.
    std::vector<std::string> quoted;
    std::size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() && text[at] == ' ') {
            ++at;
        }
    };
    skipBlanks();
    while (at < text.size() && text[at] == '"') {
        const std::size_t end = text.find('"', at + 1);
        if (end == std::string::npos) {
            return {text};
        }
        if (end > at + 1) {
            quoted.push_back(text.substr(at + 1, end - at - 1));
        }
        at = end + 1;
        if (at < text.size() && text[at] != ' ') {
            return {text};
        }
        skipBlanks();
    }
    if (at < text.size()) {
        return {text};
    }
    // Blanks alone, or empty quotes, name nothing: no name in the field.
    return quoted;
}

std::string gpxFieldText(const std::vector<std::string>& paths) {
    if (paths.size() == 1) {
        return paths.front();
    }
    std::string text;
    for (const std::string& path : paths) {
        if (!text.empty()) {
            text += ' ';
        }
        text += '"' + path + '"';
    }
    return text;
}

bool createEnabled(const WindowFields& fields) noexcept {
    bool filesExist = false;
    try {
        const std::vector<std::string> paths = gpxFieldPaths(fields.gpx);
        filesExist = !paths.empty() && std::all_of(paths.begin(), paths.end(), namesExistingFile);
    } catch (...) {
        // No memory for the names: nothing to create from.
    }
    return filesExist && namesExistingDirectory(fields.directory) &&
           !namesNothing(fields.htmlName) && (fields.singleFile || !namesNothing(fields.poiName));
}

std::string defaultOutputFolder(const OutputFolderCandidates& candidates,
                                const std::function<bool(const std::string&)>& canCreateFilesIn) {
    // An installed program's folder holds programs, not maps: an administrator may write there,
    // but the user would not look for their maps there, and the uninstaller could not take the
    // folder away while they lie in it.
    static const std::string kNone;
    const std::string* const folders[] = {
        candidates.programFolderInstalled ? &kNone : &candidates.programFolder,
        &candidates.documents, &candidates.home};
    for (const std::string* folder : folders) {
        if (!folder->empty() && canCreateFilesIn(*folder)) {
            return withTrailingSeparator(*folder);
        }
    }
    for (const std::string* folder : folders) {
        if (!folder->empty()) {
            return withTrailingSeparator(*folder);
        }
    }
    return {};
}

ExportRequest exportRequest(const WindowFields& fields, char decimalSeparator) {
    ExportRequest request;
    request.gpxPaths = gpxFieldPaths(fields.gpx);
    request.directory = fields.directory;
    request.pageTitle = fields.pageTitle;
    request.layerTitle = fields.layerTitle;
    request.htmlName = fields.htmlName;
    request.poiName = fields.poiName;
    request.language = fields.language;
    request.decimalSeparator = decimalSeparator;
    request.singleFile = fields.singleFile;
    request.detailed = fields.detailed;
    return request;
}

WindowRuns::WindowRuns(WindowDesktop& desktop)
    : desktop_(desktop), preview_([&desktop] { return desktop.startPreview(); }) {}

ExportOutcome WindowRuns::create(const WindowFields& fields, char decimalSeparator) {
    const ExportRequest request = exportRequest(fields, decimalSeparator);
    RunUi ui(desktop_, preview_, request);
    return runExportCommand(request, ui);
}

void reportFailure(WindowDesktop& desktop, const char* message) noexcept {
    try {
        desktop.showError(kApplicationTitle, failureText(message));
    } catch (...) {
        // Nothing is left to tell the user with; the handler has ended all the same.
    }
}

}  // namespace tramkel::window
