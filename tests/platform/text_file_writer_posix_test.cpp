// What the writer promises where only a POSIX system can show it: the owner of the file it
// replaces, and the hidden named file it falls back on where the file system makes no unnamed
// ones.

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/text_file_writer.h"
#include "support/temp_dir.h"
#include "support/unwritable.h"

namespace tramkel {
namespace {

namespace fs = std::filesystem;
using test::filesIn;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// Root may give the replaced file's owner to the new one; a user may not, so only root can show
// it (and CI runs as root).
TEST(TextFileWriterPosix, TheReplacedFileKeepsItsOwner) {
    if (!test::runningAsRoot()) {
        GTEST_SKIP() << "only root can make a file that belongs to another user";
    }
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kNoGroup = 65534;
    TempDir dir;
    const std::string path = dir.file("gpx.txt");
    writeBytes(path, "old\r\n");
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNoGroup), 0);

    TextFileWriter file(path);
    file.writeLine("new");
    file.close();

    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(readBytes(path), "new\r\n");
    EXPECT_EQ(status.st_uid, kNobody);
    EXPECT_EQ(status.st_gid, kNoGroup);
}

/// Lets every later open of an unnamed file in this process fail as on a file system that has
/// none (vfat, NFS, some FUSE systems); ext4 and tmpfs always make one, so the writer's other way
/// would never run here.
bool refuseUnnamedFiles() {
    constexpr unsigned kUnnamed = O_TMPFILE & ~O_DIRECTORY;
    // The low half of the flags argument, wherever the system keeps it.
    constexpr std::size_t kFlags = offsetof(seccomp_data, args[2]) +
                                   (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? sizeof(__u32) : 0);
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kFlags),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamed, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Where no unnamed file can be had, the writer uses a hidden one beside the target: a failed
// write removes it, a complete one takes the target's name, and nothing else is left.
TEST(TextFileWriterPosix, WithoutUnnamedFilesTheHiddenOneIsLeftNowhere) {
    TempDir dir;
    const std::string kept = dir.file("gpx.txt");
    const std::string replaced = dir.file("gpx.html");
    writeBytes(kept, "old rows\r\n");
    writeBytes(replaced, "old page\r\n");

    // The child's outcome as its exit status: 0 when all went as it should.
    enum Step { kDone, kNoFilter, kNoHiddenFile, kThrew };
    const pid_t child = ::fork();
    if (child == 0) {
        if (!refuseUnnamedFiles()) {
            ::_exit(kNoFilter);
        }
        try {
            {
                // A run that fails after writing: the writer goes without replace().
                TextFileWriter failed(kept);
                failed.writeLine("new rows");
                failed.finish();
                if (filesIn(dir.path()).size() != 3) {
                    ::_exit(kNoHiddenFile);
                }
            }
            TextFileWriter complete(replaced);
            complete.writeLine("new page");
            complete.close();
        } catch (...) {
            ::_exit(kThrew);
        }
        ::_exit(kDone);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    ASSERT_NE(WEXITSTATUS(status), kNoFilter) << "the system takes no seccomp filter";
    EXPECT_NE(WEXITSTATUS(status), kNoHiddenFile) << "the writer made no hidden file";
    EXPECT_EQ(WEXITSTATUS(status), kDone);

    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"gpx.html", "gpx.txt"}));
    EXPECT_EQ(readBytes(kept), "old rows\r\n");
    EXPECT_EQ(readBytes(replaced), "new page\r\n");
}

// A run killed in the instant between naming its finished file and moving it into place leaves
// that name; the next run for the same file removes it. Files of a process that still runs, of
// another file and of other names are left alone.
TEST(TextFileWriterPosix, RemovesWhatAKilledRunLeftForTheSameFile) {
    const pid_t ended = ::fork();
    if (ended == 0) {
        ::_exit(0);
    }
    ASSERT_GT(ended, 0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string dead = std::to_string(ended);
    const std::string living = std::to_string(::getpid());

    TempDir dir;
    const std::vector<std::string> left = {".gpx.txt.tramkel-" + dead + "-a1b2c3d4"};
    const std::vector<std::string> kept = {
        ".gpx.txt.tramkel-" + living + "-a1b2c3d4", ".gpx.html.tramkel-" + dead + "-a1b2c3d4",
        ".gpx.txt.tramkel-" + dead + "-a1b2c3d",    ".gpx.txt.tramkel-a1b2c3d4",
        ".gpx.txt.tramkel-x" + dead + "-a1b2c3d4",  "gpx.txt.tramkel-" + dead + "-a1b2c3d4"};
    for (const std::vector<std::string>* names : {&left, &kept}) {
        for (const std::string& name : *names) {
            writeBytes(dir.file(name), "rows of a run\r\n");
        }
    }
    TextFileWriter writer(dir.file("gpx.txt"));
    writer.writeLine("new rows");
    writer.close();

    std::vector<std::string> expected = kept;
    expected.push_back("gpx.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesIn(dir.path()), expected);
    EXPECT_EQ(readBytes(dir.file("gpx.txt")), "new rows\r\n");
}

// Root may write any file: that the user made the file read-only shows in its bits alone.
TEST(TextFileWriterPosix, AFileWithoutWriteBitsIsNotReplacedEvenByRoot) {
    TempDir dir;
    const std::string path = dir.file("gpx.html");
    writeBytes(path, "old page\r\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    try {
        TextFileWriter writer(path);
        ADD_FAILURE() << "taken";
    } catch (const Error& failure) {
        EXPECT_TRUE(std::string(failure.what()).ends_with(std::strerror(EACCES))) << failure.what();
    }
    EXPECT_EQ(readBytes(path), "old page\r\n");
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"gpx.html"}));
}

}  // namespace
}  // namespace tramkel
