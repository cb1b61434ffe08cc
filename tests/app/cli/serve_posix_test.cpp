/*
 * Runs the export program as a child process and checks what it prints, serves over HTTP and hands
 * to a browser while it waits for Ctrl+C. The Exporter constructor starts the child with a pipe on
 * its output; outputUntil collects text from that pipe until an expected line is complete, and
 * outputSoFar adds what has arrived since to the same buffer. The tests compare that text with the
 * files written, the pages served or the address opened, then call endWith, which signals the
 * child and reaps it. A child still left when a test stops early is killed by the destructor.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace tramkel {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;

/// tramkel-export running with its standard output, and its error output with it, in a pipe;
/// `environment` adds to or overrides the test's own.
class Exporter {
  public:
    explicit Exporter(std::vector<std::string> arguments,
                      const std::vector<std::string>& environment = {}) {
        std::vector<std::string> variables = environment;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string_view text(*variable);
            // Only the names before '=' are compared, so an own "PATH=/tmp/x:/usr/bin" displaces
            // the inherited "PATH=/usr/bin" instead of standing beside it as a second entry.
            const bool overridden =
                std::any_of(environment.begin(), environment.end(), [&](const std::string& own) {
                    return text.substr(0, text.find('=')) == own.substr(0, own.find('='));
                });
            if (!overridden) {
                variables.emplace_back(text);
            }
        }
        std::vector<char*> envp;
        for (std::string& variable : variables) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);
        arguments.insert(arguments.begin(), TRAMKEL_EXPORT_PROGRAM);
        // Filled only after the insert above: the pointers lead into the strings of `arguments`,
        // and inserting at the front moves those.
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        int pipe[2];
        if (::pipe(pipe) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe[0]);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            ADD_FAILURE() << "cannot start " << argv[0];
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        // The write end was closed just above. While the parent held it open, a read would not
        // report the end of the output even after the child had gone.
        out_ = pipe[0];
    }

    ~Exporter() {
        // Skips a child that never started or that endWith has reaped; with -1, kill would signal
        // every process this user may signal.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
    }

    /// Its output up to and including the first line that contains `text`, waiting at most ten
    /// seconds for it.
    std::string outputUntil(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The text alone is not enough, as a read may stop in the middle of a line: after "Press
        // Ctrl+C to" the loop goes on until the line break has come too.
        while (output_.find(text) == std::string::npos ||
               output_.find('\n', output_.find(text)) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{out_, POLLIN, 0};
            char buffer[256];
            ssize_t got = 0;
            // The time left is tested first because poll takes a negative timeout as no limit. A
            // read of 0 bytes, the end of the output, also ends the loop.
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0 ||
                (got = ::read(out_, buffer, sizeof buffer)) <= 0) {
                break;
            }
            output_.append(buffer, static_cast<std::size_t>(got));
        }
        // Returned even if the text never came, so callers must check for it; printing the result
        // then shows what the program said instead.
        return output_;
    }

    /// Its output so far, without waiting for more.
    std::string outputSoFar() {
        pollfd ready{out_, POLLIN, 0};
        char buffer[256];
        ssize_t got = 0;
        // A timeout of 0 makes poll report only what is there now. At the end of the output poll
        // still reports the pipe, and the read of 0 bytes ends the loop.
        while (::poll(&ready, 1, 0) > 0 && (got = ::read(out_, buffer, sizeof buffer)) > 0) {
            output_.append(buffer, static_cast<std::size_t>(got));
        }
        return output_;
    }

    // With WNOHANG, waitpid returns 0 as long as the child has not ended.
    bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

    /// Sends `signal` and returns how the program ended.
    int endWith(int signal) {
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // The child is reaped and its number may be given to another process, so the destructor
        // must not signal it.
        pid_ = -1;
        // This is the raw wait status; callers take it apart with WIFEXITED and WEXITSTATUS.
        return status;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;
};

TEST(ExportCommandLine, ServesThePageAndItsPoiFileUntilInterrupted) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        writeBytes(dir.file("in.gpx"),
                   "<gpx><bounds minlat=\"1\" minlon=\"2\" maxlat=\"3\" maxlon=\"4\"/>"
                   "<wpt lat=\"1.5\" lon=\"2.5\"><name>GC1</name></wpt></gpx>");
        // The blank in the page's name shows that the address is percent-encoded: "karte 1.html"
        // is announced as "karte%201.html".
        Exporter exporter({"--dir", dir.path().string(), "--html", "karte 1.html", "--serve",
                           dir.file("in.gpx")});
        const std::string output = exporter.outputUntil("Ctrl+C");
        std::smatch address;
        ASSERT_TRUE(std::regex_search(
            output, address,
            std::regex(
                R"(1 Wegpunkt\(e\) exportiert\.\nPreview: http://127\.0\.0\.1:(\d+)/karte%201\.html\n)")))
            << output;

        // The port is known only from the output, as the first group of the expression.
        httplib::Client client("127.0.0.1", std::stoi(address[1]));
        const auto page = client.Get("/karte%201.html");
        ASSERT_TRUE(page);
        EXPECT_EQ(page->body, readBytes(dir.file("karte 1.html")));
        const auto poi = client.Get("/gpx.txt");
        ASSERT_TRUE(poi);
        EXPECT_EQ(poi->body, readBytes(dir.file("gpx.txt")));

        const int status = exporter.endWith(signal);
        // WIFEXITED is false for a child killed by the signal itself, so this holds only if the
        // program ended by its own exit with code 0.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_FALSE(client.Get("/gpx.txt"));
    }
}

// The opener of the desktop, standing in: it talks on both its streams as browsers do, then
// notes what it was asked to open beside itself.
constexpr const char* kTalkativeOpener =
    "#!/bin/sh\n"
    "echo browser says hello\n"
    "echo browser warns >&2\n"
    "printf '%s' \"$1\" > \"$(dirname \"$0\")/opened.part\"\n"
    "mv \"$(dirname \"$0\")/opened.part\" \"$(dirname \"$0\")/opened\"\n";

// --open stays until Ctrl+C with either kind of page, and what the browser says never reaches
// tramkel's output (nor the terminal it runs in).
TEST(ExportCommandLine, OpensThePageThenWaitsWithoutTheBrowsersOutput) {
    for (const bool singleFile : {false, true}) {
        SCOPED_TRACE(singleFile ? "single file" : "two files");
        TempDir dir;
        TempDir opener;
        writeBytes(opener.file("xdg-open"), kTalkativeOpener);
        std::filesystem::permissions(opener.file("xdg-open"), std::filesystem::perms::owner_all);
        writeBytes(dir.file("in.gpx"), "<gpx><wpt lat=\"1.5\" lon=\"2.5\"/></gpx>");
        std::vector<std::string> arguments{"--dir", dir.path().string(), "--open"};
        if (singleFile) {
            arguments.emplace_back("--single-file");
        }
        arguments.push_back(dir.file("in.gpx"));
        // The opener's folder comes first in PATH and so wins the search for xdg-open; the rest is
        // kept because the script needs dirname and mv.
        Exporter exporter(arguments,
                          {"PATH=" + opener.path().string() + ":" + std::getenv("PATH")});

        const std::string output = exporter.outputUntil("Ctrl+C");
        // For two files only the start of the address is known here, as the port is not fixed.
        const std::string target = singleFile ? dir.file("gpx.html") : "http://127.0.0.1:";
        const std::string announced = singleFile ? "Page: " + target : "Preview: " + target;
        ASSERT_NE(output.find("1 Wegpunkt(e) exportiert.\n" + announced), std::string::npos)
            << output;
        ASSERT_NE(output.find("\nPress Ctrl+C to stop.\n"), std::string::npos) << output;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The script renames its finished note to "opened", so once that name exists its content
        // is complete.
        while (!std::filesystem::exists(opener.file("opened")) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const std::string opened = readBytes(opener.file("opened"));
        EXPECT_TRUE(opened.starts_with(target)) << opened;
        EXPECT_NE(output.find(opened), std::string::npos) << "it opens what it announced";

        EXPECT_TRUE(exporter.running()) << "--open returned before Ctrl+C";
        // The script echoes before it writes its note, so had it inherited the pipe, its words
        // would be there by now and no further wait is needed.
        EXPECT_EQ(exporter.outputSoFar().find("browser"), std::string::npos)
            << exporter.outputSoFar();
        const int status = exporter.endWith(SIGINT);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
}

}  // namespace
}  // namespace tramkel
