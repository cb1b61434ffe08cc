#include "app/window/output_folder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/system.h"

namespace tramkel::window {
namespace {

TEST(DefaultOutputFolder, TheFirstFolderThatTakesFiles) {
    const std::string sep(1, tramkel::kDirectorySeparator);
    const OutputFolderCandidates all{"/opt/tramkel" + sep, "/home/ute/Dokumente", "/home/ute"};
    struct Case {
        const char* what;
        OutputFolderCandidates candidates;
        std::set<std::string> writable;
        std::string expected;
    };
    const Case cases[] = {
        {"program folder takes files (a build folder)",
         all,
         {"/opt/tramkel" + sep, "/home/ute/Dokumente", "/home/ute"},
         "/opt/tramkel" + sep},
        {"installed: documents",
         all,
         {"/home/ute/Dokumente", "/home/ute"},
         "/home/ute/Dokumente" + sep},
        {"documents not writable: home", all, {"/home/ute"}, "/home/ute" + sep},
        {"no documents folder named: home",
         {"/opt/tramkel" + sep, "", "/home/ute"},
         {"/home/ute"},
         "/home/ute" + sep},
        {"nothing takes files: the program folder, so the run says why",
         all,
         {},
         "/opt/tramkel" + sep},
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
    }
}

}  // namespace
}  // namespace tramkel::window
