#include "app/window/uMain.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "fake_services.h"
#include "platform/system.h"
#include "support/temp_dir.h"
#include "support/window_cases.h"
#include "support/window_gpx.h"

namespace tramkel::window {
namespace {

namespace fs = std::filesystem;
using test::FakeServices;
using Calls = std::vector<FakeServices::Call>;

using tramkel::test::kBadLatitude;
using tramkel::test::kTwoWaypoints;

QString q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

std::vector<std::string> toStrings(const QStringList& list) {
    std::vector<std::string> strings;
    for (const QString& text : list) {
        strings.push_back(text.toStdString());
    }
    return strings;
}

/// The texts that follow the interface language, in the order of the shared table.
std::vector<std::string> languageTexts(const TfrmMain& window) {
    return {window.lblSprache->text().toStdString(),     window.lblTitel->text().toStdString(),
            window.lblEbene->text().toStdString(),       window.lblGPX->text().toStdString(),
            window.edtGPX->dialogTitle.toStdString(),    window.lblDir->text().toStdString(),
            window.lblHTML->text().toStdString(),        window.lblPOI->text().toStdString(),
            window.btnDo->text().toStdString(),          window.cbxEineDatei->text().toStdString(),
            window.cbxAusfuehrlich->text().toStdString()};
}

const std::vector<std::string> kGermanTexts = tramkel::test::expectedWindowTexts(false);
const std::vector<std::string> kEnglishTexts = tramkel::test::expectedWindowTexts(true);

/// "STATUS BODY" of what the preview answers for `address`, or why it gave no answer.
std::string fetch(const std::string& address) {
    const std::size_t path = address.find('/', std::string("http://").size());
    httplib::Client client(address.substr(0, path));
    const auto got = client.Get(address.substr(path));
    return got ? std::to_string(got->status) + " " + got->body
               : "no answer: " + httplib::to_string(got.error());
}

/// The six fields' texts, for checking that something left them alone.
std::vector<QString> fieldTexts(const TfrmMain& window) {
    return {window.edtTitel->text(), window.edtEbene->text(), window.edtGPX->text(),
            window.edtDir->text(),   window.edtHTML->text(),  window.edtPOI->text()};
}

class WindowTest : public ::testing::Test {
  protected:
    WindowTest() : window(std::make_unique<TfrmMain>(services)) {
        tramkel::test::writeBytes(gpxFile(), kTwoWaypoints);
    }

    fs::path gpxFile() const { return temp.path() / "caches.gpx"; }

    /// Fills the fields so that the create button is enabled, output going to `output`.
    void fillForRun(const fs::path& output) {
        window->edtGPX->setText(q(gpxFile()));
        window->edtDir->setText(q(output));
        ASSERT_TRUE(window->btnDo->isEnabled());
    }

    void showAndActivate() {
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    tramkel::test::TempDir temp;
    FakeServices services;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(WindowTest, StartsInGermanWithTheDesignDefaults) {
    EXPECT_EQ(window->windowTitle(), "tramkel");
    EXPECT_EQ(languageTexts(*window), kGermanTexts);
    EXPECT_TRUE(window->rbxSpracheDe->isChecked());
    EXPECT_FALSE(window->rbxSpracheEn->isChecked());
    EXPECT_EQ(window->rbxSpracheDe->text(), "deutsch");
    EXPECT_EQ(window->rbxSpracheEn->text(), "english");
    EXPECT_EQ(window->edtTitel->text(), "tramkel");
    EXPECT_EQ(window->edtEbene->text(), "Caches");
    EXPECT_EQ(window->edtGPX->text(), "");
    EXPECT_EQ(window->edtHTML->text(), "gpx.html");
    EXPECT_EQ(window->edtPOI->text(), "gpx.txt");
    EXPECT_FALSE(window->cbxEineDatei->isChecked());
    EXPECT_FALSE(window->btnDo->isEnabled());

    // The program's folder is where the program file lies, wherever it was started from.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(q(temp.path())));
    const TfrmMain elsewhere(services);
    QDir::setCurrent(previous);
    const std::string directory = elsewhere.edtDir->text().toStdString();
    EXPECT_EQ(directory, std::string(TRAMKEL_TEST_PROGRAM_FOLDER) + tramkel::kDirectorySeparator);
    EXPECT_EQ(window->edtDir->text().toStdString(), directory);

    EXPECT_EQ(window->lblCopyright->text().toStdString(), tramkel::test::kCopyright);
    EXPECT_FALSE(window->lblCopyright->text().contains('\n'));
    EXPECT_EQ(toStrings(window->edtGPX->nameFilters), tramkel::test::kGpxDialogFilters);
    EXPECT_EQ(window->edtGPX->defaultSuffix, "gpx");
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(WindowTest, FollowsTheDesign) {
    // The design's size, grown by the row of the single-file box.
    EXPECT_EQ(window->size(), QSize(476, 229 + 27));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(window->palette().color(QPalette::Window), window->palette().color(QPalette::Button));
    EXPECT_EQ(window->font().families().value(0), "Tahoma");
    EXPECT_EQ(window->font().pixelSize(), 11);

    struct Placement {
        const char* name;
        QRect design;
    };
    const Placement controls[] = {
        {"rbxSpracheDe", {80, 7, 65, 17}},    {"rbxSpracheEn", {160, 7, 65, 17}},
        {"edtTitel", {80, 30, 161, 21}},      {"edtEbene", {80, 57, 161, 21}},
        {"edtGPX", {80, 84, 385, 21}},        {"edtDir", {80, 111, 385, 21}},
        {"edtHTML", {80, 138, 161, 21}},      {"edtPOI", {80, 165, 161, 21}},
        {"cbxEineDatei", {80, 192, 161, 17}}, {"cbxAusfuehrlich", {250, 192, 161, 17}},
        {"btnDo", {390, 223, 75, 25}},
    };
    for (const Placement& control : controls) {
        SCOPED_TRACE(control.name);
        auto* widget = window->findChild<QWidget*>(control.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), control.design);
    }
    // Labels stand where the design puts them and grow to fit their text, short of what
    // stands to their right.
    struct LabelPlacement {
        const char* name;
        QRect design;
        int rightLimit;
    };
    const LabelPlacement labels[] = {
        {"lblSprache", {8, 8, 43, 13}, 80}, {"lblTitel", {8, 33, 52, 13}, 80},
        {"lblEbene", {8, 60, 58, 13}, 80},  {"lblGPX", {8, 87, 52, 13}, 80},
        {"lblDir", {8, 114, 57, 13}, 80},   {"lblHTML", {8, 141, 59, 13}, 80},
        {"lblPOI", {8, 168, 51, 13}, 80},   {"lblCopyright", {8, 234, 78, 13}, 390},
    };
    for (const bool english : {false, true}) {
        (english ? window->rbxSpracheEn : window->rbxSpracheDe)->setChecked(true);
        for (const LabelPlacement& placement : labels) {
            SCOPED_TRACE(placement.name);
            auto* label = window->findChild<QLabel*>(placement.name);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->pos(), placement.design.topLeft());
            EXPECT_GE(label->width(), placement.design.width());
            EXPECT_GE(label->width(), label->sizeHint().width());
            EXPECT_LT(label->geometry().right(), placement.rightLimit) << "runs into its neighbour";
        }
    }
}

TEST_F(WindowTest, TabGoesThroughTheControlsInDesignOrder) {
    std::vector<std::string> order;
    QWidget* widget = window->rbxSpracheDe;
    do {
        if (widget->focusPolicy() & Qt::TabFocus) {
            order.push_back(widget->objectName().toStdString());
        }
        widget = widget->nextInFocusChain();
    } while (widget != window->rbxSpracheDe);
    EXPECT_EQ(order, (std::vector<std::string>{"rbxSpracheDe", "rbxSpracheEn", "edtTitel",
                                               "edtEbene", "edtGPX", "edtDir", "edtHTML", "edtPOI",
                                               "cbxEineDatei", "cbxAusfuehrlich", "btnDo"}));
}

TEST_F(WindowTest, TheWindowOpensOnTheLanguageAndTabTakesTheGroupAsOneStop) {
    fillForRun(temp.path());
    showAndActivate();
    std::vector<std::string> visited;
    for (int step = 0; step < 11; ++step) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        visited.push_back(focus->objectName().toStdString());
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"rbxSpracheDe", "edtTitel", "edtEbene", "edtGPX",
                                                 "edtDir", "edtHTML", "edtPOI", "cbxEineDatei",
                                                 "cbxAusfuehrlich", "btnDo", "rbxSpracheDe"}));
}

TEST_F(WindowTest, TheCreateButtonNeedsAFileAFolderAndTwoNames) {
    const fs::path folder = temp.path() / "ausgabe";
    fs::create_directory(folder);
    const QString file = q(gpxFile());
    const QString dir = q(folder);
    for (const tramkel::test::CreateCase& c : tramkel::test::kCreateCases) {
        SCOPED_TRACE(c.what);
        TfrmMain fresh(services);
        using tramkel::test::DirectoryField;
        using tramkel::test::GpxField;
        switch (c.gpx) {
            case GpxField::File:
                fresh.edtGPX->setText(file);
                break;
            case GpxField::Folder:
                fresh.edtGPX->setText(dir);
                break;
            case GpxField::Missing:
                fresh.edtGPX->setText(q(temp.path() / "fehlt.gpx"));
                break;
            case GpxField::Empty:
                fresh.edtGPX->setText("");
                break;
            case GpxField::ControlCharacter:
                fresh.edtGPX->setText(file + QChar(1));
                break;
        }
        switch (c.directory) {
            case DirectoryField::Folder:
                fresh.edtDir->setText(dir);
                break;
            case DirectoryField::FolderWithSeparator:
                fresh.edtDir->setText(dir + QDir::separator());
                break;
            case DirectoryField::File:
                fresh.edtDir->setText(file);
                break;
            case DirectoryField::Missing:
                fresh.edtDir->setText(q(temp.path() / "fehlt"));
                break;
            case DirectoryField::Empty:
                fresh.edtDir->setText("");
                break;
        }
        fresh.edtHTML->setText(c.htmlName);
        fresh.edtPOI->setText(c.poiName);
        fresh.edtTitel->setText(c.titles);
        fresh.edtEbene->setText(c.titles);
        fresh.cbxEineDatei->setChecked(c.singleFile);
        EXPECT_EQ(fresh.btnDo->isEnabled(), c.enabled);
    }
}

// A single file has no POI file, so its name plays no part; ticking and unticking the box asks
// the rule again.
TEST_F(WindowTest, WithTheSingleFileTickedThePoiNameMayBeEmpty) {
    fillForRun(temp.path());
    window->edtPOI->setText("");
    EXPECT_FALSE(window->btnDo->isEnabled());
    QTest::mouseClick(window->cbxEineDatei, Qt::LeftButton);
    EXPECT_TRUE(window->cbxEineDatei->isChecked());
    EXPECT_TRUE(window->btnDo->isEnabled());
    window->edtHTML->setText("");
    EXPECT_FALSE(window->btnDo->isEnabled()) << "the page still needs its name";
    window->edtHTML->setText("karte.html");
    EXPECT_TRUE(window->btnDo->isEnabled());
    QTest::mouseClick(window->cbxEineDatei, Qt::LeftButton);
    EXPECT_FALSE(window->btnDo->isEnabled());
    EXPECT_TRUE(services.calls.empty());
}

// A single file has no POI file: its name field takes no input then, and keeps its text for
// the next two-file run.
TEST_F(WindowTest, WithTheSingleFileTickedThePoiFieldIsDisabled) {
    fillForRun(temp.path());
    EXPECT_TRUE(window->edtPOI->isEnabled());
    QTest::mouseClick(window->cbxEineDatei, Qt::LeftButton);
    EXPECT_FALSE(window->edtPOI->isEnabled());
    EXPECT_EQ(window->edtPOI->text(), "gpx.txt");
    EXPECT_TRUE(window->btnDo->isEnabled());
    QTest::keyClick(window->cbxEineDatei, Qt::Key_Space);
    EXPECT_TRUE(window->edtPOI->isEnabled()) << "by the keyboard as by the mouse";
    EXPECT_EQ(window->edtPOI->text(), "gpx.txt");
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(WindowTest, TheDetailedMapBoxFitsItsTextAndGoesIntoEitherKindOfRun) {
    QCheckBox* box = window->cbxAusfuehrlich;
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(window->fields().detailed);
    for (QRadioButton* language : {window->rbxSpracheEn, window->rbxSpracheDe}) {
        QTest::mouseClick(language, Qt::LeftButton);
        EXPECT_LE(box->sizeHint().width(), box->width())
            << box->text().toStdString() << " is cut off";
    }

    const fs::path output = temp.path() / "karte";
    fs::create_directory(output);
    fillForRun(output);
    for (const bool singleFile : {false, true}) {
        SCOPED_TRACE(singleFile ? "single file" : "two files");
        services.calls.clear();
        window->cbxEineDatei->setChecked(singleFile);
        box->setChecked(false);
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_TRUE(box->isChecked());
        EXPECT_TRUE(window->btnDo->isEnabled()) << "the box plays no part in the rule";
        const ExportRequest request = exportRequest(window->fields(), '.');
        EXPECT_TRUE(request.detailed);
        EXPECT_EQ(request.singleFile, singleFile);

        QTest::mouseClick(window->btnDo, Qt::LeftButton);
        ASSERT_FALSE(services.calls.empty());
        EXPECT_EQ(services.calls.front(), (FakeServices::Call{"information", "Informationen",
                                                              "2 Wegpunkt(e) exportiert."}));
        EXPECT_NE(tramkel::test::readBytes(output / "gpx.html").find("tramkelDetailedMap(map, {"),
                  std::string::npos)
            << "the page is the detailed map";
        EXPECT_TRUE(box->isChecked()) << "a run leaves the box as it was";
    }
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(window->fields().detailed);
}

TEST_F(WindowTest, RelativePathsAreResolvedAgainstTheCurrentDirectory) {
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(q(temp.path())));
    window->edtGPX->setText("caches.gpx");
    window->edtDir->setText(".");
    const bool enabled = window->btnDo->isEnabled();
    window->edtGPX->setText("fehlt.gpx");
    const bool enabledWithoutFile = window->btnDo->isEnabled();
    QDir::setCurrent(previous);
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(enabledWithoutFile);
}

TEST_F(WindowTest, TheRuleIsOnlyAskedAgainWhenAFieldChanges) {
    fillForRun(temp.path());
    fs::remove(gpxFile());
    EXPECT_TRUE(window->btnDo->isEnabled());
    window->edtTitel->setText("neu");
    EXPECT_FALSE(window->btnDo->isEnabled());
}

TEST_F(WindowTest, ChoosingAFileWithTheButtonEnablesCreateAtOnce) {
    window->edtDir->setText(q(temp.path()));
    services.fileAnswer = QStringList{q(gpxFile())};
    showAndActivate();
    QTest::mouseClick(window->edtGPX->button(), Qt::LeftButton);
    EXPECT_EQ(window->edtGPX->text(), q(gpxFile()));
    EXPECT_TRUE(window->btnDo->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), window->edtGPX);
}

TEST_F(WindowTest, TypedCharactersAreFilteredAndPastedOnesPass) {
    using tramkel::test::FilteredField;
    for (const tramkel::test::TypedCase& c : tramkel::test::kTypedCases) {
        const QString character(QChar(c.typed));
        const std::vector<QLineEdit*> fields =
            c.field == FilteredField::PageTitle ? std::vector<QLineEdit*>{window->edtTitel}
            : c.field == FilteredField::LayerTitle
                ? std::vector<QLineEdit*>{window->edtEbene}
                : std::vector<QLineEdit*>{window->edtHTML, window->edtPOI};
        for (QLineEdit* field : fields) {
            SCOPED_TRACE(field->objectName().toStdString() + " " + character.toStdString());
            field->setText("ab");

            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, character, Qt::NoModifier);
            QTest::keyClick(field, 'x');
            EXPECT_EQ(field->text(), "ab" + (c.kept ? character : QString()) + "x");

            field->setText("ab");
            QApplication::clipboard()->setText(character);
            QTest::keySequence(field, QKeySequence::Paste);
            EXPECT_EQ(field->text(), "ab" + character) << "pasted text passes";
        }
    }
}

TEST_F(WindowTest, TheLanguageSwitchesBothWaysAndLeavesFieldsAndButtonAlone) {
    fillForRun(temp.path());
    window->edtTitel->setText("Meine Karte");
    const std::vector<QString> fields = fieldTexts(*window);

    QTest::mouseClick(window->rbxSpracheEn, Qt::LeftButton);
    EXPECT_TRUE(window->rbxSpracheEn->isChecked());
    EXPECT_FALSE(window->rbxSpracheDe->isChecked());
    EXPECT_EQ(languageTexts(*window), kEnglishTexts);
    EXPECT_EQ(fieldTexts(*window), fields);
    EXPECT_TRUE(window->btnDo->isEnabled());
    EXPECT_EQ(window->rbxSpracheDe->text(), "deutsch");
    EXPECT_EQ(window->windowTitle(), "tramkel");

    window->edtGPX->button()->click();
    ASSERT_EQ(services.fileRequests.size(), 1u);
    EXPECT_EQ(services.fileRequests[0].title, "Load GPX file");
    EXPECT_EQ(toStrings(services.fileRequests[0].nameFilters), tramkel::test::kGpxDialogFilters);

    QTest::mouseClick(window->rbxSpracheEn, Qt::LeftButton);  // already selected
    EXPECT_EQ(languageTexts(*window), kEnglishTexts);

    QTest::mouseClick(window->rbxSpracheDe, Qt::LeftButton);
    EXPECT_EQ(languageTexts(*window), kGermanTexts);
    EXPECT_EQ(fieldTexts(*window), fields);
    EXPECT_TRUE(window->btnDo->isEnabled());

    window->edtHTML->setText("");
    QTest::mouseClick(window->rbxSpracheEn, Qt::LeftButton);
    EXPECT_FALSE(window->btnDo->isEnabled());
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(WindowTest, ArrowKeysSwitchTheLanguageLikeClicks) {
    showAndActivate();
    window->rbxSpracheDe->setFocus();
    QTest::keyClick(window->rbxSpracheDe, Qt::Key_Right);
    EXPECT_TRUE(window->rbxSpracheEn->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), window->rbxSpracheEn);
    EXPECT_EQ(languageTexts(*window), kEnglishTexts);

    QTest::keyClick(window->rbxSpracheEn, Qt::Key_Left);
    EXPECT_TRUE(window->rbxSpracheDe->isChecked());
    EXPECT_EQ(languageTexts(*window), kGermanTexts);
}

TEST_F(WindowTest, ARunWritesBothFilesThenReportsThenOpensThePageThroughThePreview) {
    struct Case {
        QRadioButton* TfrmMain::*language;
        const char* message;
    };
    const Case cases[] = {{&TfrmMain::rbxSpracheEn, "2 Waypoint(s) exported."},
                          {&TfrmMain::rbxSpracheDe, "2 Wegpunkt(e) exportiert."}};
    const fs::path output = temp.path() / "karte";
    fs::create_directory(output);
    fillForRun(output);  // no trailing separator: the run adds it
    const std::string directory = output.string() + tramkel::kDirectorySeparator;
    const fs::path page = output / "gpx.html";
    const fs::path poi = output / "gpx.txt";
    std::vector<std::string> addresses;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        services.calls.clear();
        fs::remove(page);
        fs::remove(poi);
        QTest::mouseClick(window.get()->*c.language, Qt::LeftButton);
        const std::vector<QString> fields = fieldTexts(*window);
        bool filesCompleteWhileMessageShows = false;
        int previewStartsWhileMessageShows = -1;
        services.whileInformationShows = [&] {
            filesCompleteWhileMessageShows =
                fs::file_size(page) > 0 && tramkel::test::readBytes(poi).ends_with("\r\n");
            previewStartsWhileMessageShows = services.previewStarts;
        };

        QTest::mouseClick(window->btnDo, Qt::LeftButton);

        ASSERT_EQ(services.calls.size(), 2u);
        EXPECT_EQ(services.calls[0],
                  (FakeServices::Call{"information", "Informationen", c.message}));
        const FakeServices::Call& opened = services.calls[1];
        EXPECT_EQ(opened.kind, "open");
        EXPECT_TRUE(
            std::regex_match(opened.first, std::regex(R"(http://127\.0\.0\.1:\d+/gpx\.html)")))
            << opened.first;
        EXPECT_EQ(opened.second, directory);
        // The server answers with this run's page, the second run's banner included.
        EXPECT_EQ(fetch(opened.first), "200 " + tramkel::test::readBytes(page));
        addresses.push_back(opened.first);
        EXPECT_EQ(previewStartsWhileMessageShows, addresses.size() == 1 ? 0 : 1);
        EXPECT_TRUE(filesCompleteWhileMessageShows);
        const std::string rows = tramkel::test::readBytes(poi);
        EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 3) << "header and two rows";
        EXPECT_EQ(fieldTexts(*window), fields);
        EXPECT_TRUE(window->btnDo->isEnabled());
    }
    EXPECT_EQ(services.previewStarts, 1);
    EXPECT_EQ(addresses[0], addresses[1]);
}

TEST_F(WindowTest, WhenThePreviewCannotStartTheRunOpensThePageFile) {
    services.previewFails = true;
    const fs::path output = temp.path() / "karte";
    fs::create_directory(output);
    fillForRun(output);

    QTest::mouseClick(window->btnDo, Qt::LeftButton);

    const fs::path page = output / "gpx.html";
    EXPECT_EQ(services.calls,
              (Calls{{"information", "Informationen", "2 Wegpunkt(e) exportiert."},
                     {"open", page.string(), output.string() + tramkel::kDirectorySeparator}}));
    EXPECT_EQ(services.previewStarts, 1);
    EXPECT_TRUE(window->btnDo->isEnabled());
}

TEST_F(WindowTest, ASingleFileRunWritesOnlyThePageAndOpensItAsAFile) {
    const fs::path output = temp.path() / "karte";
    fs::create_directory(output);
    fillForRun(output);
    window->cbxEineDatei->setChecked(true);
    QTest::mouseClick(window->rbxSpracheEn, Qt::LeftButton);
    bool pageCompleteWhileMessageShows = false;
    services.whileInformationShows = [&] {
        pageCompleteWhileMessageShows =
            tramkel::test::readBytes(output / "gpx.html").ends_with("</html>\r\n");
    };

    QTest::mouseClick(window->btnDo, Qt::LeftButton);

    const fs::path page = output / "gpx.html";
    EXPECT_EQ(services.calls,
              (Calls{{"information", "Informationen", "2 Waypoint(s) exported."},
                     {"open", page.string(), output.string() + tramkel::kDirectorySeparator}}));
    EXPECT_TRUE(pageCompleteWhileMessageShows);
    EXPECT_EQ(services.previewStarts, 0) << "the page needs no preview";
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(output)) {
        written.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(written, std::vector<std::string>{"gpx.html"});
    EXPECT_NE(tramkel::test::readBytes(page).find("tramkelCarriedTextLayer(\"Caches\""),
              std::string::npos);
    EXPECT_TRUE(window->cbxEineDatei->isChecked());
    EXPECT_TRUE(window->btnDo->isEnabled());
}

TEST_F(WindowTest, AFailedRunShowsTheErrorBoxAndLeavesTheWindowUsable) {
    const fs::path output = temp.path() / "karte";
    fs::create_directory(output);
    const fs::path page = output / "gpx.html";
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::function<void()> mend;
        std::string expected;  ///< empty: any text that keeps the full-stop rule
    };
    const Case cases[] = {
        {"coordinate that is no number",
         [&] { tramkel::test::writeBytes(gpxFile(), kBadLatitude); },
         [&] { tramkel::test::writeBytes(gpxFile(), kTwoWaypoints); },
         "Der 1. Wegpunkt \"GC1\", Attribut \"lat\": 'abc' ist kein gültiger Gleitkommawert."},
        {"POI file cannot be created",
         [&] {
             fs::remove(output / "gpx.txt");
             fs::create_directory(output / "gpx.txt");
         },
         [&] { fs::remove(output / "gpx.txt"); }, ""},
        {"directory vanished after the button was enabled", [&] { fs::remove_all(output); },
         [&] { fs::create_directory(output); }, ""},
    };
    fillForRun(output);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services.calls.clear();
        const std::vector<QString> fields = fieldTexts(*window);
        c.spoil();

        QTest::mouseClick(window->btnDo, Qt::LeftButton);

        ASSERT_EQ(services.calls.size(), 1u);
        const FakeServices::Call& shown = services.calls[0];
        EXPECT_EQ(shown.kind, "error");
        EXPECT_EQ(shown.first, "tramkel");
        if (!c.expected.empty()) {
            EXPECT_EQ(shown.second, c.expected);
        } else {
            ASSERT_FALSE(shown.second.empty());
            EXPECT_LE(shown.second.back(), '.') << shown.second;
        }
        EXPECT_FALSE(fs::exists(page));
        EXPECT_TRUE(window->btnDo->isEnabled());
        EXPECT_EQ(fieldTexts(*window), fields);

        c.mend();
        services.calls.clear();
        QTest::mouseClick(window->btnDo, Qt::LeftButton);
        ASSERT_EQ(services.calls.size(), 2u) << "the window takes the next run";
        EXPECT_EQ(services.calls[0].second, "2 Wegpunkt(e) exportiert.");
        fs::remove(page);
    }
}

TEST_F(WindowTest, AFileGivenAtStartFillsTheGpxFieldAndTheRuleFollows) {
    window->edtDir->setText(q(temp.path()));
    const std::vector<QString> before = fieldTexts(*window);

    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(q(temp.path())));
    window->openGpxFiles({"caches.gpx"});  // as typed in a shell: relative to where it runs
    QDir::setCurrent(previous);
    EXPECT_EQ(window->edtGPX->text(), q(gpxFile()));
    EXPECT_TRUE(window->btnDo->isEnabled());

    std::vector<QString> after = fieldTexts(*window);
    after[2] = before[2];
    EXPECT_EQ(after, before) << "only the GPX field changes";
    EXPECT_TRUE(window->rbxSpracheDe->isChecked());

    window->openGpxFiles({q(temp.path() / "fehlt.gpx")});
    EXPECT_EQ(window->edtGPX->text(), q(temp.path() / "fehlt.gpx"));
    EXPECT_FALSE(window->btnDo->isEnabled());

    // Several files, as "Open with" hands over a selection: Create once each of them is there.
    window->openGpxFiles({q(gpxFile()), q(temp.path() / "fehlt.gpx")});
    EXPECT_EQ(window->edtGPX->text(),
              "\"" + q(gpxFile()) + "\" \"" + q(temp.path() / "fehlt.gpx") + "\"");
    EXPECT_FALSE(window->btnDo->isEnabled());
    tramkel::test::writeBytes(temp.path() / "fehlt.gpx", kTwoWaypoints);
    window->edtGPX->setText("");
    window->openGpxFiles({q(gpxFile()), q(temp.path() / "fehlt.gpx")});
    EXPECT_TRUE(window->btnDo->isEnabled());
    EXPECT_TRUE(services.calls.empty());
}

/// Drags `data` onto `target` at its centre and drops it there; whether the drag was taken.
bool dragAndDrop(QWidget* target, const QMimeData& data) {
    const QPointF centre = QRectF(target->rect()).center();
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

/// What a file manager's drag carries: the addresses, and the same as text.
std::unique_ptr<QMimeData> urls(const QList<QUrl>& list) {
    auto data = std::make_unique<QMimeData>();
    data->setUrls(list);
    QStringList text;
    for (const QUrl& url : list) {
        text.append(url.toString());
    }
    data->setText(text.join('\n'));
    return data;
}

TEST_F(WindowTest, AFileDroppedOnTheWindowOrAnyFieldFillsTheGpxField) {
    window->edtDir->setText(q(temp.path()));
    const auto file = urls({QUrl::fromLocalFile(q(gpxFile()))});
    for (QWidget* target : std::initializer_list<QWidget*>{
             window.get(), window->edtTitel, window->edtDir, window->edtGPX, window->btnDo}) {
        SCOPED_TRACE(target->objectName().toStdString());
        window->edtGPX->setText("");
        const QString dir = window->edtDir->text();
        EXPECT_TRUE(dragAndDrop(target, *file));
        EXPECT_EQ(window->edtGPX->text(), q(gpxFile()));
        EXPECT_EQ(window->edtDir->text(), dir);
        EXPECT_EQ(window->edtTitel->text(), "tramkel");
        EXPECT_TRUE(window->btnDo->isEnabled());
    }
}

TEST_F(WindowTest, OnlyLocalFilesAreTakenFromADragAndSeveralShowAsTheDialogsShowThem) {
    tramkel::test::writeBytes(temp.path() / "other.gpx", kTwoWaypoints);
    const QUrl gpx = QUrl::fromLocalFile(q(gpxFile()));
    const QUrl other = QUrl::fromLocalFile(q(temp.path() / "other.gpx"));
    window->edtDir->setText(q(temp.path()));
    EXPECT_TRUE(dragAndDrop(window.get(), *urls({gpx, other})));
    EXPECT_EQ(window->edtGPX->text(),
              "\"" + q(gpxFile()) + "\" \"" + q(temp.path() / "other.gpx") + "\"");
    EXPECT_TRUE(window->btnDo->isEnabled());
    window->edtGPX->setText("");

    const struct {
        const char* what;
        std::unique_ptr<QMimeData> data;
    } refused[] = {
        {"a folder among files", urls({gpx, QUrl::fromLocalFile(q(temp.path()))})},
        {"a folder", urls({QUrl::fromLocalFile(q(temp.path()))})},
        {"a web address", urls({QUrl("https://example.org/caches.gpx")})},
        {"a web address among files", urls({gpx, QUrl("https://example.org/caches.gpx")})},
    };
    // Refused by the window and by its fields alike, so the pointer shows that nothing drops.
    for (const auto& c : refused) {
        for (QWidget* target : std::initializer_list<QWidget*>{window.get(), window->edtTitel}) {
            SCOPED_TRACE(std::string(c.what) + " on " + target->objectName().toStdString());
            EXPECT_FALSE(dragAndDrop(target, *c.data));
            EXPECT_EQ(window->edtGPX->text(), "");
            EXPECT_EQ(window->edtTitel->text(), "tramkel");
        }
    }
    // Text is no file for the window, but a field takes it as ever.
    QMimeData text;
    text.setText(q(gpxFile()));
    EXPECT_FALSE(dragAndDrop(window.get(), text));
    window->edtTitel->setText("");
    EXPECT_TRUE(dragAndDrop(window->edtTitel, text));
    EXPECT_EQ(window->edtTitel->text(), q(gpxFile()));
    EXPECT_EQ(window->edtGPX->text(), "");
}

TEST_F(WindowTest, APastedTitleWithMarkupReachesThePageAsText) {
    const fs::path output = temp.path() / "karte";
    fs::create_directory(output);
    fillForRun(output);
    window->edtTitel->setText("");
    QApplication::clipboard()->setText("</title><h1>Hallo & \"Tsch\u00FCss\"</h1>");
    QTest::keySequence(window->edtTitel, QKeySequence::Paste);
    ASSERT_EQ(window->edtTitel->text(), "</title><h1>Hallo & \"Tsch\u00FCss\"</h1>");

    QTest::mouseClick(window->btnDo, Qt::LeftButton);

    const std::string page = tramkel::test::readBytes(output / "gpx.html");
    EXPECT_NE(page.find("\r\n<title>&lt;/title&gt;&lt;h1&gt;Hallo &amp; &quot;Tsch&#252;ss&quot;"
                        "&lt;/h1&gt;</title>\r\n"),
              std::string::npos);
    EXPECT_EQ(page.find("<h1>"), std::string::npos);
}

/// Closes the modal message box as soon as it shows, noting its text and whether it shows that
/// text as it is: its pixels are those of its text set as plain text.
class MessageBoxWatch {
  public:
    MessageBoxWatch() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                return;
            }
            timer_.stop();
            text = box->text();
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            if (label) {
                const QImage shown = label->grab().toImage();
                label->setTextFormat(Qt::PlainText);
                shownAsIs = label->grab().toImage() == shown;
            }
            box->accept();
        });
        timer_.start();
    }

    QString text;
    bool shownAsIs = false;

  private:
    QTimer timer_;
};

TEST_F(WindowTest, TheErrorBoxShowsMarkupInAFileNameAsText) {
    DesktopServices desktop;
    TfrmMain real(desktop);
    const fs::path gpx = temp.path() / "<b>fett.gpx";
    tramkel::test::writeBytes(gpx, kTwoWaypoints);
    real.edtGPX->setText(q(gpx));
    real.edtDir->setText(q(temp.path()));
    ASSERT_TRUE(real.btnDo->isEnabled());
    fs::remove(gpx);  // the run fails, and its message names the file

    MessageBoxWatch watch;
    QTest::mouseClick(real.btnDo, Qt::LeftButton);

    EXPECT_TRUE(watch.text.contains(q(gpx))) << watch.text.toStdString();
    EXPECT_TRUE(watch.shownAsIs) << "the box read its text as markup";
}

TEST_F(WindowTest, QtsOwnDialogsSpeakTheWindowsLanguage) {
    // The texts of Qt's file dialog: its "Look in" label and its two buttons.
    const auto dialogTexts = [] {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        const auto* buttons = dialog.findChild<QDialogButtonBox*>();
        const auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        if (!buttons || !lookIn || buttons->buttons().size() != 2) {
            return std::vector<std::string>{"dialog not as expected"};
        }
        return std::vector<std::string>{
            lookIn->text().toStdString(),
            buttons->button(QDialogButtonBox::Open)->text().toStdString(),
            buttons->button(QDialogButtonBox::Cancel)->text().toStdString()};
    };
    const std::vector<std::string> german{"Suchen in:", "&\u00D6ffnen", "Abbrechen"};
    const std::vector<std::string> english{"Look in:", "&Open", "Cancel"};

    EXPECT_EQ(dialogTexts(), german);
    QTest::mouseClick(window->rbxSpracheEn, Qt::LeftButton);
    EXPECT_EQ(dialogTexts(), english);
    QTest::mouseClick(window->rbxSpracheDe, Qt::LeftButton);
    EXPECT_EQ(dialogTexts(), german);
}

}  // namespace
}  // namespace tramkel::window
