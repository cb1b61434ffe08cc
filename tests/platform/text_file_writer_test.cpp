#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/system.h"
#include "platform/text_file_writer.h"
#include "support/temp_dir.h"

namespace tramkel {
namespace {

using test::readBytes;
using test::TempDir;

TEST(TextFileWriter, EndsEveryLineWithCrLfAndTruncates) {
    TempDir dir;
    const std::string path = dir.file("out.txt");
    test::writeBytes(path, "old content that is longer than the new one\r\n");
    TextFileWriter file(path);
    file.writeLine("first");
    file.writeLine("");
    file.writeLine("\tlast ");
    file.close();
    EXPECT_EQ(readBytes(path), "first\r\n\r\n\tlast \r\n");
}

TEST(TextFileWriter, KeepsLinesLongerThanItsBuffer) {
    TempDir dir;
    const std::string path = dir.file("big.txt");
    const std::string line(200000, 'x');
    TextFileWriter file(path);
    file.writeLine(line);
    file.writeLine(line);
    file.close();
    EXPECT_EQ(readBytes(path), line + "\r\n" + line + "\r\n");
}

TEST(TextFileWriter, FailsToCreateInMissingDirectoryNamingThePath) {
    TempDir dir;
    const std::string path = dir.file("missing") + kDirectorySeparator + "out.txt";
    try {
        TextFileWriter file(path);
        FAIL() << "created " << path;
    } catch (const Error& failure) {
        EXPECT_NE(
            std::string(failure.what()).find("Datei " + path + " kann nicht erstellt werden."),
            std::string::npos)
            << failure.what();
    }
}

/// The names in `folder`, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Until the file is complete, its name holds the earlier file, and nothing else is to be seen.
TEST(TextFileWriter, ReplacesTheEarlierFileOnlyWhenComplete) {
    TempDir dir;
    const std::string path = dir.file("gpx.txt");
    test::writeBytes(path, "earlier\r\n");
    {
        TextFileWriter file(path);
        file.writeLine(std::string(200000, 'x'));
        file.finish();
        EXPECT_EQ(readBytes(path), "earlier\r\n");
        file.replace();
        EXPECT_EQ(readBytes(path), std::string(200000, 'x') + "\r\n");
    }
    for (const bool finished : {false, true}) {
        TextFileWriter file(path);
        file.writeLine("abandoned");
        if (finished) {
            file.finish();
        }
    }
    EXPECT_EQ(readBytes(path), std::string(200000, 'x') + "\r\n");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"gpx.txt"});

    const std::string fresh = dir.file("neu.txt");
    { TextFileWriter file(fresh); }
    EXPECT_FALSE(std::filesystem::exists(fresh));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"gpx.txt"});
}

TEST(TextFileWriter, RefusesAFolderBeforeWritingAnything) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "gpx.html");
    EXPECT_THROW(TextFileWriter(dir.file("gpx.html")), Error);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "gpx.html"));
}

#ifndef _WIN32
TEST(TextFileWriter, RefusesDevicesAndPipesBeforeWritingAnything) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/full"), dir.file("pipe")}) {
        try {
            TextFileWriter file(path);
            ADD_FAILURE() << "accepted " << path;
        } catch (const Error& failure) {
            EXPECT_NE(std::string(failure.what()).find("keine gewöhnliche Datei"),
                      std::string::npos)
                << failure.what();
        }
    }
}

// The new file takes the old one's place as writing into it would have: with its permissions,
// and behind the user's symbolic link, which stays.
TEST(TextFileWriter, KeepsPermissionsAndFollowsSymbolicLinks) {
    namespace fs = std::filesystem;
    TempDir dir;
    fs::create_directory(dir.path() / "web");
    const std::string target = dir.file("web/gpx.txt");
    test::writeBytes(target, "earlier\r\n");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("web/gpx.txt", dir.path() / "gpx.txt");

    TextFileWriter file(dir.file("gpx.txt"));
    file.writeLine("new");
    file.close();
    EXPECT_EQ(fs::read_symlink(dir.path() / "gpx.txt"), "web/gpx.txt");
    EXPECT_EQ(readBytes(target), "new\r\n");
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(namesIn(dir.path() / "web"), std::vector<std::string>{"gpx.txt"});
}
#endif

}  // namespace
}  // namespace tramkel
