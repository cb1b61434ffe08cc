// tramkel-bench: times tramkel's export run beside a bare pugixml walk that writes the same POI
// rows, each run in a fresh child process so that peak memory is that run's alone. Linux only:
// it reads /proc for the peak and starts its children from /proc/self/exe.
//
//   tramkel-bench [--runs N] [--work DIR] [--before PROGRAM] GPXFILE
//       prints one Markdown table row: caches, file MB, tramkel s, baseline s, ratio,
//       tramkel MB/s, peak RSS tramkel MB, peak RSS baseline MB, peak/file, CPU ratio; with
//       --before, the tramkel-bench of an earlier version, its run is timed in the same rounds and
//       the row goes on with before s, before ratio, peak RSS before MB, before CPU ratio
//   tramkel-bench --child tramkel|bare GPXFILE WORKDIR
//       one run; prints "<waypoints> <wall s> <CPU s> <peak kB> <peak kB before the run>"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/export_run.h"
#include "bare_export.h"

namespace {

constexpr const char* kTramkelPoi = "tramkel.txt";
constexpr const char* kBarePoi = "bare.txt";

/// The process's peak resident set so far, in kB.
long peakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

/// User and system time the process has used so far, in seconds.
double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int runChild(std::string_view mode, const std::string& gpxPath, const std::string& workDir) {
    const long idleKb = peakResidentKb();
    const double cpuStart = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::size_t waypoints = 0;
    if (mode == "tramkel") {
        tramkel::ExportRequest request;
        request.gpxPaths = {gpxPath};
        request.directory = workDir;
        request.pageTitle = "tramkel";
        request.layerTitle = "Caches";
        request.htmlName = "bench.html";
        request.poiName = kTramkelPoi;
        waypoints = tramkel::runExport(request).summary.waypointCount;
    } else if (mode == "bare") {
        waypoints = tramkel::bench::bareExport(gpxPath.c_str(), (workDir + "/" + kBarePoi).c_str())
                        .waypointCount;
    } else {
        std::fprintf(stderr, "tramkel-bench: unknown mode %.*s\n", static_cast<int>(mode.size()),
                     mode.data());
        return 2;
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("%zu %.6f %.6f %ld %ld\n", waypoints, seconds.count(), cpuSeconds() - cpuStart,
                peakResidentKb(), idleKb);
    return 0;
}

struct Measurement {
    std::size_t waypoints = 0;
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKb = 0;
    long idleKb = 0;
};

/// Runs `program` (this one unless told) as `--child mode` and reads what the child measured.
Measurement measureInChild(const char* mode, const std::string& gpxPath, const std::string& workDir,
                           const char* program = "/proc/self/exe") {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t child = ::fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        const char* arguments[] = {"tramkel-bench", "--child",       mode,
                                   gpxPath.c_str(), workDir.c_str(), nullptr};
        ::execv(program, const_cast<char* const*>(arguments));
        std::perror("tramkel-bench: exec");
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    std::string report;
    char chunk[256];
    for (ssize_t got; (got = ::read(pipeEnds[0], chunk, sizeof chunk)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        report.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    Measurement m;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(report.c_str(), "%zu %lf %lf %ld %ld", &m.waypoints, &m.seconds, &m.cpuSeconds,
                    &m.peakKb, &m.idleKb) != 5) {
        throw std::runtime_error(std::string("the ") + mode + " run failed");
    }
    return m;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int runBenchmark(int runs, const std::string& gpxPath, const std::string& workDir,
                 const std::string& before) {
    struct stat file {};
    if (::stat(gpxPath.c_str(), &file) != 0) {
        std::perror(gpxPath.c_str());
        return 1;
    }
    const double fileMb = static_cast<double>(file.st_size) / 1e6;

    // One untimed run of each fills the page cache, so every timed run reads from memory.
    measureInChild("tramkel", gpxPath, workDir);
    measureInChild("bare", gpxPath, workDir);
    const std::string beforeDir = workDir + "/before";
    if (!before.empty()) {
        ::mkdir(beforeDir.c_str(), 0700);
        measureInChild("tramkel", gpxPath, beforeDir, before.c_str());
    }

    // The variants in the order of the first round: tramkel, the baseline, the earlier version.
    struct Variant {
        std::vector<double> seconds, cpu;
        long peakKb = 0;
        std::size_t waypoints = 0;
    };
    std::vector<Variant> variants(before.empty() ? 2 : 3);
    long idleKb = 0;
    for (int round = 0; round < runs; ++round) {
        // Rotating the order keeps each variant from always running on a warmer machine.
        for (std::size_t i = 0; i < variants.size(); ++i) {
            const std::size_t which = (i + static_cast<std::size_t>(round)) % variants.size();
            const Measurement m =
                which == 0   ? measureInChild("tramkel", gpxPath, workDir)
                : which == 1 ? measureInChild("bare", gpxPath, workDir)
                             : measureInChild("tramkel", gpxPath, beforeDir, before.c_str());
            Variant& variant = variants[which];
            variant.seconds.push_back(m.seconds);
            variant.cpu.push_back(m.cpuSeconds);
            variant.peakKb = std::max(variant.peakKb, m.peakKb);
            variant.waypoints = m.waypoints;
            idleKb = std::max(idleKb, m.idleKb);
        }
    }
    for (const Variant& variant : variants) {
        if (variant.waypoints != variants[1].waypoints) {
            throw std::runtime_error("the runs counted different waypoints");
        }
    }
    const std::vector<double>& tramkelSeconds = variants[0].seconds;
    const std::vector<double>& bareSeconds = variants[1].seconds;
    const std::vector<double>& tramkelCpu = variants[0].cpu;
    const std::vector<double>& bareCpu = variants[1].cpu;
    const long tramkelPeakKb = variants[0].peakKb;
    const long barePeakKb = variants[1].peakKb;
    const std::size_t waypoints = variants[0].waypoints;

    const std::string tramkelRows = readAll(workDir + "/" + kTramkelPoi);
    const std::string bareRows = readAll(workDir + "/" + kBarePoi);
    if (tramkelRows != bareRows) {
        const auto differing =
            std::mismatch(tramkelRows.begin(), tramkelRows.end(), bareRows.begin(), bareRows.end())
                .first;
        std::fprintf(stderr, "tramkel-bench: the POI files differ from byte %td on\n",
                     differing - tramkelRows.begin());
        return 1;
    }

    if (!before.empty() && readAll(beforeDir + "/" + kTramkelPoi) != tramkelRows) {
        std::fprintf(stderr, "tramkel-bench: the earlier version wrote other POI rows\n");
        return 1;
    }

    const double tramkelTime = median(tramkelSeconds);
    const double bareTime = median(bareSeconds);
    const double tramkelPeakMb = static_cast<double>(tramkelPeakKb) * 1024 / 1e6;
    const double barePeakMb = static_cast<double>(barePeakKb) * 1024 / 1e6;
    std::printf("| %zu | %.1f | %.3f | %.3f | %.2f | %.0f | %.1f | %.1f | %.2f | %.2f |", waypoints,
                fileMb, tramkelTime, bareTime, tramkelTime / bareTime, fileMb / tramkelTime,
                tramkelPeakMb, barePeakMb, tramkelPeakMb / fileMb,
                median(tramkelCpu) / median(bareCpu));
    if (variants.size() == 3) {
        const double beforeTime = median(variants[2].seconds);
        std::printf(" %.3f | %.2f | %.1f | %.2f |", beforeTime, beforeTime / bareTime,
                    static_cast<double>(variants[2].peakKb) * 1024 / 1e6,
                    median(variants[2].cpu) / median(bareCpu));
    }
    std::printf("\n");
    std::fprintf(stderr,
                 "%s: %d runs each; POI files identical (%zu bytes); median CPU s tramkel %.3f, "
                 "baseline %.3f; resident before the run %.1f MB\n",
                 gpxPath.c_str(), runs, tramkelRows.size(), median(tramkelCpu), median(bareCpu),
                 static_cast<double>(idleKb) * 1024 / 1e6);
    return 0;
}

int usage() {
    std::fputs(
        "Usage: tramkel-bench [--runs N] [--work DIR] [--before PROGRAM] GPXFILE\n"
        "       tramkel-bench --child tramkel|bare GPXFILE WORKDIR\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    try {
        if (arguments.size() == 4 && arguments[0] == "--child") {
            return runChild(arguments[1], std::string(arguments[2]), std::string(arguments[3]));
        }
        int runs = 5;
        std::string workDir = ".";
        std::string before;
        std::size_t i = 0;
        for (; i + 1 < arguments.size(); i += 2) {
            if (arguments[i] == "--runs") {
                const std::string_view value = arguments[i + 1];
                const auto [end, error] =
                    std::from_chars(value.data(), value.data() + value.size(), runs);
                if (error != std::errc() || end != value.data() + value.size() || runs < 1) {
                    return usage();
                }
            } else if (arguments[i] == "--work") {
                workDir = arguments[i + 1];
            } else if (arguments[i] == "--before") {
                before = arguments[i + 1];
            } else {
                return usage();
            }
        }
        if (i + 1 != arguments.size()) {
            return usage();
        }
        return runBenchmark(runs, std::string(arguments[i]), workDir, before);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "tramkel-bench: %s\n", failure.what());
        return 1;
    }
}
