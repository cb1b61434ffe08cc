#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/system.h"
#include "support/temp_dir.h"

namespace tramkel {
namespace {

namespace fs = std::filesystem;

TEST(InstalledProgramFolder, TheSystemsAndPackagesFoldersAndAnyInstallPrefix) {
    const struct {
        const char* folder;
        bool installed;
    } systemFolders[] = {
        {"/usr/bin/", true},
        {"/usr/bin", true},
        {"/bin/", true},  // a link to /usr/bin on most systems, a folder of its own on others
        {"/usr/local/bin/", true},
        {"/usr/games/", true},
        {"/opt/tramkel/bin/", true},
        {"/usr/lib/tramkel/", true},
        {"/snap/tramkel/12/usr/bin/", true},
        {"/usr/binaries/", false},  // a name that only starts like one
        {"/usr/src/tramkel/build/", false},
        {"/home/ute/tramkel/", false},
    };
    for (const auto& c : systemFolders) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(isInstalledProgramFolder(c.folder), c.installed);
    }

    // Any other prefix, as `cmake --install --prefix` or a user's ~/.local makes it: the
    // programs' bin beside the share folder with tramkel's desktop entry.
    test::TempDir temp;
    const fs::path prefix = temp.path() / "local";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "applications");
    EXPECT_FALSE(isInstalledProgramFolder((prefix / "bin").string())) << "no entry yet";
    test::writeBytes(prefix / "share" / "applications" / "tramkel.desktop", "[Desktop Entry]\n");
    EXPECT_TRUE(isInstalledProgramFolder((prefix / "bin").string()));
    EXPECT_TRUE(isInstalledProgramFolder(withTrailingSeparator((prefix / "bin").string())));
    fs::create_directory_symlink(prefix / "bin", temp.path() / "link");
    EXPECT_TRUE(isInstalledProgramFolder((temp.path() / "link").string())) << "through a link";
    fs::create_directory_symlink("/usr/bin", temp.path() / "system");
    EXPECT_TRUE(isInstalledProgramFolder((temp.path() / "system").string())) << "through a link";

    // A build folder, or a copy unpacked anywhere, is the user's own.
    EXPECT_FALSE(isInstalledProgramFolder(temp.path().string()));
    EXPECT_FALSE(isInstalledProgramFolder(programFolder()));
}

}  // namespace
}  // namespace tramkel
