#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace tramkel {

#ifdef _WIN32
inline constexpr char kDirectorySeparator = '\\';
#else
inline constexpr char kDirectorySeparator = '/';
#endif

/// The file-system path of a UTF-8 path text.
std::filesystem::path toPath(const std::string& utf8Path);

/// `directory` with the directory separator appended when its last character is not one.
std::string withTrailingSeparator(std::string directory);

/// The absolute form of `path` with "." and "x/.." taken out by its text, for messages.
std::string absolutePath(const std::string& path);

/// How every failure to open, read, create, write or save a file is told: "Datei <absolute path>
/// kann nicht <participle> werden. <reason>".
Error fileError(const std::string& path, std::string_view participle, std::string_view reason);

/// Whether the two paths name the same file, however spelled; a file that does not exist yet is
/// compared by its normalised absolute path.
bool sameFile(const std::string& a, const std::string& b);

/// The decimal separator of the user's number format (Windows: the user's locale settings;
/// elsewhere the locale the environment names); "." when it cannot be told.
char userDecimalSeparator();

/// The folder of the running program, ending with the directory separator.
std::string programFolder();

/// Whether this process may create files in `folder`, an existing directory. The folder's
/// access rules decide (ACLs on Windows, a read-only mount elsewhere), not only its mode bits.
bool canCreateFilesIn(const std::string& folder);

/// Whether `folder`, a program's folder, is where a system, a package or an installer put
/// programs: the system's program folders (outside Windows: /usr/bin and its kin, /opt, /snap;
/// on Windows: Program Files), the folder of an install prefix (its bin beside a share folder
/// that holds tramkel's desktop entry), or a folder tramkel's installer installed into (its
/// uninstaller beside the programs). A user's files never belong there, whoever may write
/// there.
bool isInstalledProgramFolder(const std::string& folder);

/// Asks the desktop to open `target` (a file or an address) with its default program, with
/// `directory` as working directory. The outcome is not examined.
void openWithDesktop(const std::string& target, const std::string& directory);

/// The program's arguments, the program itself first, in UTF-8. (On Windows `argv` is in the
/// ANSI code page, which cannot hold every character of a path or title; the wide command line
/// is read instead.)
std::vector<std::string> commandLineArguments(int argc, char** argv);

/// Hands memory freed by the program back to the system where its allocator keeps it: between
/// files read one after the other, so that several cost no more than the largest.
void returnFreedMemory() noexcept;

/// Writes `utf8` and a line break to `stream` (stdout or stderr), so that a console shows it
/// as it is.
void printLine(std::FILE* stream, std::string_view utf8);

}  // namespace tramkel
