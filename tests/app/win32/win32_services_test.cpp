#include "app/win32/win32_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tramkel::window::win32 {
namespace {

TEST(OpenFileFilter, EachShownTextIsFollowedByThePatternInItsParentheses) {
    using namespace std::string_literals;
    EXPECT_EQ(openFileFilter({"GPX-Dateien (*.gpx)", "Alle Dateien (*.*)"}),
              L"GPX-Dateien (*.gpx)\0*.gpx\0Alle Dateien (*.*)\0*.*\0\0"s);
    EXPECT_EQ(openFileFilter({"Ohne Muster"}), L"Ohne Muster\0*.*\0\0"s);
}

TEST(CompactPath, TheStatusLineShowsAtMostFortyCharacters) {
    const std::wstring shortPath = L"C:\\Users\\anna\\Karten";
    EXPECT_EQ(compactPath(shortPath, 40), shortPath);
    const std::wstring longPath =
        L"C:\\Users\\anna\\Documents\\Geocaching\\Pocket Queries\\2026\\Dezember";
    const std::wstring shown = compactPath(longPath, 40);
    EXPECT_LE(shown.size(), 40u);
    EXPECT_NE(shown.find(L"..."), std::wstring::npos) << std::string(shown.begin(), shown.end());
    EXPECT_EQ(shown.substr(shown.size() - 8), L"Dezember");
}

}  // namespace
}  // namespace tramkel::window::win32
