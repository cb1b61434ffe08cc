#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <locale>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/system.h"

namespace tramkel {

char userDecimalSeparator() {
    try {
        return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
    } catch (const std::exception&) {
        return '.';  // the environment names a locale this system does not have
    }
}

std::string programFolder() {
    std::string path(PATH_MAX, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0) {
        return withTrailingSeparator(absolutePath("."));
    }
    path.resize(static_cast<std::size_t>(length));
    return path.substr(0, path.rfind(kDirectorySeparator) + 1);
}

bool canCreateFilesIn(const std::string& folder) {
    struct stat info {};
    // access() asks the kernel, which also knows ACLs and read-only mounts.
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool isInstalledProgramFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Through its links: /bin is /usr/bin on most systems today, ~/bin may be a link anywhere.
    const fs::path path = fs::weakly_canonical(toPath(folder), error).lexically_normal();
    if (error || !path.is_absolute()) {
        return false;
    }
    const std::string text = withTrailingSeparator(path.string());
    constexpr std::string_view kSystemFolders[] = {
        "/bin/",       "/sbin/",          "/usr/bin/",        "/usr/sbin/",
        "/usr/games/", "/usr/local/bin/", "/usr/local/sbin/", "/usr/local/games/"};
    // Packages' own folders: add-on packages, the programs' private folders, snaps.
    constexpr std::string_view kPackageTrees[] = {"/opt/", "/usr/lib/", "/usr/libexec/",
                                                  "/usr/local/lib/", "/snap/"};
    if (std::find(std::begin(kSystemFolders), std::end(kSystemFolders), text) !=
            std::end(kSystemFolders) ||
        std::any_of(std::begin(kPackageTrees), std::end(kPackageTrees),
                    [&text](std::string_view tree) { return text.starts_with(tree); })) {
        return true;
    }
    // Any other install prefix (~/.local, /srv/tools): the programs' bin beside the share
    // folder the install put the desktop entry into.
    return fs::is_regular_file(path.parent_path() / "share" / "applications" / "tramkel.desktop",
                               error);
}

void openWithDesktop(const std::string& target, const std::string& directory) {
    // The opener runs detached (a grandchild), so no zombie is left and tramkel never waits.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::fork() == 0) {
            if (::chdir(directory.c_str()) != 0) {
                // The working directory is a courtesy to the opened program; open anyway.
            }
            // A browser talks on its standard streams long after tramkel has moved on; what it
            // says must not land among tramkel's own output or in the user's terminal.
            if (const int nowhere = ::open("/dev/null", O_RDWR); nowhere >= 0) {
                for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
                    ::dup2(nowhere, stream);
                }
                if (nowhere > STDERR_FILENO) {
                    ::close(nowhere);
                }
            }
            ::execlp("xdg-open", "xdg-open", target.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::_exit(0);
    }
    if (child > 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
    }
}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    return {argv, argv + argc};
}

void printLine(std::FILE* stream, std::string_view utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

void returnFreedMemory() noexcept {
#if defined(__GLIBC__)
    // glibc keeps a freed file's text in its heap once it has raised its threshold for mapping
    // memory of its own to that size; the next file's text then lands beside it.
    ::malloc_trim(0);
#endif
}

}  // namespace tramkel
