#include "app/window/output_folder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/system.h"

namespace tramkel::window {
namespace {

TEST(DefaultOutputFolder, TheFirstFolderThatTakesFilesNeverAnInstalledOne) {
    const std::string sep(1, tramkel::kDirectorySeparator);
    const OutputFolderCandidates all{"/opt/tramkel" + sep, "/home/ute/Dokumente", "/home/ute",
                                     false};
    OutputFolderCandidates installed = all;
    installed.programFolderInstalled = true;
    const std::set<std::string> everything{"/opt/tramkel" + sep, "/home/ute/Dokumente",
                                           "/home/ute"};
    struct Case {
        const char* what;
        OutputFolderCandidates candidates;
        std::set<std::string> writable;
        std::string expected;
    };
    const Case cases[] = {
        {"program folder takes files (a build folder)", all, everything, "/opt/tramkel" + sep},
        {"program folder takes none: documents",
         all,
         {"/home/ute/Dokumente", "/home/ute"},
         "/home/ute/Dokumente" + sep},
        {"documents not writable: home", all, {"/home/ute"}, "/home/ute" + sep},
        {"no documents folder named: home",
         {"/opt/tramkel" + sep, "", "/home/ute", false},
         {"/home/ute"},
         "/home/ute" + sep},
        {"nothing takes files: the program folder, so the run says why",
         all,
         {},
         "/opt/tramkel" + sep},
        {"installed, though it takes files (run by root): documents", installed, everything,
         "/home/ute/Dokumente" + sep},
        {"installed, documents not writable: home", installed, {"/home/ute"}, "/home/ute" + sep},
        {"installed, nothing takes files: documents, so the run says why",
         installed,
         {},
         "/home/ute/Dokumente" + sep},
        {"installed, nothing else named: nothing", {"/usr/bin" + sep, "", "", true}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<std::string> asked;
        const std::string chosen =
            defaultOutputFolder(c.candidates, [&](const std::string& folder) {
                asked.insert(folder);
                return c.writable.count(folder) > 0;
            });
        EXPECT_EQ(chosen, c.expected);
        EXPECT_EQ(asked.count(""), 0u) << "an empty candidate is no folder";
        if (c.candidates.programFolderInstalled) {
            EXPECT_EQ(asked.count(c.candidates.programFolder), 0u) << "not even tried";
        }
    }
}

}  // namespace
}  // namespace tramkel::window
