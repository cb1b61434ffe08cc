// Failures injected through the real file system: each run must end with a clear message, show
// and open nothing, leave the files the way the failure tables promise and never touch the GPX
// file. Tests run as root in CI, where permission bits do not stop writes; unwritable places are
// then made with the immutable attribute or taken from /sys.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/export_run.h"
#include "platform/error.h"
#include "platform/system.h"
#include "support/temp_dir.h"

namespace tramkel {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;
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

bool runningAsRoot() {
    return ::geteuid() == 0;
}

/// Makes a file or directory unwritable for this process while it lives: by its permission bits,
/// or for root by the immutable attribute. Whether it managed is told by made().
class Unwritable {
  public:
    explicit Unwritable(const fs::path& path) : path_(path) {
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
        if (made_ && runningAsRoot()) {
            setImmutable(false);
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

    fs::path path_;
    bool made_ = false;
};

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

class RecordingUi : public ExportUi {
  public:
    std::vector<std::string> events;
    void showInformation(const std::string& message) override { events.push_back(message); }
    void openPage(const ExportOutcome& outcome) override {
        events.push_back("open " + outcome.pagePath);
    }
};

/// One run in a fresh folder: the GPX file beside an output folder that holds a POI file and a
/// page from an earlier run.
class Faults : public testing::Test {
  protected:
    void SetUp() override {
        request.gpxPath = gpxPath;
        request.directory = out.string();
        request.pageTitle = "tramkel";
        request.layerTitle = "Caches";
        request.htmlName = "gpx.html";
        request.poiName = "gpx.txt";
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
        RecordingUi ui;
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

    /// The content of `path`, or nothing when there is no file.
    static std::optional<std::string> contentOf(const fs::path& path) {
        std::error_code error;
        if (!fs::is_regular_file(path, error)) {
            return std::nullopt;
        }
        return readBytes(path);
    }

    static std::string cannot(const std::string& path, const char* participle, int error) {
        return "Datei " + path + " kann nicht " + participle + " werden. " + std::strerror(error);
    }

    TempDir dir;
    fs::path out = dir.path() / "out";
    std::string gpxPath = dir.file("caches.gpx");
    std::string gpx = gpxWithWaypoints(3);
    ExportRequest request;
};

TEST_F(Faults, OutputFolderMissing) {
    fs::remove_all(out);
    EXPECT_EQ(failure(), cannot(poiPath(), "erstellt", ENOENT));
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(Faults, OutputFolderRemovedBetweenTheClickAndTheRun) {
    const ExportRequest clicked = request;
    fs::remove_all(out);
    request = clicked;
    EXPECT_EQ(failure(), cannot(poiPath(), "erstellt", ENOENT));
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(Faults, OutputFolderIsAFile) {
    fs::remove_all(out);
    writeBytes(out, "a file");
    EXPECT_EQ(failure(), cannot(poiPath(), "erstellt", ENOTDIR));
    EXPECT_EQ(readBytes(out), "a file");
}

TEST_F(Faults, OutputFolderReadOnly) {
    fs::remove(poiPath());
    fs::remove(pagePath());
    const Unwritable readOnly(out);
    if (!readOnly.made()) {
        GTEST_SKIP() << "this file system cannot make a folder unwritable for root";
    }
    const int expected = runningAsRoot() ? EPERM : EACCES;
    EXPECT_EQ(failure(), cannot(poiPath(), "erstellt", expected));
    EXPECT_TRUE(fs::is_empty(out));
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

TEST_F(Faults, ExistingPoiFileReadOnly) {
    const Unwritable readOnly(poiPath());
    if (!readOnly.made()) {
        GTEST_SKIP() << "this file system cannot make a file unwritable for root";
    }
    const int expected = runningAsRoot() ? EPERM : EACCES;
    EXPECT_EQ(failure(), cannot(poiPath(), "erstellt", expected));
    EXPECT_EQ(contentOf(poiPath()), kOldPoi);
    EXPECT_EQ(contentOf(pagePath()), kOldPage);
}

TEST_F(Faults, GpxFileVanished) {
    fs::remove(gpxPath);
    EXPECT_EQ(failure(), cannot(gpxPath, "geöffnet", ENOENT));
    EXPECT_EQ(contentOf(poiPath()), kPoiHeader);
    EXPECT_EQ(contentOf(pagePath()), kOldPage);
    EXPECT_FALSE(fs::exists(gpxPath));
}

TEST_F(Faults, GpxFileUnreadable) {
    if (runningAsRoot()) {
        GTEST_SKIP() << "root reads files whatever their permission bits";
    }
    fs::permissions(gpxPath, fs::perms::none);
    const std::string message = [&] {
        RecordingUi ui;
        try {
            runExportCommand(request, ui);
        } catch (const Error& error) {
            return std::string(error.what());
        }
        return std::string("no failure");
    }();
    fs::permissions(gpxPath, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(message, cannot(gpxPath, "geöffnet", EACCES));
    EXPECT_EQ(readBytes(gpxPath), gpx);
    EXPECT_EQ(contentOf(poiPath()), kPoiHeader);
    EXPECT_EQ(contentOf(pagePath()), kOldPage);
}

TEST_F(Faults, GpxFileIsAFolder) {
    request.gpxPath = dir.path().string();
    EXPECT_EQ(failure(), cannot(request.gpxPath, "geöffnet", EISDIR));
    EXPECT_EQ(contentOf(poiPath()), kPoiHeader);
    EXPECT_EQ(contentOf(pagePath()), kOldPage);
}

// Reading a process's memory from its start fails after the file has opened: a read error as a
// failing disk would give one.
TEST_F(Faults, GpxFileFailsWhileBeingRead) {
    request.gpxPath = "/proc/self/mem";
    EXPECT_EQ(failure(), cannot(request.gpxPath, "gelesen", EIO));
    EXPECT_EQ(contentOf(poiPath()), kPoiHeader);
    EXPECT_EQ(contentOf(pagePath()), kOldPage);
}

// The GPX file is a pipe, so the run waits for its text after it has created the POI file; the
// output folder is removed in that moment.
TEST_F(Faults, OutputFolderRemovedDuringTheRun) {
    const std::string pipe = dir.file("pipe.gpx");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    request.gpxPath = pipe;
    std::thread feeder([&] {
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);  // waits for the run
        fs::remove_all(out);
        const ssize_t written = ::write(fd, gpx.data(), gpx.size());
        EXPECT_EQ(written, static_cast<ssize_t>(gpx.size()));
        ::close(fd);
    });
    RecordingUi ui;
    std::string message = "no failure";
    try {
        runExportCommand(request, ui);
    } catch (const Error& error) {
        message = error.what();
    }
    feeder.join();
    EXPECT_EQ(message, cannot(pagePath(), "erstellt", ENOENT));
    EXPECT_TRUE(ui.events.empty());
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(Faults, PoiFileOnAFullDisk) {
    fs::remove(poiPath());
    fs::create_symlink("/dev/full", poiPath());
    EXPECT_EQ(failure(), cannot(poiPath(), "geschrieben", ENOSPC));
    EXPECT_EQ(fs::read_symlink(poiPath()), "/dev/full");
    EXPECT_EQ(contentOf(pagePath()), kOldPage);
}

TEST_F(Faults, PageOnAFullDisk) {
    fs::remove(pagePath());
    fs::create_symlink("/dev/full", pagePath());
    EXPECT_EQ(failure(), cannot(pagePath(), "geschrieben", ENOSPC));
    const std::optional<std::string> poi = contentOf(poiPath());
    ASSERT_TRUE(poi);
    EXPECT_TRUE(poi->ends_with("-10,-25\r\n"));
    EXPECT_EQ(std::count(poi->begin(), poi->end(), '\n'), 4);
}

// The disk fills up in the middle of the rows: the POI file keeps what fitted, and no page
// follows.
TEST_F(Faults, PoiFileFillsTheDiskPartWay) {
    gpx = gpxWithWaypoints(2000);
    writeBytes(gpxPath, gpx);
    constexpr rlim_t kRoom = 100000;
    std::string message;
    {
        const FileSizeLimit limit(kRoom);
        message = failure();
    }
    EXPECT_EQ(message, cannot(poiPath(), "geschrieben", EFBIG));
    const std::optional<std::string> poi = contentOf(poiPath());
    ASSERT_TRUE(poi);
    EXPECT_EQ(poi->size(), kRoom);
    EXPECT_TRUE(poi->starts_with(kPoiHeader));
    EXPECT_EQ(contentOf(pagePath()), kOldPage);
}

TEST_F(Faults, PageFillsTheDiskPartWay) {
    constexpr rlim_t kRoom = 4096;
    std::string message;
    {
        const FileSizeLimit limit(kRoom);
        message = failure();
    }
    EXPECT_EQ(message, cannot(pagePath(), "geschrieben", EFBIG));
    const std::optional<std::string> page = contentOf(pagePath());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->size(), kRoom);
    EXPECT_TRUE(page->starts_with("<html>\r\n<head>\r\n<title>tramkel</title>\r\n"));
    const std::optional<std::string> poi = contentOf(poiPath());
    ASSERT_TRUE(poi);
    EXPECT_TRUE(poi->ends_with("-10,-25\r\n"));
}

TEST_F(Faults, PageNameIsAFolder) {
    fs::remove(pagePath());
    fs::create_directory(pagePath());
    EXPECT_EQ(failure(), cannot(pagePath(), "erstellt", EISDIR));
    EXPECT_TRUE(fs::is_directory(pagePath()));
    const std::optional<std::string> poi = contentOf(poiPath());
    ASSERT_TRUE(poi);
    EXPECT_TRUE(poi->ends_with("-10,-25\r\n"));
}

// Names that collide are refused before anything is created: the earlier outputs stay as well.
TEST_F(Faults, OutputNamesThatCollideWithTheGpxFileOrEachOther) {
    fs::create_hard_link(gpxPath, dir.path() / "hard.gpx");
    fs::create_symlink(gpxPath, dir.path() / "soft.gpx");
    fs::create_directory_symlink(dir.path(), dir.path() / "here");
    struct Case {
        std::string directory, poiName, htmlName;
        const char* expected;
    };
    const std::string top = dir.path().string();
    const Case cases[] = {
        {top, "caches.gpx", "gpx.html", "ist die GPX-Datei selbst"},
        {top, "hard.gpx", "gpx.html", "ist die GPX-Datei selbst"},
        {top, "soft.gpx", "gpx.html", "ist die GPX-Datei selbst"},
        {top + "/here/out/..", "caches.gpx", "gpx.html", "ist die GPX-Datei selbst"},
        {top, "gpx.txt", "caches.gpx", "ist die GPX-Datei selbst"},
        {top, "gpx.txt", "./here/hard.gpx", "ist die GPX-Datei selbst"},
        {out.string(), "gpx.txt", "gpx.txt", "dieselbe Datei"},
        {out.string(), "gpx.txt", "../out/gpx.txt", "dieselbe Datei"},
        {out.string(), "gpx.txt", "../here/out/gpx.txt", "dieselbe Datei"},
    };
    for (const Case& c : cases) {
        request.directory = c.directory;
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
