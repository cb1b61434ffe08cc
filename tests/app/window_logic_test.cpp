#include "app/window_logic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/system.h"
#include "support/temp_dir.h"

namespace tramkel::window {
namespace {

namespace fs = std::filesystem;

TEST(WindowLogic, TextsFollowTheLanguageAndTheFiltersStayGerman) {
    const WindowTexts& de = windowTexts(InterfaceLanguage::German);
    const WindowTexts& en = windowTexts(InterfaceLanguage::English);
    const std::vector<std::pair<std::string, std::string>> texts{
        {de.sprache, en.sprache},
        {de.titel, en.titel},
        {de.ebene, en.ebene},
        {de.gpx, en.gpx},
        {de.gpxDialogTitle, en.gpxDialogTitle},
        {de.dir, en.dir},
        {de.html, en.html},
        {de.poi, en.poi},
        {de.create, en.create},
        {de.singleFile, en.singleFile}};
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Sprache:", "Language:"},
        {"Seitentitel:", "Page title:"},
        {"Ebenentitel:", "Layer title:"},
        {"GPX-Datei:", "GPX file:"},
        {"GPX-Datei laden", "Load GPX file"},
        {"Verzeichnis:", "Directory:"},
        {"HTML-Datei:", "HTML file:"},
        {"POI-Datei:", "POI file:"},
        {"&Erstellen", "Cr&eate"},
        {"Eine Datei (offline)", "Single file (offline)"}};
    EXPECT_EQ(texts, expected);

    const FileDialogSettings english = gpxDialogSettings(InterfaceLanguage::English, "a.gpx");
    EXPECT_EQ(english.title, "Load GPX file");
    EXPECT_EQ(english.nameFilters,
              (std::vector<std::string>{"GPX-Dateien (*.gpx)", "Alle Dateien (*.*)"}));
    EXPECT_EQ(english.defaultSuffix, "gpx");
    EXPECT_EQ(english.fileName, "a.gpx");
    EXPECT_EQ(gpxDialogSettings(InterfaceLanguage::German, "").title, "GPX-Datei laden");
}

TEST(WindowLogic, EachFieldDropsOnlyItsTypedCharacters) {
    struct Case {
        KeyFilter filter;
        char32_t typed;
        bool kept;
    };
    const Case cases[] = {
        {KeyFilter::PageTitle, U'<', false},    {KeyFilter::PageTitle, U'"', true},
        {KeyFilter::PageTitle, U'>', true},     {KeyFilter::PageTitle, U'/', true},
        {KeyFilter::LayerTitle, U'"', false},   {KeyFilter::LayerTitle, U'<', true},
        {KeyFilter::LayerTitle, U'\'', true},   {KeyFilter::FileName, U'"', false},
        {KeyFilter::FileName, U'\\', false},    {KeyFilter::FileName, U'/', false},
        {KeyFilter::FileName, U'<', true},      {KeyFilter::FileName, U'ä', true},
        {KeyFilter::FileName, U'\u201C', true},  // a typographic quote is no quote
        {KeyFilter::FileName, U'\uFF0F', true},  // nor a full-width slash
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.typed));
        EXPECT_EQ(keepsTypedCharacter(c.filter, c.typed), c.kept);
    }
}

TEST(WindowLogic, CreateNeedsAFileAFolderAndTheNamesTheRunWrites) {
    test::TempDir temp;
    const std::string file = temp.file("caches.gpx");
    test::writeBytes(temp.path() / "caches.gpx", "<gpx/>");
    const std::string dir = temp.path().string();
    const std::string missing = temp.file("fehlt");
    struct Case {
        const char* what;
        std::string gpx, directory, html, poi;
        bool singleFile;
        bool enabled;
    };
    const Case cases[] = {
        {"all given", file, dir, "gpx.html", "gpx.txt", false, true},
        {"directory with separator", file, withTrailingSeparator(dir), "a", "b", false, true},
        {"page name of blanks", file, dir, " \t ", "gpx.txt", false, false},
        {"POI name of blanks", file, dir, "gpx.html", "   ", false, false},
        {"POI name empty, single file", file, dir, "gpx.html", "", true, true},
        {"page name empty, single file", file, dir, "", "gpx.txt", true, false},
        {"GPX field empty", "", dir, "gpx.html", "gpx.txt", false, false},
        {"GPX field names a folder", dir, dir, "gpx.html", "gpx.txt", false, false},
        {"GPX file missing", missing, dir, "gpx.html", "gpx.txt", false, false},
        {"directory names a file", file, file, "gpx.html", "gpx.txt", false, false},
        {"directory missing", file, missing, "gpx.html", "gpx.txt", false, false},
        {"directory empty", file, "", "gpx.html", "gpx.txt", false, false},
        {"control character in the path", file + '\x01', dir, "a", "b", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowFields fields;
        fields.gpx = c.gpx;
        fields.directory = c.directory;
        fields.htmlName = c.html;
        fields.poiName = c.poi;
        fields.singleFile = c.singleFile;
        EXPECT_EQ(createEnabled(fields), c.enabled);
    }
}

TEST(WindowLogic, TheFieldsBecomeTheRunsRequestUnchanged) {
    const WindowFields fields{
        "a b.gpx", "out", "<Titel>", "\"Ebene\"", " k.html", "p.txt ", InterfaceLanguage::English,
        true};
    const ExportRequest request = exportRequest(fields, ',');
    EXPECT_EQ(request.gpxPath, "a b.gpx");
    EXPECT_EQ(request.directory, "out");
    EXPECT_EQ(request.pageTitle, "<Titel>");
    EXPECT_EQ(request.layerTitle, "\"Ebene\"");
    EXPECT_EQ(request.htmlName, " k.html");
    EXPECT_EQ(request.poiName, "p.txt ");
    EXPECT_EQ(request.language, InterfaceLanguage::English);
    EXPECT_EQ(request.decimalSeparator, ',');
    EXPECT_TRUE(request.singleFile);
}

TEST(WindowLogic, TheDetailedMapBoxSaysSoInEachLanguageAndSetsTheRequest) {
    EXPECT_STREQ(windowTexts(InterfaceLanguage::German).detailed, "Ausführliche Karte");
    EXPECT_STREQ(windowTexts(InterfaceLanguage::English).detailed, "Detailed map");
    WindowFields fields;
    EXPECT_FALSE(fields.detailed);
    EXPECT_FALSE(exportRequest(fields, '.').detailed);
    for (const bool singleFile : {false, true}) {
        fields.singleFile = singleFile;
        fields.detailed = true;
        const ExportRequest request = exportRequest(fields, '.');
        EXPECT_TRUE(request.detailed);
        EXPECT_EQ(request.singleFile, singleFile);
        EXPECT_FALSE(request.withFinals) << "the window never gives final locations away";
    }
}

/// Records the desktop requests of runs in order.
class RecordingDesktop final : public WindowDesktop {
  public:
    std::vector<std::string> calls;
    bool previewFails = false;

    void showInformation(const std::string& caption, const std::string& text) override {
        calls.push_back("information " + caption + ": " + text);
    }
    void showError(const std::string& caption, const std::string& text) override {
        calls.push_back("error " + caption + ": " + text);
    }
    void openPage(const std::string& target, const std::string&) override {
        calls.push_back(target.rfind("http://127.0.0.1:", 0) == 0 ? "open preview" : "open file");
    }
    std::unique_ptr<PreviewServer> startPreview() override {
        if (previewFails) {
            throw Error("keine Vorschau");
        }
        return std::make_unique<PreviewServer>();
    }
};

TEST(WindowLogic, ARunReportsThenOpensAndAFailureReachesTheErrorBoxWithItsFullStop) {
    test::TempDir temp;
    test::writeBytes(temp.path() / "caches.gpx",
                     "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                     "<gpx xmlns=\"http://www.topografix.com/GPX/1/0\" version=\"1.0\">\n"
                     "  <wpt lat=\"50.2\" lon=\"8.2\"><name>GC1</name></wpt>\n"
                     "  <wpt lat=\"50.25\" lon=\"8.3\"><name>GC2</name></wpt>\n"
                     "</gpx>\n");
    WindowFields fields;
    fields.gpx = temp.file("caches.gpx");
    fields.directory = temp.path().string();
    fields.htmlName = "gpx.html";
    fields.poiName = "gpx.txt";
    for (const bool previewFails : {false, true}) {
        RecordingDesktop desktop;
        desktop.previewFails = previewFails;
        WindowRuns runs(desktop);
        runs.create(fields, '.');
        fields.language = InterfaceLanguage::English;
        runs.create(fields, '.');
        fields.language = InterfaceLanguage::German;
        const std::string opened = previewFails ? "open file" : "open preview";
        EXPECT_EQ(desktop.calls,
                  (std::vector<std::string>{
                      "information Informationen: 2 Wegpunkt(e) exportiert.", opened,
                      "information Informationen: 2 Waypoint(s) exported.", opened}));
    }

    RecordingDesktop desktop;
    WindowRuns runs(desktop);
    fields.gpx = temp.file("fehlt.gpx");
    runHandler(desktop, [&] { runs.create(fields, '.'); });
    ASSERT_EQ(desktop.calls.size(), 1u);
    EXPECT_EQ(desktop.calls[0].rfind("error tramkel: ", 0), 0u) << desktop.calls[0];
    EXPECT_EQ(desktop.calls[0].back(), '.');

    desktop.calls.clear();
    runHandler(desktop, [] { throw Error("Fehler in Zeile 3"); });
    runHandler(desktop, [] { throw Error("Endet mit Punkt."); });
    runHandler(desktop, [] { throw 42; });
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{"error tramkel: Fehler in Zeile 3.",
                                                       "error tramkel: Endet mit Punkt.",
                                                       "error tramkel: Unbekannter Fehler."}));
}

}  // namespace
}  // namespace tramkel::window
