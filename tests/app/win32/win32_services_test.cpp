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
    EXPECT_EQ(openFileFilter({"GPX und ZIP (*.gpx *.zip)"}),
              L"GPX und ZIP (*.gpx *.zip)\0*.gpx;*.zip\0\0"s);
}

TEST(ChosenFiles, OneFullPathOrAFolderAndItsFilesNames) {
    using namespace std::string_literals;
    const struct {
        std::wstring buffer;
        std::vector<std::string> files;
    } cases[] = {
        {L"C:\\Karten\\a b.gpx\0\0"s, {"C:\\Karten\\a b.gpx"}},
        {L"C:\\Karten\0a.gpx\0pq.zip\0\0"s, {"C:\\Karten\\a.gpx", "C:\\Karten\\pq.zip"}},
        {L"D:\\\0a.gpx\0K\u00f6ln.gpx\0\0"s,
         {"D:\\a.gpx",
          "D:\\K\xC3\xB6"
          "ln.gpx"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chosenFiles(c.buffer.c_str()), c.files);
    }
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
