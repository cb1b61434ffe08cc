#include "app/window/edits.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

#include "app/window/failure_handler.h"

namespace tramkel::window {

Edit::Edit(QWidget* parent) : QLineEdit(parent) {}

void Edit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    if (!onKeyPress || typed.isEmpty()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QString kept;
    kept.reserve(typed.size());
    for (QChar key : typed) {
        onKeyPress(key);
        if (!key.isNull()) {
            kept += key;
        }
    }
    if (kept == typed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A dropped character leaves text, caret and selection as they were.
    event->accept();
    if (!kept.isEmpty()) {
        insert(kept);
    }
}

void Edit::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->ignore();  // on to the window
        return;
    }
    QLineEdit::dragEnterEvent(event);
}

void Edit::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    QLineEdit::dragMoveEvent(event);
}

void Edit::dropEvent(QDropEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    QLineEdit::dropEvent(event);
}

ButtonEdit::ButtonEdit(QWidget* parent, WindowServices& services)
    : Edit(parent), services_(services), button_(new QToolButton(this)) {
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setCursor(Qt::ArrowCursor);
    button_->setAutoRaise(false);
    setTextMargins(0, 0, kButtonWidth, 0);
    connect(button_, &QToolButton::clicked, this, [this] {
        runHandler(services_, [this] {
            setFocus(Qt::OtherFocusReason);
            buttonPressed();
        });
    });
}

void ButtonEdit::resizeEvent(QResizeEvent* event) {
    Edit::resizeEvent(event);
    QStyleOptionFrame option;
    initStyleOption(&option);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    button_->setGeometry(width() - frame - kButtonWidth, frame, kButtonWidth, height() - 2 * frame);
}

FileOpenEdit::FileOpenEdit(QWidget* parent, WindowServices& services)
    : ButtonEdit(parent, services) {
    button()->setText(QStringLiteral("…"));
}

void FileOpenEdit::buttonPressed() {
    const FileOpenSettings settings{dialogTitle, nameFilters, defaultSuffix, text()};
    if (const auto chosen = services().chooseFiles(this, settings)) {
        setText(fieldTextOf(*chosen));
    }
}

BrowseEdit::BrowseEdit(QWidget* parent, WindowServices& services) : ButtonEdit(parent, services) {
    button()->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
}

void BrowseEdit::buttonPressed() {
    if (const auto chosen = services().chooseFolder(this, text())) {
        setText(*chosen);
    }
}

}  // namespace tramkel::window
