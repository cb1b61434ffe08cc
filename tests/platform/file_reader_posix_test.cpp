// The GPX file's name may come to stand for a pipe after the reader has looked at it and before
// it opens it; only the kernel can hold the reader in that gap, so a filter does.

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>

#include "platform/error.h"
#include "platform/file_reader.h"
#include "support/temp_dir.h"

namespace tramkel {
namespace {

/// Installs `filter` for this thread and returns the listener of the calls it holds; -1 where the
/// system has no such filters.
template <std::size_t N>
int listenTo(sock_filter (&filter)[N]) {
    const sock_fprog program{static_cast<unsigned short>(N), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        return -1;
    }
    return static_cast<int>(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER,
                                      SECCOMP_FILTER_FLAG_NEW_LISTENER, &program));
}

/// A listener for every later open of this thread that asks for no controlling terminal, as the
/// reader's open of the GPX file alone does: the kernel holds each until the listener answers.
/// -1 where the system has no such filters.
int holdOpensWithoutControllingTerminal() {
    constexpr std::size_t kFlags = offsetof(seccomp_data, args[2]) +
                                   (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? sizeof(__u32) : 0);
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kFlags),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_NOCTTY, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    return listenTo(filter);
}

// A pipe without a writer would hold the run for good; refused at once, it ends the run with
// the reason, as a pipe named from the start does.
TEST(FileReaderPosix, APipeThatTakesTheNameJustBeforeTheOpenIsRefusedWithoutWaiting) {
    test::TempDir dir;
    const std::string gpx = dir.file("caches.gpx");
    const std::string pipe = dir.file("pipe");
    test::writeBytes(gpx, "<gpx/>");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    // The child's outcome as its exit status.
    enum Outcome { kRefused = 0, kNoFilter, kNoSwap, kRead, kOtherFailure };
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(10);  // a reader that waits for a writer is ended, and the test fails
        std::atomic<int> listener = -1;
        // Started before the filter, so that the filter does not hold it.
        std::thread swapper([&] {
            while (listener.load() == -1) {
                std::this_thread::yield();
            }
            seccomp_notif held;
            std::memset(&held, 0, sizeof held);
            if (listener.load() < 0 || ::ioctl(listener.load(), SECCOMP_IOCTL_NOTIF_RECV, &held)) {
                return;
            }
            if (::rename(pipe.c_str(), gpx.c_str()) != 0) {
                ::_exit(kNoSwap);
            }
            seccomp_notif_resp answer;
            std::memset(&answer, 0, sizeof answer);
            answer.id = held.id;
            answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
            ::ioctl(listener.load(), SECCOMP_IOCTL_NOTIF_SEND, &answer);
        });
        const int fd = holdOpensWithoutControllingTerminal();
        listener = fd < 0 ? -2 : fd;
        if (fd < 0) {
            swapper.join();
            ::_exit(kNoFilter);
        }
        Outcome outcome = kRead;
        try {
            readWholeFile(gpx);
        } catch (const Error& error) {
            outcome = std::string(error.what()) ==
                              "Datei " + gpx +
                                  " kann nicht geöffnet werden. Das ist keine gewöhnliche Datei, "
                                  "sondern eine benannte Pipe"
                          ? kRefused
                          : kOtherFailure;
        }
        swapper.join();
        ::_exit(outcome);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        << "the reader waited for the pipe to be written";
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    ASSERT_NE(WEXITSTATUS(status), kNoFilter) << "the system takes no seccomp listener";
    EXPECT_EQ(WEXITSTATUS(status), kRefused);
    struct stat info {};
    ASSERT_EQ(::stat(gpx.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the name did not come to stand for the pipe";
}

/// A listener for every later read of this thread: the kernel holds each until the listener
/// answers. -1 where the system has no such filters.
int holdReads() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_read, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    return listenTo(filter);
}

// A file that grows after the reader took its size: the content grows with it up to the limit
// and never takes more memory than the limit, and a file that grows past it is refused.
TEST(FileReaderPosix, AFileThatGrowsWhileReadTakesNoMoreThanTheLimit) {
    test::TempDir dir;
    const std::string gpx = dir.file("caches.gpx");
    constexpr std::size_t kAtFirst = 600 * 1024;
    constexpr std::size_t kGrown = 1000 * 1024;
    constexpr std::uint64_t kLimit = 1100 * 1024;

    // The child's outcome as its exit status.
    enum Outcome { kKept = 0, kNoFilter, kNotGrown, kWrongContent, kTooMuchMemory, kRefused };
    for (const std::uint64_t limit : {kLimit, std::uint64_t{kGrown - 1}}) {
        test::writeBytes(gpx, std::string(kAtFirst, 'a'));
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(10);
            std::atomic<int> listener = -1;
            // Started before the filter, so that the filter does not hold it. The file grows
            // once the reader has its size, while its first read is held.
            std::thread grower([&] {
                while (listener.load() == -1) {
                    std::this_thread::yield();
                }
                for (bool first = true; listener.load() >= 0; first = false) {
                    seccomp_notif held;
                    std::memset(&held, 0, sizeof held);
                    if (::ioctl(listener.load(), SECCOMP_IOCTL_NOTIF_RECV, &held) != 0) {
                        return;
                    }
                    if (first) {
                        const int fd = ::open(gpx.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
                        const std::string more(kGrown - kAtFirst, 'b');
                        if (fd < 0 || ::write(fd, more.data(), more.size()) !=
                                          static_cast<ssize_t>(more.size())) {
                            ::_exit(kNotGrown);
                        }
                        ::close(fd);
                    }
                    seccomp_notif_resp answer;
                    std::memset(&answer, 0, sizeof answer);
                    answer.id = held.id;
                    answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
                    ::ioctl(listener.load(), SECCOMP_IOCTL_NOTIF_SEND, &answer);
                }
            });
            const int fd = holdReads();
            listener = fd < 0 ? -2 : fd;
            if (fd < 0) {
                grower.join();
                ::_exit(kNoFilter);
            }
            Outcome outcome = kKept;
            try {
                const std::string content = readWholeFile(gpx, limit);
                if (content != std::string(kAtFirst, 'a') + std::string(kGrown - kAtFirst, 'b')) {
                    outcome = kWrongContent;
                } else if (content.capacity() > limit) {
                    outcome = kTooMuchMemory;
                }
            } catch (const Error&) {
                outcome = kRefused;
            }
            ::_exit(outcome);  // the grower waits for reads that no longer come
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        ASSERT_NE(WEXITSTATUS(status), kNoFilter) << "the system takes no seccomp listener";
        EXPECT_EQ(WEXITSTATUS(status), limit == kLimit ? kKept : kRefused) << "limit " << limit;
    }
}

}  // namespace
}  // namespace tramkel
