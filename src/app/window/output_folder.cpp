#include "app/window/output_folder.h"

#include <QDir>
#include <QStandardPaths>

#include "platform/system.h"

namespace tramkel::window {

OutputFolderCandidates outputFolderCandidates() {
    const auto native = [](const QString& path) {
        return path.isEmpty() ? std::string() : QDir::toNativeSeparators(path).toStdString();
    };
    const std::string program = tramkel::programFolder();
    return {program, native(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)),
            native(QDir::homePath()), tramkel::isInstalledProgramFolder(program)};
}

}  // namespace tramkel::window
