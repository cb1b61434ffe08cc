#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/error.h"
#include "platform/file_reader.h"
#include "platform/system.h"
#include "platform/text_file_writer.h"
#include "platform/win32.h"
#include "support/temp_dir.h"

namespace tramkel {
namespace {

using test::TempDir;

/// The failure text of `action`, or "no failure".
template <typename Action>
std::string failureOf(Action action) {
    try {
        action();
    } catch (const Error& failure) {
        return failure.what();
    }
    return "no failure";
}

/// An open of the file by someone else, as another program would ask for it.
win32::UniqueHandle openByOthers(const std::string& path, DWORD access) {
    return win32::UniqueHandle(::CreateFileW(win32::widen(path).c_str(), access,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

TEST(WindowsTextFile, TakesBackslashPathsWithNonAsciiNames) {
    const TempDir dir;
    const std::string folder = dir.file(
        "Gr\xC3\xBC\xC3\x9F"
        "e \xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD1\x8B");
    std::filesystem::create_directory(toPath(folder));
    const std::string path = folder + "\\K\xC3\xB6ln.txt";

    TextFileWriter writer(path);
    writer.writeLine("K\xC3\xB6ln");
    writer.close();

    // UTF-8 whatever the code page: the page reads the POI file as a browser decodes it.
    EXPECT_EQ(readWholeFile(path), "K\xC3\xB6ln\r\n");
    EXPECT_TRUE(std::filesystem::exists(toPath(folder) / u8"K\u00F6ln.txt"));
}

// While the new file is written, the earlier one stays readable and writable for others; the
// new one takes its place only when complete, also while another program reads the earlier one
// and lets it be replaced (as browsers and tramkel's preview do).
TEST(WindowsTextFile, ReplacesTheEarlierFileWhileOthersReadIt) {
    const TempDir dir;
    const std::string path = dir.file("gpx.txt");
    test::writeBytes(toPath(path), "earlier\r\n");
    win32::UniqueHandle reader(::CreateFileW(win32::widen(path).c_str(), GENERIC_READ,
                                             FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(reader.valid());
    {
        TextFileWriter writer(path);
        writer.writeLine("lat\tlon");
        writer.finish();
        EXPECT_EQ(readWholeFile(path), "earlier\r\n");
        writer.replace();
    }
    EXPECT_EQ(readWholeFile(path), "lat\tlon\r\n");
    char held[16] = {};
    DWORD got = 0;
    EXPECT_TRUE(::ReadFile(reader.get(), held, sizeof held, &got, nullptr));
    EXPECT_EQ(std::string(held, got), "earlier\r\n");
    EXPECT_TRUE(openByOthers(path, GENERIC_WRITE).valid());
    // The earlier file, moved aside under a hidden name, goes when its reader lets go of it.
    reader.reset();
    EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"gpx.txt"});
}

// A program that holds the earlier file without letting it be replaced: the run fails with the
// system's reason, and the earlier file stays, with nothing beside it.
TEST(WindowsTextFile, KeepsTheEarlierFileWhileAnotherProgramHoldsIt) {
    const TempDir dir;
    const std::string path = dir.file("gpx.html");
    test::writeBytes(toPath(path), "earlier\r\n");
    const win32::UniqueHandle holder = openByOthers(path, GENERIC_READ);
    ASSERT_TRUE(holder.valid());
    const std::string message = failureOf([&] {
        TextFileWriter writer(path);
        writer.writeLine("new");
        writer.close();
    });
    EXPECT_EQ(message.rfind("Datei " + path + " kann nicht gespeichert werden. ", 0), 0u)
        << message;
    EXPECT_EQ(readWholeFile(path), "earlier\r\n");
    EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"gpx.html"});
}

// The full path is measured, as Windows resolves it: 259 characters pass, 260 do not.
TEST(WindowsTextFile, RefusesAPathOf260CharactersOrMore) {
    const TempDir dir;
    const std::string base = dir.file("");
    ASSERT_EQ(base.back(), '\\');
    const auto pathOfLength = [&](std::size_t length) {
        return base + std::string(length - win32::widen(base).size() - 4, 'x') + ".txt";
    };

    const std::string longest = pathOfLength(259);
    ASSERT_EQ(win32::widen(longest).size(), 259u);
    TextFileWriter(longest).close();
    EXPECT_TRUE(std::filesystem::exists(toPath(longest)));

    for (const std::size_t length : {260u, 300u}) {
        const std::string tooLong = pathOfLength(length);
        EXPECT_EQ(failureOf([&] { TextFileWriter writer(tooLong); }),
                  "Datei " + tooLong + " kann nicht erstellt werden. Der Pfad ist " +
                      std::to_string(length) + " Zeichen lang, erlaubt sind höchstens 259");
        EXPECT_FALSE(std::filesystem::exists(toPath(tooLong)));
    }
}

TEST(WindowsTextFile, NamesThePathAndTheSystemsReasonWhenItCannotBeCreated) {
    const TempDir dir;
    const std::string path = dir.file("missing") + "\\gpx.txt";
    EXPECT_EQ(failureOf([&] { TextFileWriter writer(path); }),
              "Datei " + path + " kann nicht erstellt werden. " +
                  win32::systemMessage(ERROR_PATH_NOT_FOUND));
}

TEST(WindowsFileReader, NamesTheFullPathAndTheSystemsReason) {
    const TempDir dir;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const std::string expectedPath = dir.file("fehlt.gpx");
    const std::string message = failureOf([] { readWholeFile("fehlt.gpx"); });
    std::filesystem::current_path(previous);

    EXPECT_EQ(message, "Datei " + expectedPath + " kann nicht geöffnet werden. " +
                           win32::systemMessage(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(win32::systemMessage(ERROR_FILE_NOT_FOUND).empty());
    EXPECT_NE(message.back(), '\n');
}

TEST(WindowsFileReader, CannotReadAFileThatAnotherProgramHoldsForWriting) {
    const TempDir dir;
    const std::string path = dir.file("in.gpx");
    test::writeBytes(toPath(path), "<gpx/>");
    {
        const win32::UniqueHandle writing = openByOthers(path, GENERIC_WRITE);
        ASSERT_TRUE(writing.valid());
        EXPECT_EQ(failureOf([&] { readWholeFile(path); }),
                  "Datei " + path + " kann nicht geöffnet werden. " +
                      win32::systemMessage(ERROR_SHARING_VIOLATION));
    }
    EXPECT_EQ(readWholeFile(path), "<gpx/>");
}

TEST(WindowsFileReader, RefusesFoldersAndDevices) {
    const TempDir dir;
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir.path().string(), "Das ist keine Datei, sondern ein Ordner"},
        {"NUL", "Das ist keine gewöhnliche Datei, sondern ein Gerät oder eine Pipe"},
        {"\\\\.\\pipe\\tramkel-none",
         "Das ist keine gewöhnliche Datei, sondern ein Gerät oder eine Pipe"},
    };
    for (const auto& c : cases) {
        const std::string message = failureOf([&] { readWholeFile(c.path); });
        EXPECT_NE(message.find(" kann nicht geöffnet werden. " + std::string(c.reason)),
                  std::string::npos)
            << message;
    }
}

TEST(WindowsFileReader, ReadsLargeFilesWhole) {
    const TempDir dir;
    const std::string path = dir.file("big.gpx");
    std::string content;
    for (int i = 0; content.size() < (5u << 20); ++i) {
        content += "<wpt lat=\"" + std::to_string(i) + "\"/>\r\n";
    }
    test::writeBytes(toPath(path), content);
    EXPECT_TRUE(readWholeFile(path) == content);
}

}  // namespace
}  // namespace tramkel
