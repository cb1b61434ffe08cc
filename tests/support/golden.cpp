#include "support/golden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "page/single_file_assets.h"
#include "platform/system.h"
#include "support/temp_dir.h"

namespace tramkel::test {

namespace fs = std::filesystem;

namespace {

bool updating() {
#ifdef _WIN32
    return false;  // the reference files hold what the build on Linux writes
#else
    const char* value = std::getenv("TRAMKEL_UPDATE_GOLDEN");
    return value != nullptr && std::string(value) == "1";
#endif
}

}  // namespace

std::vector<std::string> goldenCaseNames(const fs::path& root) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root)) {
        if (entry.is_directory()) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

GoldenCase goldenCase(const fs::path& root, const std::string& name) {
    GoldenCase golden;
    golden.name = name;
    golden.folder = root / name;
    golden.input = golden.folder / "input.gpx";
    std::istringstream options(readBytes(golden.folder / "args"));
    for (std::string option; options >> option;) {
        const std::string key = option.substr(0, option.find('='));
        const std::string value = option.substr(option.find('=') + 1);
        if (key == "input") {
            golden.input = root / value;
        } else if (key == "lang") {
            golden.language =
                value == "en" ? InterfaceLanguage::English : InterfaceLanguage::German;
        } else if (key == "separator") {
            golden.decimalSeparator = value.at(0);
        } else if (option == "detailed") {
            golden.detailed = true;
        } else if (option == "finals") {
            golden.withFinals = true;
        } else {
            throw std::runtime_error("unknown option " + option + " in " + name);
        }
    }
    return golden;
}

void expectGoldenFile(const GoldenCase& golden, const std::string& fileName,
                      const std::string& actual) {
    const fs::path expected = golden.folder / fileName;
    if (updating()) {
        writeBytes(expected, actual);
        return;
    }
    ASSERT_TRUE(fs::exists(expected)) << expected;
    const std::string wanted = readBytes(expected);
    if (wanted == actual) {
        return;
    }
    std::size_t at = 0;
    while (at < wanted.size() && at < actual.size() && wanted[at] == actual[at]) {
        ++at;
    }
    const std::size_t from = at > 80 ? at - 80 : 0;
    ADD_FAILURE() << expected << " differs at byte " << at << "\nexpected: …"
                  << wanted.substr(from, 160) << "\nactual:   …" << actual.substr(from, 160);
}

std::string withNeutralPaths(std::string text,
                             const std::vector<std::pair<std::string, std::string>>& standIns) {
    std::replace(text.begin(), text.end(), kDirectorySeparator, '/');
    for (auto [folder, standIn] : standIns) {
        std::replace(folder.begin(), folder.end(), kDirectorySeparator, '/');
        for (std::size_t at; (at = text.find(folder)) != std::string::npos;) {
            text.replace(at, folder.size(), standIn);
        }
    }
    return text;
}

std::string withScriptStandIn(std::string page) {
    // The map script and the library it carries, each by a line that names it: they change with
    // their own sources, not with the page.
    for (const auto& [pieces, name] :
         {std::pair{detailedMapScript(), "// detailed_map.js"},
          std::pair{detailedMapLibrary(), "// the detailed map's OpenLayers"}}) {
        std::string text;
        for (const TextPiece& piece : pieces) {
            text += piece.text;
            text += piece.endsLine ? "\r\n" : "";
        }
        const std::size_t at = page.find(text);
        EXPECT_NE(at, std::string::npos) << "the page does not carry " << name;
        if (at != std::string::npos) {
            page.replace(at, text.size(), std::string(name) + "\r\n");
            EXPECT_EQ(page.find(text), std::string::npos) << "the page carries it twice: " << name;
        }
    }
    return page;
}

std::vector<std::string> commandLineOptions(const GoldenCase& golden) {
    std::vector<std::string> options{"--lang",
                                     golden.language == InterfaceLanguage::English ? "en" : "de"};
    if (golden.detailed) {
        options.emplace_back("--detailed");
    }
    if (golden.withFinals) {
        options.emplace_back("--with-finals");
    }
    return options;
}

}  // namespace tramkel::test
