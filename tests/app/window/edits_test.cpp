#include "app/window/edits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include "fake_services.h"

namespace tramkel::window {
namespace {

using test::FakeServices;

void dropLessThan(QChar& key) {
    if (key == u'<') {
        key = QChar();
    }
}

void type(QWidget* widget, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
}

TEST(EditTest, TypedCharactersPassTheKeyHandlerOneByOne) {
    QWidget parent;
    Edit edit(&parent);
    edit.onKeyPress = dropLessThan;
    struct Case {
        QString typed;
        QString inserted;
    };
    // Input methods and compose keys may deliver several characters in one key event.
    const Case cases[] = {{"a", "a"}, {"<", ""}, {"a<b", "ab"}, {"<<", ""}, {"ä", "ä"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        edit.clear();
        type(&edit, c.typed);
        EXPECT_EQ(edit.text(), c.inserted);
    }
}

TEST(EditTest, ADroppedCharacterLeavesTextCaretAndSelectionAlone) {
    QWidget parent;
    Edit edit(&parent);
    edit.onKeyPress = dropLessThan;
    edit.setText("abcd");
    edit.setSelection(1, 2);
    type(&edit, "<");
    EXPECT_EQ(edit.text(), "abcd");
    EXPECT_EQ(edit.selectedText(), "bc");
    edit.setCursorPosition(2);
    type(&edit, "<");
    EXPECT_EQ(edit.text(), "abcd");
    EXPECT_EQ(edit.cursorPosition(), 2);
}

TEST(EditTest, PastedAndProgrammaticTextBypassTheKeyHandler) {
    QWidget parent;
    Edit edit(&parent);
    edit.onKeyPress = dropLessThan;
    QApplication::clipboard()->setText("<b>");
    QTest::keySequence(&edit, QKeySequence::Paste);
    EXPECT_EQ(edit.text(), "<b>");
    edit.setText("<i>");
    EXPECT_EQ(edit.text(), "<i>");
}

TEST(ButtonEditTest, TheButtonIs18PixelsWideAtTheRightEndInsideTheBorder) {
    QWidget parent;
    FakeServices services;
    FileOpenEdit edit(&parent, services);
    edit.setGeometry(80, 84, 385, 21);
    parent.show();
    const QRect button = edit.button()->geometry();
    EXPECT_EQ(button.width(), ButtonEdit::kButtonWidth);
    EXPECT_LE(button.right(), edit.width() - 1);
    EXPECT_GE(button.right(), edit.width() - 4);
    EXPECT_GE(button.top(), 0);
    EXPECT_LE(button.bottom(), edit.height() - 1);
    EXPECT_EQ(edit.textMargins().right(), ButtonEdit::kButtonWidth);
    EXPECT_EQ(edit.button()->focusPolicy(), Qt::NoFocus);
}

TEST(ButtonEditTest, TheFileButtonAsksWithTheFieldsSettingsAndTakesTheChosenPath) {
    QWidget parent;
    FakeServices services;
    FileOpenEdit edit(&parent, services);
    edit.dialogTitle = "GPX-Datei laden";
    edit.nameFilters = {"GPX-Dateien (*.gpx)", "Alle Dateien (*.*)"};
    edit.defaultSuffix = "gpx";
    edit.setText("alt.gpx");
    QSignalSpy changes(&edit, &QLineEdit::textChanged);

    edit.button()->click();  // Cancel
    EXPECT_EQ(edit.text(), "alt.gpx");
    EXPECT_EQ(changes.count(), 0);

    services.fileAnswer = QStringList{"/daten/neu.gpx"};
    edit.button()->click();
    EXPECT_EQ(edit.text(), "/daten/neu.gpx");
    EXPECT_EQ(changes.count(), 1);

    // Several files show as the dialogs show them.
    services.fileAnswer = QStringList{"/daten/a b.gpx", "/daten/pq.zip"};
    edit.button()->click();
    EXPECT_EQ(edit.text(), "\"/daten/a b.gpx\" \"/daten/pq.zip\"");
    EXPECT_EQ(changes.count(), 2);

    ASSERT_EQ(services.fileRequests.size(), 3u);
    const FileOpenSettings& asked = services.fileRequests[0];
    EXPECT_EQ(asked.title, "GPX-Datei laden");
    EXPECT_EQ(asked.nameFilters, (QStringList{"GPX-Dateien (*.gpx)", "Alle Dateien (*.*)"}));
    EXPECT_EQ(asked.defaultSuffix, "gpx");
    EXPECT_EQ(asked.fileName, "alt.gpx");
}

TEST(ButtonEditTest, TheFolderButtonStartsAtTheFieldsFolderAndTakesTheChosenOne) {
    QWidget parent;
    FakeServices services;
    BrowseEdit edit(&parent, services);
    edit.setText("/tmp/");

    edit.button()->click();  // Cancel
    EXPECT_EQ(edit.text(), "/tmp/");

    services.folderAnswer = "/home/karten";
    edit.button()->click();
    EXPECT_EQ(edit.text(), "/home/karten");
    EXPECT_EQ(services.folderRequests, (std::vector<QString>{"/tmp/", "/tmp/"}));
}

}  // namespace
}  // namespace tramkel::window
