#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_reader.h"
#include "platform/text_file_writer.h"
#include "support/temp_dir.h"

namespace tramkel {
namespace {

using test::readBytes;
using test::TempDir;

std::string readAll(SharedReadFile& file) {
    std::string content(file.size(), '\0');
    std::size_t used = 0;
    while (used < content.size()) {
        const std::size_t got = file.readAt(used, content.data() + used, content.size() - used);
        if (got == 0) {
            break;
        }
        used += got;
    }
    content.resize(used);
    return content;
}

// The preview reads the page while the next run replaces it; on Windows a reader that did not
// share deleting made that run fail with a sharing violation.
TEST(SharedReadFile, LetsAWriterReplaceTheFileAndReadsOnInTheVersionOpened) {
    TempDir dir;
    const std::string path = dir.file("gpx.html");
    test::writeBytes(path, "earlier page\r\n");
    auto opened = SharedReadFile::open(path);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->size(), 14u);

    TextFileWriter file(path);
    file.writeLine("the new page, longer than the earlier one");
    ASSERT_NO_THROW(file.replace());

    EXPECT_EQ(readBytes(path), "the new page, longer than the earlier one\r\n");
    EXPECT_EQ(readAll(*opened), "earlier page\r\n");
    char beyond;
    EXPECT_EQ(opened->readAt(14, &beyond, 1), 0u);

    std::filesystem::remove(path);
    EXPECT_EQ(opened->readAt(0, &beyond, 1), 1u);
    EXPECT_EQ(beyond, 'e');
}

TEST(SharedReadFile, OpensNothingButARegularFile) {
    TempDir dir;
    EXPECT_FALSE(SharedReadFile::open(dir.file("missing.html")));
    EXPECT_FALSE(SharedReadFile::open(dir.path().string()));
    test::writeBytes(dir.file("empty.txt"), "");
    const auto empty = SharedReadFile::open(dir.file("empty.txt"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 0u);
}

}  // namespace
}  // namespace tramkel
