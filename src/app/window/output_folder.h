#pragma once

#include <functional>
#include <string>

namespace tramkel::window {

/// The folders the output directory field may start with, best first. Empty where the desktop
/// names none.
struct OutputFolderCandidates {
    std::string programFolder;
    std::string documents;
    std::string home;
};

/// The folder the output directory field starts with, ending with the directory separator:
/// the program's own folder where files can be created there (a build folder, a copy unpacked
/// anywhere), else the user's documents, else the home folder. Where none of them takes files,
/// the program's folder, so that the first run says why.
std::string defaultOutputFolder(const OutputFolderCandidates& candidates,
                                const std::function<bool(const std::string&)>& canCreateFilesIn);

/// This program's and this user's candidates: the documents and home folders as Qt's standard
/// locations name them, in native spelling.
OutputFolderCandidates outputFolderCandidates();

}  // namespace tramkel::window
