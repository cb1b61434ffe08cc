#include "app/window/window_services.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#ifdef _WIN32
#include "platform/system.h"
#endif

namespace tramkel::window {

namespace {

// Without an owner the box is application-modal and Qt centres it on the screen. Its text is
// plain: a file or waypoint name in a message must show as it is, never as markup.
void showMessage(QMessageBox::Icon icon, const QString& caption, const QString& text) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace

std::optional<QStringList> DesktopServices::chooseFiles(QWidget* owner,
                                                        const FileOpenSettings& settings) {
    QFileDialog dialog(owner, settings.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(settings.nameFilters);
    dialog.setDefaultSuffix(settings.defaultSuffix);
    if (!settings.fileName.isEmpty()) {
        dialog.selectFile(settings.fileName);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    QStringList chosen;
    for (const QString& file : dialog.selectedFiles()) {
        chosen.append(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
    }
    return chosen;
}

std::optional<QString> DesktopServices::chooseFolder(QWidget* owner, const QString& start) {
    const QString folder = QFileDialog::getExistingDirectory(owner, QString(), start);
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return QDir::toNativeSeparators(folder);
}

void DesktopServices::showInformation(const QString& caption, const QString& text) {
    showMessage(QMessageBox::Information, caption, text);
}

void DesktopServices::showError(const QString& caption, const QString& text) {
    showMessage(QMessageBox::Critical, caption, text);
}

void DesktopServices::openPage(const std::string& target, const std::string& directory) {
#ifdef _WIN32
    tramkel::openWithDesktop(target, directory);
#else
    static_cast<void>(directory);  // desktop openers take no working directory
    const QString text = QString::fromStdString(target);
    QDesktopServices::openUrl(
        text.startsWith(QStringLiteral("http://")) ? QUrl(text) : QUrl::fromLocalFile(text));
#endif
}

std::unique_ptr<PreviewServer> DesktopServices::startPreview() {
    return std::make_unique<PreviewServer>();
}

}  // namespace tramkel::window
