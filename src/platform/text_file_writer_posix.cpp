#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/file_kind_posix.h"
#include "platform/system.h"
#include "platform/text_file_writer.h"

namespace tramkel {
namespace {

/// What every temporary file of `name` is called before its own part: hidden, and never the
/// name of a file the preview serves.
std::string temporaryPrefixFor(const std::string& name) {
    return "." + name + ".tramkel-";
}

/// A name for the temporary file of `name` that the folder does not hold yet, most likely; the
/// caller creates it exclusively and asks again when it does. It carries the process's number,
/// so that a later run can tell a file that a killed run left from one still being written.
std::string temporaryNameFor(const std::string& name) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string result = temporaryPrefixFor(name) + std::to_string(::getpid()) + "-";
    for (int i = 0; i < 8; ++i) {
        result += kLetters[pick(random)];
    }
    return result;
}

/// Removes from `folder` the temporary files of `name` whose process has ended: a run killed in
/// the instant between naming its finished file and moving it into place leaves one, and this
/// is the only run that knows its name. Files of a process that still runs are left alone.
void removeLeftTemporaries(int folder, const std::string& name) {
    const int listing = ::dup(folder);
    if (listing < 0) {
        return;
    }
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return;
    }
    const std::string prefix = temporaryPrefixFor(name);
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view entryName(entry->d_name);
        if (!entryName.starts_with(prefix)) {
            continue;
        }
        const std::string_view rest = entryName.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        if (dash == std::string_view::npos || rest.size() != dash + 9) {
            continue;
        }
        long pid = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
        if (error != std::errc() || end != rest.data() + dash || pid <= 0) {
            continue;
        }
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            ::unlinkat(folder, entry->d_name, 0);
        }
    }
    ::closedir(entries);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// The file that writing to `path` replaces: where a symbolic link points, so that a link the
/// user keeps into another folder still leads to the new file.
std::string targetOf(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
        return path;
    }
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(path, error);
    return error ? path : resolved.string();  // a link to nothing is replaced itself
}

}  // namespace

TextFileWriter::TextFileWriter(std::string path) : path_(std::move(path)) {
    target_ = targetOf(path_);
    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) {
        fail("erstellt", errno);
    }
    if (exists) {
        if (S_ISDIR(existing.st_mode)) {
            fail("erstellt", EISDIR);
        }
        if (const char* reason = posix::notAFileReason(existing.st_mode)) {
            fail("erstellt", reason);
        }
        // The file would be replaced, not written; a file the user made read-only stays. Root
        // may write any file, so for root the permission bits say it.
        if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
            fail("erstellt", errno);
        }
        if (::geteuid() == 0 && (existing.st_mode & 0222) == 0) {
            fail("erstellt", EACCES);
        }
    }

    folder_ = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) {
        fail("erstellt", errno);
    }
    removeLeftTemporaries(folder_, nameOf(target_));
    // A file without a name vanishes with the process however it ends; it gets its name only
    // when it is complete.
    fd_ = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        // A folder removed since it was opened refuses such a file with EPERM on some file
        // systems, which would tell the user of rights they lack rather than of the folder gone.
        int error = errno;
        if (struct stat folder{}; ::fstat(folder_, &folder) == 0 && folder.st_nlink == 0) {
            error = ENOENT;
        }
        discard();
        fail("erstellt", error);
    }
    // File systems without such files get a hidden one, removed again on every failure.
    for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
        const std::string name = temporaryNameFor(nameOf(target_));
        fd_ = ::openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temporaryName_ = name;
        } else if (errno != EEXIST) {
            const int error = errno;
            discard();
            fail("erstellt", error);
        }
    }
    if (fd_ < 0) {
        discard();
        fail("erstellt", EEXIST);
    }
    if (exists) {
        // The new file takes the place of the old one with its permissions (and, where this
        // process may, its owner), as writing into it would have kept them.
        ::fchmod(fd_, existing.st_mode & 07777);
        if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
            if (::fchown(fd_, existing.st_uid, existing.st_gid) != 0) {
                // Only root may give a file away; the new file then belongs to the user.
            }
        }
    }
    buffer_.reserve(kBufferSize + 1024);
}

TextFileWriter::~TextFileWriter() {
    discard();
}

void TextFileWriter::discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporaryName_.empty()) {
        ::unlinkat(folder_, temporaryName_.c_str(), 0);
        temporaryName_.clear();
    }
    if (folder_ >= 0) {
        ::close(folder_);
        folder_ = -1;
    }
}

void TextFileWriter::finish() {
    if (finished_) {
        return;
    }
    flush();
    if (::fsync(fd_) != 0) {
        fail("geschrieben", errno);
    }
    finished_ = true;
}

void TextFileWriter::replace() {
    finish();
    if (temporaryName_.empty()) {
        // The file gets a name beside its target first: a link can create a name, never replace
        // one. Through /proc any process may do this; without /proc only a privileged one.
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        for (int attempt = 0; temporaryName_.empty(); ++attempt) {
            const std::string name = temporaryNameFor(nameOf(target_));
            if (::linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                (errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0 &&
                 ::linkat(fd_, "", folder_, name.c_str(), AT_EMPTY_PATH) == 0)) {
                temporaryName_ = name;
            } else if (errno != EEXIST || attempt == 100) {
                fail("gespeichert", errno);
            }
        }
    }
    if (::renameat(folder_, temporaryName_.c_str(), folder_, nameOf(target_).c_str()) != 0) {
        fail("gespeichert", errno);
    }
    temporaryName_.clear();
    // The new name reaches the disk with the folder; some file systems cannot sync a folder.
    if (::fsync(folder_) != 0 && errno != EINVAL) {
        fail("gespeichert", errno);
    }
    discard();
}

void TextFileWriter::flush() {
    if (fd_ < 0 || finished_) {
        fail("geschrieben", EBADF);
    }
    std::size_t written = 0;
    while (written < buffer_.size()) {
        const ssize_t result = ::write(fd_, buffer_.data() + written, buffer_.size() - written);
        if (result < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("geschrieben", errno);
        }
        written += static_cast<std::size_t>(result);
    }
    buffer_.clear();
}

void TextFileWriter::fail(const char* participle, int error) const {
    fail(participle, std::string(std::strerror(error)));
}

void TextFileWriter::fail(const char* participle, const std::string& reason) const {
    throw fileError(path_, participle, reason);
}

}  // namespace tramkel
