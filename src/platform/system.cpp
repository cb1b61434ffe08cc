#include "platform/system.h"

#include <system_error>

namespace tramkel {

namespace fs = std::filesystem;

fs::path toPath(const std::string& utf8Path) {
    return fs::path(std::u8string(utf8Path.begin(), utf8Path.end()));
}

std::string withTrailingSeparator(std::string directory) {
    if (directory.empty() || directory.back() != kDirectorySeparator) {
        directory += kDirectorySeparator;
    }
    return directory;
}

std::string absolutePath(const std::string& path) {
    std::error_code error;
    // Normalised by its text alone ("a/./b", "a/x/../b"), the way the user would write it.
    const fs::path absolute = fs::absolute(toPath(path), error).lexically_normal();
    if (error) {
        return path;
    }
    const std::u8string text = absolute.u8string();
    return {text.begin(), text.end()};
}

Error fileError(const std::string& path, std::string_view participle, std::string_view reason) {
    std::string message = "Datei " + absolutePath(path) + " kann nicht ";
    message += participle;
    message += " werden. ";
    message += reason;
    return Error(message);
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (fs::equivalent(toPath(a), toPath(b), error)) {
        return true;
    }
    // A file that does not exist yet can only be compared by name.
    const fs::path first = fs::weakly_canonical(fs::absolute(toPath(a), error), error);
    if (error) {
        return false;
    }
    const fs::path second = fs::weakly_canonical(fs::absolute(toPath(b), error), error);
    return !error && first == second;
}

}  // namespace tramkel
