#pragma once

// How the window's names read. The class is TfrmMain: "T" for a type, "frm" for a form (a
// top-level window), declared in "uMain" ("u" for a unit, a source file). A control's name is
// its kind followed by a German word: lbl label, edt edit field, btn button, mem multi-line text,
// rbx radio button, cbx check box; Titel = page title, Ebene = layer, Sprache = language (De, En),
// Dir = output folder, Eine Datei = one file, Ausfuehrlich = detailed (the detailed map). A handler
// is named after its control and event: FormCreate runs once the window is built, edtChange after
// any field's text changed, edt…KeyPress sees each typed character before the field does,
// btnDoClick is Create.

#include <QWidget>

#include <memory>

#include "app/window/edits.h"
#include "app/window/window_services.h"
#include "app/window_logic.h"
#include "page/language.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tramkel::window {

/// tramkel's one window. Every handler reads what it needs from the controls at the moment of
/// use; the window keeps no other state than the preview that shows its runs' pages.
class TfrmMain : public QWidget {
    Q_OBJECT
  public:
    explicit TfrmMain(WindowServices& services, QWidget* parent = nullptr);

    // The controls. Each carries its name as objectName too.
    BrowseEdit* edtDir;
    FileOpenEdit* edtGPX;
    QLabel* lblGPX;
    QLabel* lblDir;
    QLabel* lblHTML;
    QLabel* lblPOI;
    Edit* edtHTML;
    Edit* edtPOI;
    QPushButton* btnDo;
    QLabel* lblTitel;
    QLabel* lblEbene;
    Edit* edtTitel;
    Edit* edtEbene;
    QLabel* lblCopyright;
    QRadioButton* rbxSpracheDe;
    QLabel* lblSprache;
    QRadioButton* rbxSpracheEn;
    /// Writes only the page, which then carries everything it needs (off at start); the POI
    /// file's name field is disabled while it is ticked.
    QCheckBox* cbxEineDatei;
    /// Writes the detailed map instead of the plain page (off at start).
    QCheckBox* cbxAusfuehrlich;

    // The event handlers. Qt reaches them only through runHandler (failure_handler.h).
    /// Enables btnDo when the GPX file and the output directory exist and both file names are
    /// given (the page's alone for a single file). Runs on every change of the six fields and
    /// of cbxEineDatei.
    void edtChange();
    /// Fills the directory field with the default output folder (output_folder.h); runs once,
    /// last in construction.
    void FormCreate();
    /// Runs one export and reports it.
    void btnDoClick();
    void edtTitelKeyPress(QChar& key);
    void edtEbeneKeyPress(QChar& key);
    /// Serves both file name fields.
    void edtHTMLKeyPress(QChar& key);
    /// Switches the window's texts to the language just selected.
    void rbxSpracheClick();
    /// Enables the POI file's name field only where a POI file is written, then asks the rule
    /// of btnDo again.
    void cbxEineDateiClick();

    /// Puts `paths`, made absolute, into the GPX field, as if chosen with its button: the files
    /// named on the command line or dropped on the window.
    void openGpxFiles(const QStringList& paths);

    /// What the controls hold now, as a click on Create would take it.
    WindowFields fields() const;

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    InterfaceLanguage interfaceLanguage() const;

    WindowServices& services_;
    std::unique_ptr<WindowDesktop> desktop_;
    WindowRuns runs_;
};

}  // namespace tramkel::window
