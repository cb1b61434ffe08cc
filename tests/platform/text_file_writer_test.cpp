#include <gtest/gtest.h>

#include <filesystem>

#include "platform/error.h"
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
    const std::string path = dir.file("missing/out.txt");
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

#ifndef _WIN32
TEST(TextFileWriter, ReportsAFullDiskAtTheLatestOnClose) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    TextFileWriter file("/dev/full");
    file.writeLine("does not fit");
    EXPECT_THROW(file.close(), Error);
}
#endif

TEST(TextFileWriter, ClosesAnUnclosedFileOnDestruction) {
    TempDir dir;
    const std::string path = dir.file("abandoned.txt");
    { TextFileWriter file(path); }
    std::filesystem::remove(path);  // would fail on Windows while a handle were still open
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace tramkel
