#include "app/window/output_folder.h"

#include <QDir>
#include <QStandardPaths>

#include "platform/system.h"

namespace tramkel::window {

std::string defaultOutputFolder(const OutputFolderCandidates& candidates,
                                const std::function<bool(const std::string&)>& canCreateFilesIn) {
    for (const std::string* folder :
         {&candidates.programFolder, &candidates.documents, &candidates.home}) {
        if (!folder->empty() && canCreateFilesIn(*folder)) {
            return tramkel::withTrailingSeparator(*folder);
        }
    }
    return candidates.programFolder;
}

OutputFolderCandidates outputFolderCandidates() {
    const auto native = [](const QString& path) {
        return path.isEmpty() ? std::string() : QDir::toNativeSeparators(path).toStdString();
    };
    return {tramkel::programFolder(),
            native(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)),
            native(QDir::homePath())};
}

}  // namespace tramkel::window
