#include "platform/system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

#ifndef _WIN32
#include "support/unwritable.h"
#endif

namespace tramkel {
namespace {

namespace fs = std::filesystem;

TEST(CanCreateFilesIn, ASeparatorOrNoneAndOnlyForAnExistingFolder) {
    test::TempDir temp;
    test::writeBytes(temp.path() / "caches.gpx", "<gpx/>");
    const std::string folder = temp.path().string();
    EXPECT_TRUE(canCreateFilesIn(folder));
    EXPECT_TRUE(canCreateFilesIn(withTrailingSeparator(folder)));
    EXPECT_FALSE(canCreateFilesIn(temp.file("caches.gpx")));
    EXPECT_FALSE(canCreateFilesIn(temp.file("fehlt")));
    EXPECT_FALSE(canCreateFilesIn(""));
    // The probe leaves nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1);
}

#ifndef _WIN32
TEST(CanCreateFilesIn, NotInAFolderWithoutWritePermission) {
    test::TempDir temp;
    const fs::path locked = temp.path() / "locked";
    fs::create_directory(locked);
    {
        const test::Unwritable unwritable(locked);
        ASSERT_TRUE(unwritable.made()) << "this file system cannot make a folder unwritable";
        EXPECT_FALSE(canCreateFilesIn(locked.string()));
    }
    EXPECT_TRUE(canCreateFilesIn(locked.string()));
}
#endif

}  // namespace
}  // namespace tramkel
