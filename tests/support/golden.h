#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "gpx/waypoint.h"
#include "page/language.h"

namespace tramkel::test {

/// A reference case: a folder below tests/app/golden with the run's options ("args"), its input
/// (input.gpx, or the file that "input=" names) and what the run must write (expected.txt,
/// expected.html) or report (expected-failure.txt).
struct GoldenCase {
    std::string name;
    std::filesystem::path folder;
    std::filesystem::path input;
    InterfaceLanguage language = InterfaceLanguage::German;
    char decimalSeparator = '.';
    bool detailed = false;    ///< "detailed": the detailed map
    bool withFinals = false;  ///< "finals": the detailed map with final locations
};

/// The names of the cases below `root`, sorted.
std::vector<std::string> goldenCaseNames(const std::filesystem::path& root);

/// The case `name` below `root`; throws std::runtime_error for an option it does not know.
GoldenCase goldenCase(const std::filesystem::path& root, const std::string& name);

/// Checks `actual` against the case's expected file `fileName` (the same bytes on every system),
/// and reports where they part. With TRAMKEL_UPDATE_GOLDEN=1 (outside
/// Windows) it rewrites the file from `actual` instead, for review with git diff.
void expectGoldenFile(const GoldenCase& golden, const std::string& fileName,
                      const std::string& actual);

/// `page`, a detailed map as a run writes it, with the map's script and the library it carries
/// (each of which must stand in it once) as one line that names it, as the expected pages hold
/// them: the cases say what the program writes, not what the script or the library holds.
std::string withScriptStandIn(std::string page);

/// The options a case's run takes on the command line, besides the folder and the input file.
std::vector<std::string> commandLineOptions(const GoldenCase& golden);

/// `text` with each folder (UTF-8) of `standIns` written as its stand-in ("<output>", "<golden>")
/// and the directory separator as "/": a failure's text as expected-failure.txt holds it, the
/// same on every machine.
std::string withNeutralPaths(std::string text,
                             const std::vector<std::pair<std::string, std::string>>& standIns);

}  // namespace tramkel::test
