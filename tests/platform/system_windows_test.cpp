// windows.h first (through win32.h): the other system headers build on it.
#include "platform/win32.h"

#include <gtest/gtest.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/system.h"
#include "support/temp_dir.h"
#include "support/user_decimal_setting.h"

namespace tramkel {
namespace {

TEST(ProgramFolder, IsTheFolderOfTheRunningProgramWithItsTrailingBackslash) {
    const std::string folder = programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '\\');
    EXPECT_TRUE(std::filesystem::is_regular_file(toPath(folder + "tramkel_core_tests.exe")))
        << folder;
}

TEST(ProgramFolder, IsCutAfterTheLastBackslashOrColon) {
    const struct {
        const wchar_t* program;
        const wchar_t* folder;
    } cases[] = {
        {L"C:\\Programme\\tramkel\\tramkel.exe", L"C:\\Programme\\tramkel\\"},
        {L"C:\\tramkel.exe", L"C:\\"},
        {L"C:tramkel.exe", L"C:"},
        {L"\\\\server\\share\\tramkel.exe", L"\\\\server\\share\\"},
        {L"D:\\Gr\u00FC\u00DFe\\\u041A\u0430\u0440\u0442\u044B\\tramkel.exe",
         L"D:\\Gr\u00FC\u00DFe\\\u041A\u0430\u0440\u0442\u044B\\"},
        {L"tramkel.exe", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(win32::folderOf(c.program), c.folder) << win32::narrow(c.program);
    }
}

TEST(InstalledProgramFolder, ProgramFilesAndWhereTheInstallerPutItsUninstaller) {
    wchar_t* known = nullptr;
    ASSERT_TRUE(SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_ProgramFiles, 0, nullptr, &known)));
    const std::string programs = win32::narrow(known);
    ::CoTaskMemFree(known);
    std::string lower = programs;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    EXPECT_TRUE(isInstalledProgramFolder(programs + "\\tramkel\\"));
    EXPECT_TRUE(isInstalledProgramFolder(programs + "\\tramkel"));
    EXPECT_TRUE(isInstalledProgramFolder(lower + "\\tramkel\\")) << "spelled in any case";
    EXPECT_FALSE(isInstalledProgramFolder(programs + " (eigene)\\tramkel\\"))
        << "a name that only starts like it";

    // Installed elsewhere with setup's /D=: the uninstaller stands beside the programs.
    test::TempDir temp;
    const std::string folder = temp.path().string() + "\\";
    EXPECT_FALSE(isInstalledProgramFolder(folder)) << "a copy unpacked by hand";
    std::filesystem::create_directory(temp.path() / "uninstall.exe");
    EXPECT_FALSE(isInstalledProgramFolder(folder)) << "a folder of that name";
    std::filesystem::remove(temp.path() / "uninstall.exe");
    test::writeBytes(temp.path() / "uninstall.exe", "MZ");
    EXPECT_TRUE(isInstalledProgramFolder(folder));

    EXPECT_FALSE(isInstalledProgramFolder(programFolder())) << "the build folder";
}

TEST(DirectorySeparator, IsTheBackslash) {
    EXPECT_EQ(withTrailingSeparator("C:\\Karten"), "C:\\Karten\\");
    EXPECT_EQ(withTrailingSeparator("C:\\Karten\\"), "C:\\Karten\\");
    EXPECT_EQ(withTrailingSeparator("C:\\"), "C:\\");
}

// The locale wine runs under decides; tests/CMakeLists.txt says which separator it has.
TEST(UserDecimalSeparator, IsTheLocalesSeparator) {
    const char* expected = std::getenv("TRAMKEL_EXPECTED_DECIMAL_SEPARATOR");
    if (expected == nullptr) {
        GTEST_SKIP() << "the run does not say which locale it was started under";
    }
    EXPECT_EQ(std::string(1, userDecimalSeparator()), expected);
}

TEST(UserDecimalSeparator, FollowsTheUsersOwnSetting) {
    if (!test::UserDecimalSetting::allowed()) {
        GTEST_SKIP() << "changes the user's settings; only done in a throwaway wine prefix";
    }
    {
        const test::UserDecimalSetting setting(L";");
        ASSERT_TRUE(setting.changed());
        EXPECT_EQ(userDecimalSeparator(), ';');
    }
    {
        // The number reader works on single ASCII characters: anything else falls back to "."
        const test::UserDecimalSetting setting(L"\u066B");
        ASSERT_TRUE(setting.changed());
        EXPECT_EQ(userDecimalSeparator(), '.');
    }
}

TEST(OpenWithDesktop, AsksTheShellToOpenTheTargetInItsDirectoryAndShowIt) {
    const win32::ShellOpenRequest request =
        win32::shellOpenRequest("C:\\Karten\\K\xC3\xB6ln.html", "C:\\Karten\\");
    EXPECT_EQ(request.operation, L"open");
    EXPECT_EQ(request.file, L"C:\\Karten\\K\u00F6ln.html");
    EXPECT_EQ(request.parameters, L"");
    EXPECT_EQ(request.directory, L"C:\\Karten\\");
    EXPECT_EQ(request.showCommand, SW_SHOW);
    EXPECT_EQ(SW_SHOW, 5);
}

// The shell runs a command script for "open"; the script leaves a mark in its working directory.
TEST(OpenWithDesktop, OpensTheTargetWithTheDirectoryAsWorkingDirectory) {
    const test::TempDir dir;
    const std::string folder = dir.file(
        "Gr\xC3\xBC\xC3\x9F"
        "e");
    std::filesystem::create_directory(toPath(folder));
    const std::string script = dir.file("mark here.cmd");
    test::writeBytes(toPath(script), "@echo opened> mark.txt\r\n");

    openWithDesktop(script, folder);

    const std::filesystem::path mark = toPath(folder + "\\mark.txt");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(mark) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(std::filesystem::exists(mark));
    // The script may still be writing, the word and the line end apart; wait for its whole line.
    std::string content;
    while (content != "opened\r\n" && std::chrono::steady_clock::now() < deadline) {
        try {
            content = test::readBytes(mark);
        } catch (const std::exception&) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(content, "opened\r\n");
}

}  // namespace
}  // namespace tramkel
