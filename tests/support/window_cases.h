#pragma once

#include <string>
#include <vector>

// What the window does, whichever face draws it: the shared logic, the Qt window and the Win32
// window each run every case of these tables against their own controls, so that a case added
// here reaches all three and the faces cannot drift apart.
namespace tramkel::test {

/// A text that follows the interface language, by the name of what shows it.
struct WindowText {
    const char* control;
    const char* german;
    const char* english;
};

/// In the order the window's design lists them; "gpxDialogTitle" is the title of the GPX
/// field's file dialog.
inline constexpr WindowText kWindowTexts[] = {
    {"lblSprache", "Sprache:", "Language:"},
    {"lblTitel", "Seitentitel:", "Page title:"},
    {"lblEbene", "Ebenentitel:", "Layer title:"},
    {"lblGPX", "GPX-Datei:", "GPX file:"},
    {"gpxDialogTitle", "GPX-Datei laden", "Load GPX file"},
    {"lblDir", "Verzeichnis:", "Directory:"},
    {"lblHTML", "HTML-Datei:", "HTML file:"},
    {"lblPOI", "POI-Datei:", "POI file:"},
    {"btnDo", "&Erstellen", "Cr&eate"},
    {"cbxEineDatei", "Eine Datei (offline)", "Single file (offline)"},
    {"cbxAusfuehrlich", "Ausführliche Karte", "Detailed map"},
};

/// The texts of `kWindowTexts` in one language, in the table's order.
inline std::vector<std::string> expectedWindowTexts(bool english) {
    std::vector<std::string> texts;
    for (const WindowText& text : kWindowTexts) {
        texts.emplace_back(english ? text.english : text.german);
    }
    return texts;
}

/// The copyright line under the fields, the same in both languages.
inline constexpr char kCopyright[] = "\u00A9 2026 tramkel";

/// The filters of the GPX field's dialog stay German in both languages; the second lets a
/// pocket query's zip be chosen beside GPX files.
inline const std::vector<std::string> kGpxDialogFilters{
    "GPX-Dateien (*.gpx)", "GPX-Dateien und ZIP-Archive (*.gpx *.zip)", "Alle Dateien (*.*)"};

/// What a case puts into the GPX field; each suite makes the file and folders itself.
enum class GpxField {
    File,              ///< an existing GPX file
    Folder,            ///< the output folder
    Missing,           ///< a file that does not exist
    Empty,             ///< nothing
    ControlCharacter,  ///< the existing file's path with U+0001 appended
};

/// What a case puts into the output folder field.
enum class DirectoryField {
    Folder,               ///< an existing folder
    FolderWithSeparator,  ///< the same with the directory separator at its end
    File,                 ///< the GPX file
    Missing,              ///< a folder that does not exist
    Empty,                ///< nothing
};

/// When Create is enabled.
struct CreateCase {
    const char* what;
    GpxField gpx;
    DirectoryField directory;
    const char* htmlName;
    const char* poiName;
    const char* titles;  ///< page and layer title alike
    bool singleFile;
    bool enabled;
};

inline constexpr CreateCase kCreateCases[] = {
    {"all given", GpxField::File, DirectoryField::Folder, "gpx.html", "gpx.txt", "t", false, true},
    {"directory with trailing separator", GpxField::File, DirectoryField::FolderWithSeparator, "a",
     "b", "t", false, true},
    {"empty titles are allowed", GpxField::File, DirectoryField::Folder, "gpx.html", "gpx.txt", "",
     false, true},
    {"names with blanks in them", GpxField::File, DirectoryField::Folder, " a b.html ", "\tc.txt",
     "t", false, true},
    {"page name of blanks only", GpxField::File, DirectoryField::Folder, " \t ", "gpx.txt", "t",
     false, false},
    {"POI name of blanks only", GpxField::File, DirectoryField::Folder, "gpx.html", " \t ", "t",
     false, false},
    {"page name empty", GpxField::File, DirectoryField::Folder, "", "gpx.txt", "t", false, false},
    {"POI name empty", GpxField::File, DirectoryField::Folder, "gpx.html", "", "t", false, false},
    {"POI name empty, single file", GpxField::File, DirectoryField::Folder, "gpx.html", "", "t",
     true, true},
    {"POI name of blanks only, single file", GpxField::File, DirectoryField::Folder, "gpx.html",
     "  ", "t", true, true},
    {"page name empty, single file", GpxField::File, DirectoryField::Folder, "", "gpx.txt", "t",
     true, false},
    {"GPX field empty", GpxField::Empty, DirectoryField::Folder, "gpx.html", "gpx.txt", "t", false,
     false},
    {"GPX field names a folder", GpxField::Folder, DirectoryField::Folder, "gpx.html", "gpx.txt",
     "t", false, false},
    {"GPX file missing", GpxField::Missing, DirectoryField::Folder, "gpx.html", "gpx.txt", "t",
     false, false},
    {"control character in the GPX path", GpxField::ControlCharacter, DirectoryField::Folder, "a",
     "b", "t", false, false},
    {"directory names a file", GpxField::File, DirectoryField::File, "gpx.html", "gpx.txt", "t",
     false, false},
    {"directory missing", GpxField::File, DirectoryField::Missing, "gpx.html", "gpx.txt", "t",
     false, false},
    {"directory empty", GpxField::File, DirectoryField::Empty, "gpx.html", "gpx.txt", "t", false,
     false},
};

/// Which typed-character filter a field has: the page title, the layer title, and both file
/// names.
enum class FilteredField { PageTitle, LayerTitle, FileName };

/// Whether a typed character goes into a field. Pasted text passes every filter.
struct TypedCase {
    FilteredField field;
    char16_t typed;
    bool kept;
};

inline constexpr TypedCase kTypedCases[] = {
    {FilteredField::PageTitle, u'<', false},    {FilteredField::PageTitle, u'"', true},
    {FilteredField::PageTitle, u'>', true},     {FilteredField::PageTitle, u'/', true},
    {FilteredField::PageTitle, u'\\', true},    {FilteredField::PageTitle, u'\u00E4', true},
    {FilteredField::LayerTitle, u'"', false},   {FilteredField::LayerTitle, u'<', true},
    {FilteredField::LayerTitle, u'>', true},    {FilteredField::LayerTitle, u'/', true},
    {FilteredField::LayerTitle, u'\'', true},   {FilteredField::FileName, u'"', false},
    {FilteredField::FileName, u'\\', false},    {FilteredField::FileName, u'/', false},
    {FilteredField::FileName, u'<', true},      {FilteredField::FileName, u'\u00E4', true},
    {FilteredField::FileName, u'\u201C', true},  // a typographic quote is no quote
    {FilteredField::FileName, u'\uFF0F', true},  // nor a full-width slash
};

/// The full stop a failure's text gets where it is shown: after any last character that sorts
/// after "." (letters, digits, "?" and everything beyond ASCII), and not after "!" or ")".
struct FullStopCase {
    const char* message;
    const char* shown;
};

inline constexpr FullStopCase kFullStopCases[] = {
    {"Datei fehlt", "Datei fehlt."},
    {"Zugriff verweigert.", "Zugriff verweigert."},
    {"'abc' ist kein g\u00FCltiger Gleitkommawert", "'abc' ist kein g\u00FCltiger Gleitkommawert."},
    {"Fehler in Zeile 3", "Fehler in Zeile 3."},
    {"in Zeile 4", "in Zeile 4."},
    {"Fehler 5", "Fehler 5."},
    {"Ende.", "Ende."},
    {"Endet mit Punkt.", "Endet mit Punkt."},
    {"Wirklich?", "Wirklich?."},
    {"Halt!", "Halt!"},
    {"Klammer)", "Klammer)"},
    {"(intern)", "(intern)"},
    {"g\u00FCltig \u00FC", "g\u00FCltig \u00FC."},
    {"", ""},
};

/// The text shown for a failure that is no exception of the standard library.
inline constexpr char kUnknownFailure[] = "Unbekannter Fehler.";

}  // namespace tramkel::test
