#include "app/window_logic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/system.h"
#include "support/temp_dir.h"
#include "support/window_cases.h"

namespace tramkel::window {
namespace {

namespace fs = std::filesystem;

TEST(WindowLogic, TextsFollowTheLanguageAndTheFiltersStayGerman) {
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "english" : "deutsch");
        const InterfaceLanguage language =
            english ? InterfaceLanguage::English : InterfaceLanguage::German;
        const WindowTexts& t = windowTexts(language);
        // The order here has to match that of expectedWindowTexts, since the vectors are compared
        // element by element.
        const std::vector<std::string> texts{t.sprache,        t.titel,      t.ebene,   t.gpx,
                                             t.gpxDialogTitle, t.dir,        t.html,    t.poi,
                                             t.create,         t.singleFile, t.detailed};
        EXPECT_EQ(texts, test::expectedWindowTexts(english));

        const FileDialogSettings dialog = gpxDialogSettings(language, "a.gpx");
        EXPECT_EQ(dialog.title, t.gpxDialogTitle);
        // Both passes compare with the same constant, so the filters may not vary with the
        // language, while the dialog title must.
        EXPECT_EQ(dialog.nameFilters, test::kGpxDialogFilters);
        EXPECT_EQ(dialog.defaultSuffix, "gpx");
        EXPECT_EQ(dialog.fileName, "a.gpx");
    }
    EXPECT_EQ(std::string(WindowDefaults::copyright), test::kCopyright);
}

TEST(WindowLogic, EachFieldDropsOnlyItsTypedCharacters) {
    for (const test::TypedCase& c : test::kTypedCases) {
        SCOPED_TRACE(static_cast<unsigned>(c.typed));
        // Any field other than the two titles falls through to FileName, so a new FilteredField
        // value needs its own branch here.
        const KeyFilter filter = c.field == test::FilteredField::PageTitle ? KeyFilter::PageTitle
                                 : c.field == test::FilteredField::LayerTitle
                                     ? KeyFilter::LayerTitle
                                     : KeyFilter::FileName;
        EXPECT_EQ(keepsTypedCharacter(filter, c.typed), c.kept);
    }
}

TEST(WindowLogic, CreateNeedsAFileAFolderAndTheNamesTheRunWrites) {
    test::TempDir temp;
    const std::string file = temp.file("caches.gpx");
    test::writeBytes(temp.path() / "caches.gpx", "<gpx/>");
    const std::string dir = temp.path().string();
    // Nothing is ever written under this name, so it serves as the path that does not exist, for
    // the folder and, with .gpx added, for the file.
    const std::string missing = temp.file("fehlt");
    for (const test::CreateCase& c : test::kCreateCases) {
        SCOPED_TRACE(c.what);
        // Fresh fields for each case let the Empty branches simply leave the default in place,
        // with nothing carried over from the case before.
        WindowFields fields;
        switch (c.gpx) {
            case test::GpxField::File:
                fields.gpx = file;
                break;
            case test::GpxField::Folder:
                fields.gpx = dir;
                break;
            case test::GpxField::Missing:
                fields.gpx = missing + ".gpx";
                break;
            case test::GpxField::Empty:
                break;
            case test::GpxField::ControlCharacter:
                // The path without the last character exists, so this case differs from the File
                // case only by the control character.
                fields.gpx = file + '\x01';
                break;
        }
        switch (c.directory) {
            case test::DirectoryField::Folder:
                fields.directory = dir;
                break;
            case test::DirectoryField::FolderWithSeparator:
                fields.directory = withTrailingSeparator(dir);
                break;
            case test::DirectoryField::File:
                fields.directory = file;
                break;
            case test::DirectoryField::Missing:
                fields.directory = missing;
                break;
            case test::DirectoryField::Empty:
                break;
        }
        fields.htmlName = c.htmlName;
        fields.poiName = c.poiName;
        // Both titles get the same value, so a case cannot show which of the two decided the
        // result.
        fields.pageTitle = c.titles;
        fields.layerTitle = c.titles;
        fields.singleFile = c.singleFile;
        EXPECT_EQ(createEnabled(fields), c.enabled);
    }
}

TEST(WindowLogic, TheGpxFieldNamesOneFileAsItIsOrSeveralInQuotes) {
    using Paths = std::vector<std::string>;
    const struct {
        std::string text;
        Paths paths;
    } cases[] = {
        {"/a/b c.gpx", {"/a/b c.gpx"}},
        {"\"/a/b c.gpx\" \"/d/pq.zip\"", {"/a/b c.gpx", "/d/pq.zip"}},
        {"  \"a.gpx\"   \"b.gpx\"  ", {"a.gpx", "b.gpx"}},
        {"\"a.gpx\"", {"a.gpx"}},
        {"\"a.gpx\" \"\"", {"a.gpx"}},
        // A single name that only holds quotes stays that name.
        {"a \"b\".gpx", {"a \"b\".gpx"}},
        {"\"a.gpx\" b.gpx", {"\"a.gpx\" b.gpx"}},
        {"\"a.gpx\"\"b.gpx\"", {"\"a.gpx\"\"b.gpx\""}},
        {"\"a.gpx", {"\"a.gpx"}},
        {" a.gpx ", {" a.gpx "}},
        {"", {}},
        {"   ", {}},
        {"\"\"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(gpxFieldPaths(c.text), c.paths);
    }
    for (const Paths& paths : {Paths{"/a/b c.gpx"}, Paths{"/a/b c.gpx", "C:\\x\\pq.zip"}}) {
        EXPECT_EQ(gpxFieldPaths(gpxFieldText(paths)), paths);
    }
    EXPECT_EQ(gpxFieldText({"a b.gpx"}), "a b.gpx");
    EXPECT_EQ(gpxFieldText({"a.gpx", "b c.zip"}), "\"a.gpx\" \"b c.zip\"");

    // Create once every file named is there.
    test::TempDir temp;
    test::writeBytes(temp.path() / "a.gpx", "<gpx/>");
    test::writeBytes(temp.path() / "b.zip", "PK");
    WindowFields fields;
    fields.directory = temp.path().string();
    fields.htmlName = "gpx.html";
    fields.poiName = "gpx.txt";
    const struct {
        Paths files;
        bool enabled;
    } runs[] = {
        {{"a.gpx", "b.zip"}, true},
        {{"a.gpx", "fehlt.gpx"}, false},
        {{"fehlt.gpx", "a.gpx"}, false},
        {{"a.gpx", "."}, false},
    };
    for (const auto& run : runs) {
        Paths full;
        for (const std::string& file : run.files) {
            full.push_back(temp.file(file));
        }
        fields.gpx = gpxFieldText(full);
        SCOPED_TRACE(fields.gpx);
        EXPECT_EQ(createEnabled(fields), run.enabled);
        EXPECT_EQ(exportRequest(fields, '.').gpxPaths, full);
    }
    fields.gpx = "\"\"";
    EXPECT_FALSE(createEnabled(fields));
}

TEST(WindowLogic, TheFieldsBecomeTheRunsRequestUnchanged) {
    const WindowFields fields{
        "a b.gpx", "out", "<Titel>", "\"Ebene\"", " k.html", "p.txt ", InterfaceLanguage::English,
        true};
    const ExportRequest request = exportRequest(fields, ',');
    EXPECT_EQ(request.gpxPaths, std::vector<std::string>{"a b.gpx"});
    EXPECT_EQ(request.directory, "out");
    EXPECT_EQ(request.pageTitle, "<Titel>");
    EXPECT_EQ(request.layerTitle, "\"Ebene\"");
    EXPECT_EQ(request.htmlName, " k.html");
    EXPECT_EQ(request.poiName, "p.txt ");
    EXPECT_EQ(request.language, InterfaceLanguage::English);
    EXPECT_EQ(request.decimalSeparator, ',');
    EXPECT_TRUE(request.singleFile);
}

TEST(WindowLogic, TheDetailedMapBoxSetsTheRequestInEitherMode) {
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
    // One entry per desktop call, in the form kind, caption, colon, text; page openings record
    // only what sort of target was opened.
    std::vector<std::string> calls;
    // When set, startPreview throws instead of returning a server.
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
    // Two wpt elements give the count of 2 expected in both messages below.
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
        // Called without runHandler, so an exception from a failed preview must be dealt with
        // inside create; if it escaped, the test would fail.
        runs.create(fields, '.');
        fields.language = InterfaceLanguage::English;
        runs.create(fields, '.');
        // Back to German, because the fields outlive the loop pass and the next one expects its
        // first message in German again.
        fields.language = InterfaceLanguage::German;
        const std::string opened = previewFails ? "open file" : "open preview";
        // Comparing the whole list also rules out extra calls, such as an error box when the
        // preview fails. The caption stays the same in both languages; only the message changes.
        EXPECT_EQ(desktop.calls,
                  (std::vector<std::string>{
                      "information Informationen: 2 Wegpunkt(e) exportiert.", opened,
                      "information Informationen: 2 Waypoint(s) exported.", opened}));
    }

    RecordingDesktop desktop;
    WindowRuns runs(desktop);
    fields.gpx = temp.file("fehlt.gpx");
    runHandler(desktop, [&] { runs.create(fields, '.'); });
    // An assertion that stops the test, because the next lines index the first entry.
    ASSERT_EQ(desktop.calls.size(), 1u);
    EXPECT_EQ(desktop.calls[0].rfind("error tramkel: ", 0), 0u) << desktop.calls[0];
    EXPECT_EQ(desktop.calls[0].back(), '.');

    for (const test::FullStopCase& c : test::kFullStopCases) {
        SCOPED_TRACE(c.message);
        // The desktop is shared by all cases, so old entries must go before each exact comparison.
        desktop.calls.clear();
        runHandler(desktop, [&] { throw Error(c.message); });
        EXPECT_EQ(desktop.calls,
                  std::vector<std::string>{"error tramkel: " + std::string(c.shown)});
    }
    desktop.calls.clear();
    // An int does not derive from std::exception and carries no message, so the handler has to
    // catch any type and show a fixed text.
    runHandler(desktop, [] { throw 42; });
    EXPECT_EQ(desktop.calls,
              std::vector<std::string>{"error tramkel: " + std::string(test::kUnknownFailure)});
}

}  // namespace
}  // namespace tramkel::window
