// tramkel-export.exe, run as a program of its own, against the reference cases: it writes the
// same bytes as the build on Linux, whatever the ANSI code page.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/export_run.h"
#include "platform/system.h"
#include "platform/win32.h"
#include "support/export_request.h"
#include "support/golden.h"
#include "support/temp_dir.h"
#include "support/user_decimal_setting.h"

namespace tramkel {
namespace {

namespace fs = std::filesystem;
using test::readBytes;

const fs::path kGolden = TRAMKEL_GOLDEN;
// The program's standard output and error are text streams: a line ends with CR LF on Windows.
constexpr const char* kLineEnd = "\r\n";

/// `argument` quoted for the command line, so that spaces and a trailing backslash survive.
std::wstring quoted(const std::string& argument) {
    std::wstring text = win32::widen(argument);
    const std::size_t trailing = text.size() - text.find_last_not_of(L'\\') - 1;
    return L"\"" + text + std::wstring(trailing, L'\\') + L"\"";
}

struct Outcome {
    DWORD exitCode = 0;
    std::string out;
    std::string err;
};

/// Runs tramkel-export.exe with `arguments` and waits for it; its output lands in `scratch`.
Outcome runExportProgram(const std::vector<std::string>& arguments, const fs::path& scratch) {
    std::wstring commandLine = quoted(TRAMKEL_EXPORT_PROGRAM);
    for (const std::string& argument : arguments) {
        commandLine += L" " + quoted(argument);
    }
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const auto outputFile = [&](const wchar_t* name) {
        return win32::UniqueHandle(::CreateFileW((scratch / name).c_str(), GENERIC_WRITE,
                                                 FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    };
    Outcome outcome;
    {
        const win32::UniqueHandle out = outputFile(L"stdout.txt");
        const win32::UniqueHandle err = outputFile(L"stderr.txt");
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nullptr;
        startup.hStdOutput = out.get();
        startup.hStdError = err.get();
        PROCESS_INFORMATION process{};
        if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                              nullptr, &startup, &process)) {
            ADD_FAILURE() << "cannot start " << TRAMKEL_EXPORT_PROGRAM << ": "
                          << win32::systemMessage(::GetLastError());
            return outcome;
        }
        const win32::UniqueHandle processHandle(process.hProcess);
        const win32::UniqueHandle threadHandle(process.hThread);
        EXPECT_EQ(::WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
        ::GetExitCodeProcess(process.hProcess, &outcome.exitCode);
    }
    outcome.out = readBytes(scratch / "stdout.txt");
    outcome.err = readBytes(scratch / "stderr.txt");
    return outcome;
}

std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

/// `text` with both folders named neutrally and "/" as separator, as expected-failure.txt has it.
std::string neutral(const std::string& text, const fs::path& output) {
    return test::withNeutralPaths(text, {{utf8(output), "<output>"}, {utf8(kGolden), "<golden>"}});
}

std::size_t dataRows(const std::string& poi) {
    return static_cast<std::size_t>(std::count(poi.begin(), poi.end(), '\n')) - 1;
}

class ExportProgram : public testing::TestWithParam<std::string> {};

TEST_P(ExportProgram, WritesWhatTheReferenceCaseExpects) {
    const test::GoldenCase golden = test::goldenCase(kGolden, GetParam());
    if (golden.decimalSeparator != '.' && !test::UserDecimalSetting::allowed()) {
        GTEST_SKIP() << "needs the user's decimal separator changed; only in a wine prefix";
    }
    const test::UserDecimalSetting separator(
        std::wstring(1, static_cast<wchar_t>(golden.decimalSeparator)).c_str());
    ASSERT_TRUE(separator.changed());

    const test::TempDir output;
    const test::TempDir scratch;
    const bool failureExpected = fs::exists(golden.folder / "expected-failure.txt");
    constexpr std::string_view kEarlierPoi = "earlier rows\r\n";
    constexpr std::string_view kEarlierPage = "<html>earlier</html>\r\n";
    if (failureExpected) {
        test::writeBytes(output.path() / "gpx.txt", kEarlierPoi);
        test::writeBytes(output.path() / "gpx.html", kEarlierPage);
    }
    std::vector<std::string> arguments{"--dir", utf8(output.path())};
    for (std::string& option : test::commandLineOptions(golden)) {
        arguments.push_back(std::move(option));
    }
    arguments.push_back(utf8(golden.input));
    const Outcome outcome = runExportProgram(arguments, scratch.path());

    const std::string poi = readBytes(output.path() / "gpx.txt");
    if (failureExpected) {
        EXPECT_EQ(outcome.exitCode, 1u);
        EXPECT_EQ(neutral(outcome.err, output.path()),
                  failureText(readBytes(golden.folder / "expected-failure.txt")) + kLineEnd);
        // The earlier files as they were, and nothing beside them.
        EXPECT_EQ(poi, kEarlierPoi);
        EXPECT_EQ(readBytes(output.path() / "gpx.html"), kEarlierPage);
        EXPECT_EQ(test::filesIn(output.path()), (std::vector<std::string>{"gpx.html", "gpx.txt"}));
    } else {
        test::expectGoldenFile(golden, "expected.txt", poi);
        EXPECT_EQ(outcome.exitCode, 0u) << outcome.err;
        // The message counts what the page shows and names what it left out: the same run in
        // this process says what that is.
        ExportRequest request = test::defaultRequest(utf8(golden.input), utf8(scratch.path()));
        request.language = golden.language;
        request.decimalSeparator = golden.decimalSeparator;
        request.detailed = golden.detailed;
        request.withFinals = golden.withFinals;
        const ExportSummary summary = runExport(request).summary;
        EXPECT_EQ(summary.waypointCount, dataRows(poi));
        EXPECT_EQ(outcome.out, completionMessage(summary, golden.language) + kLineEnd);
        const std::string page = readBytes(output.path() / "gpx.html");
        test::expectGoldenFile(golden, "expected.html",
                               golden.detailed ? test::withScriptStandIn(page) : page);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportProgram, testing::ValuesIn(test::goldenCaseNames(kGolden)),
                         [](const auto& info) { return info.param; });

// Paths and texts typed with characters beyond the ANSI code page arrive whole; the page holds
// the title as character references, the same bytes as on Linux.
TEST(ExportProgram, TakesNonAsciiArgumentsWhole) {
    const test::GoldenCase golden = test::goldenCase(kGolden, "pocket_query_de");
    const test::TempDir scratch;
    const fs::path folder = scratch.path() / u8"Grüße Привет";
    fs::create_directory(folder);
    fs::copy_file(golden.input, folder / u8"Köln.gpx");

    const Outcome outcome = runExportProgram({"--dir", utf8(folder), "--title", "Köln € Привет",
                                              "--lang", "de", utf8(folder) + "\\Köln.gpx"},
                                             scratch.path());

    ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
    EXPECT_EQ(readBytes(folder / "gpx.txt"), readBytes(golden.folder / "expected.txt"));
    std::string page = readBytes(golden.folder / "expected.html");
    const std::string title = "<title>tramkel</title>";
    page.replace(page.find(title), title.size(),
                 "<title>K&#246;ln &#8364; &#1055;&#1088;&#1080;&#1074;&#1077;&#1090;</title>");
    EXPECT_TRUE(readBytes(folder / "gpx.html") == page);
}

// Ended from outside part-way, as the task manager or a log-off ends it, the run leaves the
// earlier files as they were and nothing beside them; a later run replaces them.
TEST(ExportProgram, KilledPartWayLeavesTheEarlierFiles) {
    const test::TempDir output;
    const test::TempDir scratch;
    std::string gpx = "<gpx>";
    for (int i = 0; i < 100000; ++i) {
        gpx += "<wpt lat=\"50." + std::to_string(i) + "\" lon=\"8\"><name>GC" + std::to_string(i) +
               "</name></wpt>\n";
    }
    const fs::path input = scratch.path() / "in.gpx";
    test::writeBytes(input, gpx + "</gpx>");
    constexpr std::string_view kEarlier = "earlier\r\n";

    int killed = 0;
    for (const DWORD delay : {0u, 100u, 300u, 600u, 1000u}) {
        SCOPED_TRACE(delay);
        test::writeBytes(output.path() / "gpx.txt", kEarlier);
        test::writeBytes(output.path() / "gpx.html", kEarlier);
        std::wstring commandLine = quoted(TRAMKEL_EXPORT_PROGRAM) + L" --dir " +
                                   quoted(utf8(output.path())) + L" " + quoted(utf8(input));
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process{};
        // Without a console of its own: wine would start a console host for it, which a
        // terminated child can leave running with this test's output held open.
        ASSERT_TRUE(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                                     DETACHED_PROCESS, nullptr, nullptr, &startup, &process));
        const win32::UniqueHandle processHandle(process.hProcess);
        const win32::UniqueHandle threadHandle(process.hThread);
        ::Sleep(delay);
        ::TerminateProcess(process.hProcess, 99);
        EXPECT_EQ(::WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
        DWORD exitCode = 0;
        ::GetExitCodeProcess(process.hProcess, &exitCode);
        if (exitCode == 99) {
            ++killed;
            EXPECT_EQ(readBytes(output.path() / "gpx.txt"), kEarlier);
            EXPECT_EQ(readBytes(output.path() / "gpx.html"), kEarlier);
        } else {
            EXPECT_EQ(exitCode, 0u);
            const std::string poi = readBytes(output.path() / "gpx.txt");
            EXPECT_EQ(dataRows(poi), 100000u);
        }
        EXPECT_EQ(test::filesIn(output.path()), (std::vector<std::string>{"gpx.html", "gpx.txt"}));
    }
    EXPECT_GT(killed, 0);
}

}  // namespace
}  // namespace tramkel
