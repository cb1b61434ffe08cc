#pragma once

#include <QLineEdit>
#include <functional>

#include "app/window/window_services.h"

class QToolButton;

namespace tramkel::window {

/// A one-line text field whose typed characters pass `onKeyPress` before they are inserted;
/// a handler that sets the character to null drops it. Text that arrives any other way
/// (pasted, set by a dialog or by the program) does not pass it.
class Edit : public QLineEdit {
    Q_OBJECT
  public:
    explicit Edit(QWidget* parent);

    std::function<void(QChar& key)> onKeyPress;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Files dragged onto a field are left to the window, which puts them into the GPX field;
    // text dragged between fields stays the field's.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

/// A text field with an 18-pixel button at its right end, inside its border.
class ButtonEdit : public Edit {
    Q_OBJECT
  public:
    static constexpr int kButtonWidth = 18;

    ButtonEdit(QWidget* parent, WindowServices& services);

    QToolButton* button() const { return button_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    WindowServices& services() const { return services_; }
    /// Runs when the button is pressed, after the focus has moved into the field.
    virtual void buttonPressed() = 0;

  private:
    WindowServices& services_;
    QToolButton* button_;
};

/// The GPX file field: its button opens the file-open dialog, and the chosen file's full path
/// becomes the field's text.
class FileOpenEdit final : public ButtonEdit {
    Q_OBJECT
  public:
    FileOpenEdit(QWidget* parent, WindowServices& services);

    QString dialogTitle;
    QStringList nameFilters;
    QString defaultSuffix;

  protected:
    void buttonPressed() override;
};

/// The output directory field: its button opens the browse-for-folder dialog.
class BrowseEdit final : public ButtonEdit {
    Q_OBJECT
  public:
    BrowseEdit(QWidget* parent, WindowServices& services);

  protected:
    void buttonPressed() override;
};

}  // namespace tramkel::window
