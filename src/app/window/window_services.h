#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/preview_server.h"
#include "app/window_logic.h"

class QWidget;

namespace tramkel::window {

/// How the file-open dialog of a file field is set up.
struct FileOpenSettings {
    QString title;
    QStringList nameFilters;  ///< "GPX-Dateien (*.gpx)", first entry preselected
    QString defaultSuffix;    ///< added to a typed name that has none
    QString fileName;         ///< the name the dialog starts with
};

/// The GPX field's text for `files` (gpxFieldText).
inline QString fieldTextOf(const QStringList& files) {
    std::vector<std::string> paths;
    for (const QString& file : files) {
        paths.push_back(file.toStdString());
    }
    return QString::fromStdString(gpxFieldText(paths));
}

/// Everything the window asks of the desktop: dialogs, message boxes and the opener. The
/// window reaches the desktop only through this, so tests can answer in its place without a
/// modal box ever blocking them.
class WindowServices {
  public:
    virtual ~WindowServices() = default;

    /// The full native paths of the existing files the user chose (one or several), or nothing
    /// on Cancel.
    virtual std::optional<QStringList> chooseFiles(QWidget* owner,
                                                   const FileOpenSettings& settings) = 0;
    /// The native path of the folder the user chose (no trailing separator except for a
    /// root), or nothing on Cancel.
    virtual std::optional<QString> chooseFolder(QWidget* owner, const QString& start) = 0;
    /// A modal information box; returns when it has been closed.
    virtual void showInformation(const QString& caption, const QString& text) = 0;
    /// A modal error box; returns when it has been closed.
    virtual void showError(const QString& caption, const QString& text) = 0;
    /// Hands a written page, its preview address or its file path, to the desktop's opener; the
    /// outcome is not examined.
    virtual void openPage(const std::string& target, const std::string& directory) = 0;
    /// The server that shows the pages of this and later runs in the browser. Throws when it
    /// cannot start.
    virtual std::unique_ptr<PreviewServer> startPreview() = 0;
};

/// The real desktop: Qt's dialogs and message boxes, and the platform's opener.
class DesktopServices final : public WindowServices {
  public:
    std::optional<QStringList> chooseFiles(QWidget* owner,
                                           const FileOpenSettings& settings) override;
    std::optional<QString> chooseFolder(QWidget* owner, const QString& start) override;
    void showInformation(const QString& caption, const QString& text) override;
    void showError(const QString& caption, const QString& text) override;
    void openPage(const std::string& target, const std::string& directory) override;
    std::unique_ptr<PreviewServer> startPreview() override;
};

/// The shared window logic's requests (the run's boxes, the opener, the error box), passed on
/// to the window's services.
class ServicesDesktop final : public WindowDesktop {
  public:
    explicit ServicesDesktop(WindowServices& services) : services_(services) {}

    void showInformation(const std::string& caption, const std::string& text) override {
        services_.showInformation(QString::fromStdString(caption), QString::fromStdString(text));
    }
    void showError(const std::string& caption, const std::string& text) override {
        services_.showError(QString::fromStdString(caption), QString::fromStdString(text));
    }
    void openPage(const std::string& target, const std::string& directory) override {
        services_.openPage(target, directory);
    }
    std::unique_ptr<PreviewServer> startPreview() override { return services_.startPreview(); }

  private:
    WindowServices& services_;
};

}  // namespace tramkel::window
