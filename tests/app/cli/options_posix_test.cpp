// tramkel-export's answers to command lines it cannot use: one line that names the mistake,
// a short usage hint, exit code 2, and no run.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace tramkel {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;

struct Ended {
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// Runs tramkel-export with `arguments` in `directory` and waits for it.
Ended runExporter(std::vector<std::string> arguments, const fs::path& directory,
                  const fs::path& scratch) {
    arguments.insert(arguments.begin(), TRAMKEL_EXPORT_PROGRAM);
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const std::string out = (scratch / "out").string();
    const std::string err = (scratch / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t pid = -1;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Ended ended;
    if (started != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return ended;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ended.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ended.out = readBytes(out);
    ended.err = readBytes(err);
    return ended;
}

TEST(ExportCommandLine, NamesTheMistakeInOneLineThenHintsAtTheUsage) {
    struct Case {
        std::vector<std::string> arguments;
        std::string mistake;
    };
    const Case cases[] = {
        {{"--bogus", "caches.gpx"}, "unbekannte Option --bogus"},
        {{"caches.gpx", "-x"}, "unbekannte Option -x"},
        {{"--lang", "fr", "caches.gpx"}, "--lang erwartet de oder en, nicht \"fr\""},
        {{"caches.gpx", "--lang"}, "--lang erwartet de oder en"},
        {{}, "keine GPX-Datei angegeben"},
        {{"caches.gpx", "--dir"}, "--dir erwartet ein Verzeichnis"},
        {{"--dir", "", "caches.gpx"}, "--dir erwartet ein Verzeichnis, nicht \"\""},
        {{"caches.gpx", "--title"}, "--title erwartet einen Text"},
        {{"--poi", "   ", "caches.gpx"}, "--poi erwartet einen Dateinamen, nicht \"   \""},
        {{"--html", "", "caches.gpx"}, "--html erwartet einen Dateinamen, nicht \"\""},
        {{"caches.gpx", "--html"}, "--html erwartet einen Dateinamen"},
        {{"--open", "--serve", "caches.gpx"}, "--open und --serve schließen einander aus"},
        {{"--serve", "caches.gpx", "--open"}, "--open und --serve schließen einander aus"},
        {{"--dir=", "caches.gpx"}, "--dir erwartet ein Verzeichnis, nicht \"\""},
        {{"--lang=fr", "caches.gpx"}, "--lang erwartet de oder en, nicht \"fr\""},
        {{"--poi=", "caches.gpx"}, "--poi erwartet einen Dateinamen, nicht \"\""},
        {{"--open=ja", "caches.gpx"}, "--open erwartet keinen Wert, nicht \"ja\""},
        {{"--bogus=1", "caches.gpx"}, "unbekannte Option --bogus=1"},
        {{"--with-finals", "caches.gpx"}, "--with-finals gilt nur mit --detailed"},
        // Both files go into DIR: a folder in a name would part the page from its POI file.
        {{"--html", "sub/page.html", "caches.gpx"},
         "--html erwartet einen Dateinamen ohne Verzeichnis, nicht \"sub/page.html\""},
        {{"--poi=../gpx.txt", "caches.gpx"},
         "--poi erwartet einen Dateinamen ohne Verzeichnis, nicht \"../gpx.txt\""},
        // What the user typed is outside text too: it cannot act on the terminal.
        {{"--lang",
          "\x1B[2J\xC2\x9B"
          "31m\a",
          "caches.gpx"},
         "--lang erwartet de oder en, nicht \"U+001B[2JU+009B31mU+0007\""},
        {{"caches.gpx", "--zwei\nZeilen\xE2\x80\xAE"}, "unbekannte Option --zwei\\nZeilenU+202E"},
    };
    TempDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mistake);
        TempDir work;
        test::writeBytes(work.path() / "caches.gpx",
                         "<gpx><wpt lat=\"50\" lon=\"7\"><name>GC1</name></wpt></gpx>");

        const Ended ended = runExporter(c.arguments, work.path(), scratch.path());

        EXPECT_EQ(ended.exitCode, 2);
        EXPECT_EQ(ended.out, "");
        const std::size_t lineEnd = ended.err.find('\n');
        ASSERT_NE(lineEnd, std::string::npos) << ended.err;
        EXPECT_EQ(ended.err.substr(0, lineEnd), "tramkel-export: " + c.mistake);
        EXPECT_TRUE(ended.err.substr(lineEnd + 1).starts_with("Usage: tramkel-export ["))
            << ended.err;
        EXPECT_TRUE(ended.err.ends_with("More: tramkel-export --help\n")) << ended.err;
        EXPECT_FALSE(fs::exists(work.path() / "gpx.txt")) << "no run";
    }
}

// A file's name in a failure's message: ESC, BEL, a line break, C1 controls and bidi overrides
// show as what they are instead of acting on the terminal.
TEST(ExportCommandLine, AFailureShowsTheFilesNameWithoutLettingItAct) {
    TempDir scratch;
    TempDir work;
    const std::string name = "weg\x1B]0;x\a\n\xC2\x85\xE2\x80\xAE.gpx";
    const Ended ended = runExporter({name}, work.path(), scratch.path());
    EXPECT_EQ(ended.exitCode, 1);
    const std::string shown = "wegU+001B]0;xU+0007\\nU+0085U+202E.gpx";
    EXPECT_TRUE(
        ended.err.starts_with("Datei " + work.path().string() + "/" + shown + " kann nicht "))
        << ended.err;
    EXPECT_EQ(ended.err.find('\n'), ended.err.size() - 1) << ended.err;
    EXPECT_EQ(ended.err.find_first_of("\x1B\a"), std::string::npos) << ended.err;
}

TEST(ExportCommandLine, TakesAnOptionTwiceAndNamesWithBlanksInThem) {
    TempDir scratch;
    TempDir work;
    test::writeBytes(work.path() / "caches.gpx",
                     "<gpx><wpt lat=\"50\" lon=\"7\"><name>GC1</name></wpt></gpx>");

    const Ended ended = runExporter({"--lang", "de", "--lang", "en", "--poi", " punkte .txt",
                                     "--html", "karte.html", "caches.gpx"},
                                    work.path(), scratch.path());

    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    EXPECT_EQ(ended.out, "1 Waypoint(s) exported.\n");
    EXPECT_TRUE(fs::exists(work.path() / " punkte .txt"));
    EXPECT_TRUE(fs::exists(work.path() / "karte.html"));
}

TEST(ExportCommandLine, TakesGnusLongFormWithAnEqualsSign) {
    TempDir scratch;
    TempDir work;
    fs::create_directory(work.path() / "karten");
    test::writeBytes(work.path() / "caches.gpx",
                     "<gpx><wpt lat=\"50\" lon=\"7\"><name>GC1</name></wpt></gpx>");

    const Ended ended = runExporter(
        {"--dir=karten", "--lang=en", "--html=k.html", "--poi=p.txt", "--title=A=B", "caches.gpx"},
        work.path(), scratch.path());

    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    EXPECT_EQ(ended.out, "1 Waypoint(s) exported.\n");
    EXPECT_TRUE(fs::exists(work.path() / "karten" / "p.txt"));
    EXPECT_NE(readBytes(work.path() / "karten" / "k.html").find("<title>A=B</title>"),
              std::string::npos);
}

// The detailed map on the command line, and its final locations only when asked for.
TEST(ExportCommandLine, DetailedAndWithFinalsReachTheExport) {
    const struct {
        std::vector<std::string> options;
        bool detailed;
        bool finalShown;
    } cases[] = {
        {{}, false, true},  // the plain page shows every waypoint, as it always did
        {{"--detailed"}, true, false},
        {{"--detailed", "--with-finals"}, true, true},
    };
    TempDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        TempDir work;
        test::writeBytes(work.path() / "caches.gpx",
                         "<gpx><wpt lat=\"50\" lon=\"7\"><name>GC1</name>"
                         "<type>Geocache|Unknown Cache</type></wpt>"
                         "<wpt lat=\"50.1\" lon=\"7.1\"><name>FN1</name>"
                         "<type>Waypoint|Final Location</type></wpt></gpx>");
        std::vector<std::string> arguments = c.options;
        arguments.emplace_back("caches.gpx");

        const Ended ended = runExporter(arguments, work.path(), scratch.path());

        EXPECT_EQ(ended.exitCode, 0) << ended.err;
        const std::string page = readBytes(work.path() / "gpx.html");
        EXPECT_EQ(page.find("tramkelDetailedMap(map, {") != std::string::npos, c.detailed);
        const std::string rows = readBytes(work.path() / "gpx.txt");
        EXPECT_EQ(rows.find("FN1") != std::string::npos, c.finalShown) << rows;
        EXPECT_NE(rows.find("GC1"), std::string::npos);
    }
}

// --version answers like --help: on stdout, without a GPX file, without a run.
TEST(ExportCommandLine, SaysItsVersion) {
    TempDir scratch;
    TempDir work;
    const Ended ended = runExporter({"--version"}, work.path(), scratch.path());
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    EXPECT_EQ(ended.out, "tramkel-export " TRAMKEL_VERSION "\n");
    EXPECT_EQ(ended.err, "");
    EXPECT_TRUE(fs::is_empty(work.path()));
}

}  // namespace
}  // namespace tramkel
