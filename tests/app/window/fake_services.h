#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/window/window_services.h"
#include "platform/error.h"

namespace tramkel::window::test {

/// Stands in for the desktop: answers the dialogs as told and records every request in order.
class FakeServices final : public WindowServices {
  public:
    struct Call {
        std::string kind;  ///< "information", "error" or "open"
        std::string first;
        std::string second;
        bool operator==(const Call&) const = default;
    };

    std::vector<Call> calls;
    std::optional<QStringList> fileAnswer;
    std::optional<QString> folderAnswer;
    std::vector<FileOpenSettings> fileRequests;
    std::vector<QString> folderRequests;
    std::function<void()> whileInformationShows;
    /// Makes the preview server fail to start, as it does when no socket can be had.
    bool previewFails = false;
    int previewStarts = 0;

    std::optional<QStringList> chooseFiles(QWidget*, const FileOpenSettings& settings) override {
        fileRequests.push_back(settings);
        return fileAnswer;
    }
    std::optional<QString> chooseFolder(QWidget*, const QString& start) override {
        folderRequests.push_back(start);
        return folderAnswer;
    }
    void showInformation(const QString& caption, const QString& text) override {
        if (whileInformationShows) {
            whileInformationShows();
        }
        calls.push_back({"information", caption.toStdString(), text.toStdString()});
    }
    void showError(const QString& caption, const QString& text) override {
        calls.push_back({"error", caption.toStdString(), text.toStdString()});
    }
    void openPage(const std::string& target, const std::string& directory) override {
        calls.push_back({"open", target, directory});
    }
    std::unique_ptr<PreviewServer> startPreview() override {
        ++previewStarts;
        if (previewFails) {
            throw Error("Die Vorschau kann nicht starten");
        }
        return std::make_unique<PreviewServer>();
    }
};

inline void PrintTo(const FakeServices::Call& call, std::ostream* out) {
    *out << call.kind << "(" << call.first << " | " << call.second << ")";
}

}  // namespace tramkel::window::test
