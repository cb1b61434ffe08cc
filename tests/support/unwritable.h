#pragma once

#ifndef _WIN32

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>

namespace tramkel::test {

inline bool runningAsRoot() {
    return ::geteuid() == 0;
}

/// Makes a file or directory unwritable for this process while it lives: by its permission bits,
/// or for root, whom permission bits do not stop (and CI runs as root), by the immutable
/// attribute. Whether it managed is told by made().
class Unwritable {
  public:
    explicit Unwritable(const std::filesystem::path& path) : path_(path) {
        namespace fs = std::filesystem;
        if (!runningAsRoot()) {
            fs::permissions(
                path_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                fs::perm_options::remove);
            made_ = true;
            return;
        }
        made_ = setImmutable(true);
    }
    ~Unwritable() {
        namespace fs = std::filesystem;
        if (!made_) {
            return;
        }
        if (runningAsRoot()) {
            setImmutable(false);
        } else {
            std::error_code ignored;
            fs::permissions(path_, fs::perms::owner_write, fs::perm_options::add, ignored);
        }
    }
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;

    bool made() const { return made_; }

  private:
    bool setImmutable(bool on) const {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    std::filesystem::path path_;
    bool made_ = false;
};

}  // namespace tramkel::test

#endif
