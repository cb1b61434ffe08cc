// Failures injected through the real file system: each run must end with a clear message, show
// and open nothing, never touch the GPX file, and leave the POI file and the page of the earlier
// run byte for byte as they were, with no file beside them that was not there before — also when
// the process is killed part-way. Tests run as root in CI, where permission bits do not stop
// writes; unwritable places are then made with the immutable attribute or taken from /sys.

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/export_run.h"
#include "platform/error.h"
#include "platform/file_reader.h"
#include "platform/system.h"
#include "support/export_request.h"
#include "support/output_collisions.h"
#include "support/temp_dir.h"
#include "support/unwritable.h"

namespace tramkel {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::RecordingUi;
using test::runningAsRoot;
using test::TempDir;
using test::Unwritable;
using test::writeBytes;

constexpr std::string_view kPoiHeader =
    "lat\tlon\ttitle\tdescription\ticon\ticonSize\ticonOffset\r\n";
constexpr std::string_view kOldPoi = "old poi\r\n";
constexpr std::string_view kOldPage = "old page\r\n";

/// A GPX file with `count` waypoints of about 150 bytes of POI row each.
std::string gpxWithWaypoints(int count) {
    std::string gpx =
        "<?xml version=\"1.0\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/0\">\n";
    for (int i = 0; i < count; ++i) {
        gpx += "<wpt lat=\"50." + std::to_string(i) + "\" lon=\"8\"><name>GC" + std::to_string(i) +
               "</name><desc>Eiche</desc></wpt>\n";
    }
    return gpx + "</gpx>\n";
}

/// Lets writes to regular files fail with EFBIG beyond `bytes`, as a full disk would, while it
/// lives.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
};

/// The names in `folder`, sorted; nothing when there is no such folder.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

/// tramkel-export run as a child process, the way a user's run can end without tramkel seeing
/// it: killed by a signal, or by the signal that a full disk sends at its default.
class ChildRun {
  public:
    /// Starts the program on `gpxPath` with `directory` as its output folder; a file size limit
    /// of `fileSizeLimit` bytes, when given, with SIGXFSZ at its default, which kills.
    ChildRun(const std::string& directory, const std::string& gpxPath,
             std::optional<rlim_t> fileSizeLimit = std::nullopt) {
        pid_ = ::fork();
        if (pid_ == 0) {
            if (fileSizeLimit) {
                const rlimit limit{*fileSizeLimit, *fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            std::signal(SIGXFSZ, SIG_DFL);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
            ::execl(TRAMKEL_EXPORT_PROGRAM, TRAMKEL_EXPORT_PROGRAM, "--dir", directory.c_str(),
                    gpxPath.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        EXPECT_GT(pid_, 0) << "cannot start " << TRAMKEL_EXPORT_PROGRAM;
    }
    ~ChildRun() {
        if (pid_ > 0) {
            kill(SIGKILL);
            wait();
        }
    }
    ChildRun(const ChildRun&) = delete;
    ChildRun& operator=(const ChildRun&) = delete;

    void kill(int signal) const { ::kill(pid_, signal); }

    /// Returns once the program has a file open in `folder`: its outputs, which it opens
    /// before it reads the GPX file. A kill before that lands in a program that has not begun
    /// to export, or in the copy of the test that fork() made.
    void waitUntilWritingIn(const fs::path& folder) const {
        const std::string prefix = folder.string() + "/";
        const fs::path descriptors = "/proc/" + std::to_string(pid_) + "/fd";
        for (int wait = 0; wait < 100000; ++wait) {
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(descriptors, error)) {
                if (fs::read_symlink(entry.path(), error).string().starts_with(prefix)) {
                    return;
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        ADD_FAILURE() << "the program opened nothing in " << folder;
    }

    /// How the program ended, as waitpid() tells it.
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

  private:
    pid_t pid_ = -1;
};

/// One run in a fresh folder: the GPX file beside an output folder that holds a POI file and a
/// page from an earlier run.
class Faults : public testing::Test {
  protected:
    void SetUp() override {
        request = test::defaultRequest(gpxPath, out.string());
        fs::create_directory(out);
        writeBytes(gpxPath, gpx);
        writeBytes(poiPath(), kOldPoi);
        writeBytes(pagePath(), kOldPage);
    }

    std::string poiPath() const { return (out / request.poiName).string(); }
    std::string pagePath() const { return (out / request.htmlName).string(); }

    /// Runs the export command and returns its failure's text; fails the test when it succeeds
    /// or shows or opens anything.
    std::string failure() {
        RecordingUi ui(request);
        std::string message = "no failure";
        try {
            runExportCommand(request, ui);
        } catch (const Error& error) {
            message = error.what();
        }
        EXPECT_TRUE(ui.events.empty()) << ui.events.front();
        if (fs::exists(gpxPath)) {
            EXPECT_EQ(readBytes(gpxPath), gpx) << "the GPX file was changed";
        }
        return message;
    }

    /// Checks that the output folder holds the earlier run's two files as they were, and nothing
    /// else.
    void expectEarlierOutputsKept() const {
        EXPECT_EQ(contentOf(poiPath()), kOldPoi);
        EXPECT_EQ(contentOf(pagePath()), kOldPage);
        EXPECT_EQ(namesIn(out), (std::set<std::string>{"gpx.html", "gpx.txt"}));
    }

    /// The content of `path`, or nothing when there is no file.
    static std::optional<std::string> contentOf(const fs::path& path) {
        std::error_code error;
        if (!fs::is_regular_file(path, error)) {
            return std::nullopt;
        }
        return readBytes(path);
    }

    static std::string cannot(const std::string& path, const char* participle, int error) {
        return cannot(path, participle, std::strerror(error));
    }
    static std::string cannot(const std::string& path, const char* participle,
                              const std::string& reason) {
        return "Datei " + path + " kann nicht " + participle + " werden. " + reason;
    }

    TempDir dir;
    fs::path out = dir.path() / "out";
    std::string gpxPath = dir.file("caches.gpx");
    std::string gpx = gpxWithWaypoints(3);
    ExportRequest request;
};

TEST_F(Faults, OutputFolderMissing) {
    fs::remove_all(out);
    EXPECT_EQ(failure(), "Das Ausgabeverzeichnis " + out.string() + " existiert nicht");
    EXPECT_FALSE(fs::exists(out));
}

// The window enables Create while the folder exists; the folder may go before the run starts.
// Here the very request that has just run is clicked again after the folder went while the
// page opened: each run must look at the folder anew, not trust what an earlier look found.
TEST_F(Faults, OutputFolderRemovedBetweenTheClickAndTheRun) {
    struct RemovesTheFolderWhenThePageOpens : RecordingUi {
        using RecordingUi::RecordingUi;
        void openPage(const ExportOutcome& outcome) override {
            RecordingUi::openPage(outcome);
            fs::remove_all(outcome.outputDirectory);
        }
    } firstClick(request);
    runExportCommand(request, firstClick);
    ASSERT_EQ(firstClick.events.size(), 2u);
    ASSERT_FALSE(fs::exists(out));

    EXPECT_EQ(failure(), "Das Ausgabeverzeichnis " + out.string() + " existiert nicht");
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(Faults, OutputFolderIsAFile) {
    fs::remove_all(out);
    writeBytes(out, "a file");
    EXPECT_EQ(failure(), out.string() + " ist kein Verzeichnis");
    EXPECT_EQ(readBytes(out), "a file");
}

TEST_F(Faults, OutputFolderReadOnly) {
    const Unwritable readOnly(out);
    if (!readOnly.made()) {
        GTEST_SKIP() << "this file system cannot make a folder unwritable for root";
    }
    const int expected = runningAsRoot() ? EPERM : EACCES;
    EXPECT_EQ(failure(), cannot(poiPath(), "erstellt", expected));
    expectEarlierOutputsKept();
}

// /sys refuses new files even to root, whatever the file system of the temporary folder.
TEST_F(Faults, OutputFolderWhereNoFileCanBeCreated) {
    if (!fs::is_directory("/sys/kernel")) {
        GTEST_SKIP() << "no /sys on this system";
    }
    request.directory = "/sys/kernel";
    EXPECT_EQ(failure(), cannot("/sys/kernel/gpx.txt", "erstellt", EACCES));
    EXPECT_FALSE(fs::exists("/sys/kernel/gpx.txt"));
}

// A file the user made read-only is not replaced behind their back.
TEST_F(Faults, ExistingPoiFileReadOnly) {
    const Unwritable readOnly(poiPath());
    if (!readOnly.made()) {
        GTEST_SKIP() << "this file system cannot make a file unwritable for root";
    }
    const int expected = runningAsRoot() ? EPERM : EACCES;
    EXPECT_EQ(failure(), cannot(poiPath(), "erstellt", expected));
    expectEarlierOutputsKept();
}

TEST_F(Faults, GpxFileVanished) {
    fs::remove(gpxPath);
    EXPECT_EQ(failure(), cannot(gpxPath, "geöffnet", ENOENT));
    expectEarlierOutputsKept();
    EXPECT_FALSE(fs::exists(gpxPath));
}

// Permission bits do not stop root, and CI runs as root: the run is made by a child that is
// an unprivileged user, as the user whose file it cannot read would be.
TEST_F(Faults, GpxFileUnreadable) {
    fs::permissions(gpxPath, fs::perms::none);
    // The child may pass through the folders to the file, and replace the earlier outputs: all
    // it may not do is read the GPX file.
    fs::permissions(dir.path(), fs::perms::others_exec, fs::perm_options::add);
    for (const fs::path& path : {out, fs::path(poiPath()), fs::path(pagePath())}) {
        fs::permissions(path, fs::perms::all, fs::perm_options::add);
    }
    int output[2];
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (runningAsRoot() &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(126);
        }
        ::dup2(output[1], STDERR_FILENO);
        const char* const environment[] = {"LC_ALL=C", nullptr};
        ::execle(TRAMKEL_EXPORT_PROGRAM, TRAMKEL_EXPORT_PROGRAM, "--dir", out.c_str(),
                 gpxPath.c_str(), static_cast<char*>(nullptr), environment);
        ::_exit(127);
    }
    ::close(output[1]);
    ASSERT_GT(child, 0);
    std::string message;
    char buffer[512];
    for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) > 0;) {
        message.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(output[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    fs::permissions(gpxPath, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    EXPECT_EQ(message, cannot(gpxPath, "geöffnet", EACCES) + ".\n");
    EXPECT_EQ(readBytes(gpxPath), gpx);
    expectEarlierOutputsKept();
}

// Reading a process's memory from its start fails after the file has opened: a read error as a
// failing disk would give one.
TEST_F(Faults, GpxFileFailsWhileBeingRead) {
    request.gpxPaths = {"/proc/self/mem"};
    EXPECT_EQ(failure(), cannot(request.gpxPaths.front(), "gelesen", EIO));
    expectEarlierOutputsKept();
}

// What the GPX file holds ends the run after the rows have begun, or before.
TEST_F(Faults, GpxTextThatEndsTheRun) {
    struct Case {
        const char* name;
        std::string gpx;
        std::string expected;
    };
    const Case cases[] = {
        {"not well-formed", "<gpx><wpt lat=\"1\" lon=\"2\"></gpx>",
         "Die Datei " + gpxPath + " ist keine gültige GPX-Datei: "},
        {"a waypoint without lat",
         "<gpx><wpt lat=\"1\" lon=\"2\"/><wpt lon=\"3\"><name>A&#9;B&#127;</name></wpt></gpx>",
         "Der 2. Wegpunkt \"A\\tBU+007F\" hat kein Attribut \"lat\""},
        {"a coordinate that is no number after 500 rows",
         gpxWithWaypoints(500).replace(gpxWithWaypoints(500).rfind("</gpx>"), 6,
                                       "<wpt lat=\"x\" lon=\"2\"/></gpx>"),
         "'x' ist kein gültiger Gleitkommawert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gpx = c.gpx;
        writeBytes(gpxPath, gpx);
        const std::string message = failure();
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        expectEarlierOutputsKept();
    }
}

// The output folder is removed while the run has something open in it: whichever step finds the
// folder gone fails, and nothing is left anywhere. Whether the remover sees the run's files
// before the run has ended is the scheduler's choice, so runs are made anew, each into its folder
// made again, until one lost its folder part-way: a run that ended first has only its success to
// tell, and the files it left may well be gone with the folder.
TEST_F(Faults, OutputFolderRemovedDuringTheRun) {
    gpx = gpxWithWaypoints(100000);
    writeBytes(gpxPath, gpx);
    bool lostPartWay = false;
    for (int attempt = 0; attempt < 50 && !lostPartWay; ++attempt) {
        fs::create_directories(out);
        std::atomic<bool> done = false;
        std::atomic<bool> removed = false;
        std::thread remover([&] {
            const std::string prefix = out.string();
            while (!done) {
                for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
                    std::error_code error;
                    if (fs::read_symlink(entry.path(), error).string().starts_with(prefix)) {
                        // A name the run puts in the folder meanwhile lets one removal fail.
                        for (int again = 0; again < 1000 && fs::exists(out, error); ++again) {
                            fs::remove_all(out, error);
                        }
                        removed = true;
                        return;
                    }
                }
            }
        });
        RecordingUi ui(request);
        std::string message;
        try {
            runExportCommand(request, ui);
        } catch (const Error& error) {
            message = error.what();
        }
        done = true;
        remover.join();
        EXPECT_EQ(readBytes(gpxPath), gpx) << "the GPX file was changed";
        if (message.empty()) {
            continue;
        }
        lostPartWay = true;
        EXPECT_TRUE(removed) << message;
        EXPECT_TRUE(ui.events.empty()) << ui.events.front();
        EXPECT_TRUE(message.starts_with("Datei " + out.string() + "/")) << message;
        EXPECT_TRUE(message.ends_with(std::strerror(ENOENT))) << message;
        EXPECT_FALSE(fs::exists(out));
    }
    EXPECT_TRUE(lostPartWay) << "no run lost its folder part-way";
}

// Output names that stand for something that cannot be replaced by a file are refused before
// anything is written; a pipe would otherwise wait for a reader.
TEST_F(Faults, OutputNameThatIsNoFile) {
    fs::create_directory(dir.path() / "folder");
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    const struct {
        const char* target;
        std::string reason;
    } cases[] = {
        {"/dev/full", "Das ist keine gewöhnliche Datei, sondern ein Gerät"},
        {"/dev/null", "Das ist keine gewöhnliche Datei, sondern ein Gerät"},
        {"../pipe", "Das ist keine gewöhnliche Datei, sondern eine benannte Pipe"},
        {"../folder", std::strerror(EISDIR)},
    };
    for (const auto& c : cases) {
        for (const std::string name : {"gpx.txt", "gpx.html"}) {
            SCOPED_TRACE(std::string(c.target) + " as " + name);
            const fs::path link = out / name;
            const std::string old = readBytes(link);
            fs::remove(link);
            fs::create_symlink(c.target, link);
            EXPECT_EQ(failure(), cannot(link.string(), "erstellt", c.reason));
            EXPECT_EQ(fs::read_symlink(link), c.target);
            fs::remove(link);
            writeBytes(link, old);
            expectEarlierOutputsKept();
        }
    }
    fs::remove(poiPath());
    fs::create_directory(poiPath());
    EXPECT_EQ(failure(), cannot(poiPath(), "erstellt", EISDIR));
    EXPECT_TRUE(fs::is_empty(poiPath()));
    EXPECT_EQ(contentOf(pagePath()), kOldPage);
}

// The disk fills up in the middle of the POI rows, or of the page.
TEST_F(Faults, DiskFillsUpPartWay) {
    const struct {
        const char* where;
        int waypoints;
        rlim_t room;
        bool inPage;
    } cases[] = {
        {"POI rows", 2000, 100000, false},
        {"page", 3, 4096, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        gpx = gpxWithWaypoints(c.waypoints);
        writeBytes(gpxPath, gpx);
        std::string message;
        {
            const FileSizeLimit limit(c.room);
            message = failure();
        }
        EXPECT_EQ(message, cannot(c.inPage ? pagePath() : poiPath(), "geschrieben", EFBIG));
        expectEarlierOutputsKept();

        // At its default the signal of a full disk kills: nothing is cleaned up then.
        ChildRun run(out.string(), gpxPath, c.room);
        const int status = run.wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
        expectEarlierOutputsKept();
    }
}

// Killed at any moment of a large export, the run leaves the earlier files; or, killed in the
// instant between putting the POI file in place and putting the page in place, the new POI file
// beside the earlier page (the rows are all there, the earlier page reads them); or the new
// files. Never a page without its rows, never a part of either file. Killed in the instant
// between naming a finished file and moving it into place, it leaves that hidden name, which the
// next run removes; the next run succeeds.
TEST_F(Faults, KilledPartWay) {
    gpx = gpxWithWaypoints(100000);
    writeBytes(gpxPath, gpx);
    const auto started = std::chrono::steady_clock::now();
    {
        ChildRun run(out.string(), gpxPath);
        ASSERT_EQ(run.wait(), 0);
    }
    const auto duration = std::chrono::steady_clock::now() - started;
    const std::string newPoi = readBytes(poiPath());
    const std::string newPage = readBytes(pagePath());
    ASSERT_EQ(std::count(newPoi.begin(), newPoi.end(), '\n'), 100001);

    const auto isLeftTemporary = [](const std::string& name) {
        return name.starts_with(".gpx.txt.tramkel-") || name.starts_with(".gpx.html.tramkel-");
    };
    int killedBeforeTheEnd = 0;
    for (int eighth = 0; eighth < 8; ++eighth) {
        SCOPED_TRACE(std::to_string(eighth) + "/8 of the run");
        writeBytes(poiPath(), kOldPoi);
        writeBytes(pagePath(), kOldPage);
        ChildRun run(out.string(), gpxPath);
        run.waitUntilWritingIn(out);
        std::this_thread::sleep_for(duration * eighth / 8);
        run.kill(SIGKILL);
        const int status = run.wait();
        EXPECT_TRUE(WIFSIGNALED(status) || status == 0) << "status " << status;
        const std::optional<std::string> poi = contentOf(poiPath());
        const std::optional<std::string> page = contentOf(pagePath());
        const bool earlier = poi == kOldPoi && page == kOldPage;
        const bool newRowsEarlierPage = poi == newPoi && page == kOldPage;
        const bool both = poi == newPoi && page == newPage;
        EXPECT_TRUE(earlier || newRowsEarlierPage || both) << "POI file "
                                                           << (poi == kOldPoi  ? "earlier"
                                                               : poi == newPoi ? "new"
                                                                               : "other")
                                                           << ", page "
                                                           << (page == kOldPage  ? "earlier"
                                                               : page == newPage ? "new"
                                                                                 : "other");
        killedBeforeTheEnd += earlier ? 1 : 0;
        for (const std::string& name : namesIn(out)) {
            EXPECT_TRUE(name == "gpx.html" || name == "gpx.txt" || isLeftTemporary(name)) << name;
        }
    }
    // Killed as soon as it writes, a run of 100,000 waypoints is far from its end.
    EXPECT_GT(killedBeforeTheEnd, 0);

    ChildRun run(out.string(), gpxPath);
    EXPECT_EQ(run.wait(), 0);
    EXPECT_TRUE(readBytes(poiPath()) == newPoi);
    EXPECT_TRUE(readBytes(pagePath()) == newPage);
    EXPECT_EQ(namesIn(out), (std::set<std::string>{"gpx.html", "gpx.txt"}));
}

// Anything but a regular file as the GPX file is refused at once, before a byte is read: a pipe
// would wait for a writer, /dev/zero never ends, and a huge file would take all memory.
TEST_F(Faults, GpxFileThatIsNoFile) {
    const std::string pipe = dir.file("pipe.gpx");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string socketPath = dir.file("socket.gpx");
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    struct Case {
        std::string path;
        const char* participle;
        std::string reason;
    };
    std::vector<Case> cases = {
        {pipe, "geöffnet", "Das ist keine gewöhnliche Datei, sondern eine benannte Pipe"},
        {"/dev/zero", "geöffnet", "Das ist keine gewöhnliche Datei, sondern ein Gerät"},
        {"/dev/null", "geöffnet", "Das ist keine gewöhnliche Datei, sondern ein Gerät"},
        {socketPath, "geöffnet", "Das ist keine gewöhnliche Datei, sondern ein Socket"},
        {dir.path().string(), "geöffnet", std::strerror(EISDIR)},
    };
    // Larger than tramkel takes, and larger than this machine's memory: no blocks on the disk.
    const std::string huge = dir.file("huge.gpx");
    const std::uint64_t hugeSize =
        std::max<std::uint64_t>(largestReadableFile() * 4 + 1, 1ull << 40);
    if (::truncate((writeBytes(huge, "<gpx>"), huge.c_str()), static_cast<off_t>(hugeSize)) == 0) {
        constexpr std::uint64_t kMegabyte = 1000 * 1000;
        cases.push_back({huge, "gelesen",
                         "Sie ist " + std::to_string((hugeSize + kMegabyte - 1) / kMegabyte) +
                             " MB groß; tramkel kann höchstens " +
                             std::to_string(largestReadableFile() / kMegabyte) + " MB einlesen"});
    } else {
        ADD_FAILURE() << "this file system holds no sparse file of " << hugeSize << " bytes";
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        request.gpxPaths = {c.path};
        auto run = std::async(std::launch::async, [&] { return failure(); });
        if (run.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the run still waits";
            ::close(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK));  // lets a waiting open go on
        }
        EXPECT_EQ(run.get(), cannot(c.path, c.participle, c.reason));
        expectEarlierOutputsKept();
    }
    ::close(socket);
}

// The page asks for the POI file's rows: it takes its place only after them, so that the page
// of this run never meets the rows of the run before.
TEST_F(Faults, ThePageTakesItsPlaceAfterThePoiFile) {
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, out.c_str(), IN_MOVED_TO | IN_CREATE), 0);
    RecordingUi ui(request);
    runExportCommand(request, ui);
    std::vector<std::string> named;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (const char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if ((event->mask & IN_MOVED_TO) != 0 && event->len > 0) {
                named.emplace_back(event->name);
            }
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    EXPECT_EQ(named, (std::vector<std::string>{"gpx.txt", "gpx.html"}));
    EXPECT_EQ(namesIn(out), (std::set<std::string>{"gpx.html", "gpx.txt"}));
}

// Names that collide are refused before anything is created: the earlier outputs stay as well.
TEST_F(Faults, OutputNamesThatCollideWithTheGpxFileOrEachOther) {
    fs::create_hard_link(gpxPath, dir.path() / "hard.gpx");
    fs::create_symlink(gpxPath, dir.path() / "soft.gpx");
    fs::create_directory_symlink(dir.path(), dir.path() / "here");
    fs::create_directory(dir.path() / "sub");
    for (const test::OutputCollision& c : test::kOutputCollisions) {
        request.directory = (dir.path() / c.directory).string();
        request.poiName = c.poiName;
        request.htmlName = c.htmlName;
        const std::string message = failure();
        EXPECT_NE(message.find(c.expected), std::string::npos)
            << c.directory << " " << c.poiName << " " << c.htmlName << ": " << message;
        EXPECT_EQ(contentOf(out / "gpx.txt"), kOldPoi);
        EXPECT_EQ(contentOf(out / "gpx.html"), kOldPage);
        EXPECT_FALSE(fs::exists(dir.path() / "gpx.txt"));
        EXPECT_FALSE(fs::exists(dir.path() / "gpx.html"));
    }
}

}  // namespace
}  // namespace tramkel
