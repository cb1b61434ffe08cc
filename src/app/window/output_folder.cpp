#include "app/window/output_folder.h"

#include <QDir>
#include <QStandardPaths>

#include "platform/system.h"

namespace tramkel::window {

OutputFolderCandidates outputFolderCandidates() {
    const auto native = [](const QString& path) {
        return path.isEmpty() ? std::string() : QDir::toNativeSeparators(path).toStdString();
    };
    return {tramkel::programFolder(),
            native(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)),
            native(QDir::homePath())};
}

}  // namespace tramkel::window
