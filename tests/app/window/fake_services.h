#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/window/window_services.h"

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
    std::optional<QString> fileAnswer;
    std::optional<QString> folderAnswer;
    std::vector<FileOpenSettings> fileRequests;
    std::vector<QString> folderRequests;
    std::function<void()> whileInformationShows;

    std::optional<QString> chooseFile(QWidget*, const FileOpenSettings& settings) override {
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
    void openPage(const std::string& pagePath, const std::string& directory) override {
        calls.push_back({"open", pagePath, directory});
    }
};

inline void PrintTo(const FakeServices::Call& call, std::ostream* out) {
    *out << call.kind << "(" << call.first << " | " << call.second << ")";
}

}  // namespace tramkel::window::test
