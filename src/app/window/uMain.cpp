#include "app/window/uMain.h"

#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <optional>
#include <string>

#include "app/window/failure_handler.h"
#include "app/window/output_folder.h"
#include "app/window/qt_translations.h"
#include "platform/system.h"

namespace tramkel::window {

namespace {

constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

template <class Widget>
Widget* place(Widget* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

// Labels keep their design size as a minimum and grow with their text, so a longer caption
// or a wider fallback font is never clipped.
QLabel* makeLabel(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* label = place(new QLabel(parent), name, left, top, width, height);
    label->setTextFormat(Qt::PlainText);
    label->setMinimumSize(width, height);
    return label;
}

void setLabelText(QLabel* label, const char* text) {
    label->setText(QString::fromUtf8(text));
    label->resize(label->sizeHint().expandedTo(label->minimumSize()));
}

void applyTexts(TfrmMain& window, const WindowTexts& texts) {
    setLabelText(window.lblSprache, texts.sprache);
    setLabelText(window.lblTitel, texts.titel);
    setLabelText(window.lblEbene, texts.ebene);
    setLabelText(window.lblGPX, texts.gpx);
    window.edtGPX->dialogTitle = QString::fromUtf8(texts.gpxDialogTitle);
    setLabelText(window.lblDir, texts.dir);
    setLabelText(window.lblHTML, texts.html);
    setLabelText(window.lblPOI, texts.poi);
    window.btnDo->setText(QString::fromUtf8(texts.create));
    window.cbxEineDatei->setText(QString::fromUtf8(texts.singleFile));
    window.cbxAusfuehrlich->setText(QString::fromUtf8(texts.detailed));
}

QFont designFont() {
    QFont font;
    // Tahoma where the system has it, else the platform's own sans-serif.
    font.setFamilies(
        {QStringLiteral("Tahoma"), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

QIcon programIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 256}) {
        icon.addFile(QStringLiteral(":/tramkel/tramkel-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

/// The local files a drag carries, or nothing: a folder, an address or text among them is not
/// the GPX field's to take.
std::optional<QStringList> droppedFiles(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) {
        return std::nullopt;
    }
    QStringList files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile() || QFileInfo(url.toLocalFile()).isDir()) {
            return std::nullopt;
        }
        files.append(url.toLocalFile());
    }
    return files;
}

}  // namespace

TfrmMain::TfrmMain(WindowServices& services, QWidget* parent)
    : QWidget(parent, kWindowFlags),
      services_(services),
      desktop_(std::make_unique<ServicesDesktop>(services)),
      runs_(*desktop_) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    setWindowIcon(programIcon());
    // The design's 476 x 229, grown by one row for the single-file box under the file names;
    // the bottom row keeps its distance to the window's lower edge.
    constexpr int kRow = 27;
    setFixedSize(476, 229 + kRow);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);
    setAutoFillBackground(true);
    setFont(designFont());
    setAcceptDrops(true);

    edtDir = place(new BrowseEdit(this, services), "edtDir", 80, 111, 385, 21);
    edtGPX = place(new FileOpenEdit(this, services), "edtGPX", 80, 84, 385, 21);
    lblGPX = makeLabel(this, "lblGPX", 8, 87, 52, 13);
    lblDir = makeLabel(this, "lblDir", 8, 114, 57, 13);
    lblHTML = makeLabel(this, "lblHTML", 8, 141, 59, 13);
    lblPOI = makeLabel(this, "lblPOI", 8, 168, 51, 13);
    edtHTML = place(new Edit(this), "edtHTML", 80, 138, 161, 21);
    edtPOI = place(new Edit(this), "edtPOI", 80, 165, 161, 21);
    btnDo = place(new QPushButton(this), "btnDo", 390, 196 + kRow, 75, 25);
    lblTitel = makeLabel(this, "lblTitel", 8, 33, 52, 13);
    lblEbene = makeLabel(this, "lblEbene", 8, 60, 58, 13);
    edtTitel = place(new Edit(this), "edtTitel", 80, 30, 161, 21);
    edtEbene = place(new Edit(this), "edtEbene", 80, 57, 161, 21);
    lblCopyright = makeLabel(this, "lblCopyright", 8, 207 + kRow, 78, 13);
    rbxSpracheDe = place(new QRadioButton(QString::fromUtf8(WindowDefaults::germanButton), this),
                         "rbxSpracheDe", 80, 7, 65, 17);
    lblSprache = makeLabel(this, "lblSprache", 8, 8, 43, 13);
    rbxSpracheEn = place(new QRadioButton(QString::fromUtf8(WindowDefaults::englishButton), this),
                         "rbxSpracheEn", 160, 7, 65, 17);
    cbxEineDatei = place(new QCheckBox(this), "cbxEineDatei", 80, 165 + kRow, 161, 17);
    // The second option shares the single-file box's row, right of it.
    cbxAusfuehrlich = place(new QCheckBox(this), "cbxAusfuehrlich", 250, 165 + kRow, 161, 17);

    rbxSpracheDe->setChecked(true);
    edtTitel->setText(QString::fromUtf8(WindowDefaults::pageTitle));
    edtEbene->setText(QString::fromUtf8(WindowDefaults::layerTitle));
    edtHTML->setText(QString::fromUtf8(WindowDefaults::htmlName));
    edtPOI->setText(QString::fromUtf8(WindowDefaults::poiName));
    const FileDialogSettings dialog = gpxDialogSettings(WindowDefaults::language, {});
    for (const std::string& filter : dialog.nameFilters) {
        edtGPX->nameFilters.append(QString::fromStdString(filter));
    }
    edtGPX->defaultSuffix = QString::fromStdString(dialog.defaultSuffix);
    setLabelText(lblCopyright, WindowDefaults::copyright);
    applyTexts(*this, windowTexts(WindowDefaults::language));
    useQtTranslations(WindowDefaults::language);
    btnDo->setEnabled(false);

    setTabOrder(rbxSpracheDe, rbxSpracheEn);
    setTabOrder(rbxSpracheEn, edtTitel);
    setTabOrder(edtTitel, edtEbene);
    setTabOrder(edtEbene, edtGPX);
    setTabOrder(edtGPX, edtDir);
    setTabOrder(edtDir, edtHTML);
    setTabOrder(edtHTML, edtPOI);
    setTabOrder(edtPOI, cbxEineDatei);
    setTabOrder(cbxEineDatei, cbxAusfuehrlich);
    setTabOrder(cbxAusfuehrlich, btnDo);
    rbxSpracheDe->setFocus();  // the first in tab order has the focus when the window opens

    for (Edit* field : {static_cast<Edit*>(edtTitel), static_cast<Edit*>(edtEbene),
                        static_cast<Edit*>(edtGPX), static_cast<Edit*>(edtDir), edtHTML, edtPOI}) {
        connect(field, &QLineEdit::textChanged, this,
                [this] { runHandler(services_, [this] { edtChange(); }); });
    }
    edtTitel->onKeyPress = [this](QChar& key) {
        runHandler(services_, [&] { edtTitelKeyPress(key); });
    };
    edtEbene->onKeyPress = [this](QChar& key) {
        runHandler(services_, [&] { edtEbeneKeyPress(key); });
    };
    edtHTML->onKeyPress = edtPOI->onKeyPress = [this](QChar& key) {
        runHandler(services_, [&] { edtHTMLKeyPress(key); });
    };
    // A button that becomes selected, by mouse or by arrow key, switches the language; the one
    // that loses the selection, and a click on the selected one, change nothing.
    for (QRadioButton* button : {rbxSpracheDe, rbxSpracheEn}) {
        connect(button, &QRadioButton::toggled, this, [this](bool selected) {
            if (selected) {
                runHandler(services_, [this] { rbxSpracheClick(); });
            }
        });
    }
    connect(cbxEineDatei, &QCheckBox::toggled, this,
            [this] { runHandler(services_, [this] { cbxEineDateiClick(); }); });
    connect(btnDo, &QPushButton::clicked, this,
            [this] { runHandler(services_, [this] { btnDoClick(); }); });

    if (const QScreen* screen = this->screen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    runHandler(services_, [this] { FormCreate(); });
}

void TfrmMain::FormCreate() {
    edtDir->setText(QString::fromStdString(
        defaultOutputFolder(outputFolderCandidates(), tramkel::canCreateFilesIn)));
}

void TfrmMain::openGpxFiles(const QStringList& paths) {
    QStringList full;
    for (const QString& path : paths) {
        full.append(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    }
    edtGPX->setText(fieldTextOf(full));
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    if (droppedFiles(event->mimeData())) {
        event->acceptProposedAction();
    }
}

void TfrmMain::dragMoveEvent(QDragMoveEvent* event) {
    if (droppedFiles(event->mimeData())) {
        event->acceptProposedAction();
    }
}

void TfrmMain::dropEvent(QDropEvent* event) {
    if (const std::optional<QStringList> files = droppedFiles(event->mimeData())) {
        event->acceptProposedAction();
        runHandler(services_, [&] { openGpxFiles(*files); });
    }
}

void TfrmMain::edtChange() {
    try {
        btnDo->setEnabled(createEnabled(fields()));
    } catch (...) {
        btnDo->setEnabled(false);
    }
}

void TfrmMain::cbxEineDateiClick() {
    edtPOI->setEnabled(poiNameUsed(cbxEineDatei->isChecked()));
    edtChange();
}

void TfrmMain::btnDoClick() {
    runs_.create(fields(), tramkel::userDecimalSeparator());
}

WindowFields TfrmMain::fields() const {
    return {edtGPX->text().toStdString(),
            edtDir->text().toStdString(),
            edtTitel->text().toStdString(),
            edtEbene->text().toStdString(),
            edtHTML->text().toStdString(),
            edtPOI->text().toStdString(),
            interfaceLanguage(),
            cbxEineDatei->isChecked(),
            cbxAusfuehrlich->isChecked()};
}

namespace {

void filterKey(KeyFilter filter, QChar& key) {
    if (!keepsTypedCharacter(filter, key.unicode())) {
        key = QChar();
    }
}

}  // namespace

void TfrmMain::edtTitelKeyPress(QChar& key) {
    filterKey(KeyFilter::PageTitle, key);
}

void TfrmMain::edtEbeneKeyPress(QChar& key) {
    filterKey(KeyFilter::LayerTitle, key);
}

void TfrmMain::edtHTMLKeyPress(QChar& key) {
    filterKey(KeyFilter::FileName, key);
}

void TfrmMain::rbxSpracheClick() {
    applyTexts(*this, windowTexts(interfaceLanguage()));
    useQtTranslations(interfaceLanguage());
}

// The two buttons share the window as their parent, so Qt keeps exactly one selected.
InterfaceLanguage TfrmMain::interfaceLanguage() const {
    return rbxSpracheDe->isChecked() ? InterfaceLanguage::German : InterfaceLanguage::English;
}

}  // namespace tramkel::window
