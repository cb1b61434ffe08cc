#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/code_page.h"
#include "platform/win32.h"

namespace tramkel {
namespace {

/// The code page the run was started under; tests/CMakeLists.txt starts wine in several locales
/// and says which. Without that word the system's own is taken.
UINT expectedCodePage() {
    const char* told = std::getenv("TRAMKEL_EXPECTED_CODE_PAGE");
    return told != nullptr ? static_cast<UINT>(std::strtoul(told, nullptr, 10)) : ::GetACP();
}

struct CodePageCase {
    UINT codePage;
    const char* label;
    std::string ansi;
    std::string utf8;
};

// Text that the code page holds: each side gives the other back.
const std::vector<CodePageCase> kHeld = {
    {1252, "german",
     "Gr\xFC\xDF"
     "e aus K\xF6ln",
     "Grüße aus Köln"},
    {1252, "upper_range", "\x80 \x84Zitat\x93 \x96 \x99", "€ „Zitat“ – ™"},
    // UTF-8 files pass through byte for byte only because these five survive the round trip.
    {1252, "unassigned_bytes", "\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},
    {1251, "russian", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0", "Привет, мир"},
    {1251, "euro", "\x88", "€"},
    {932, "japanese", "\x93\xFA\x96\x7B", "日本"},
    {932, "trail_byte_is_a_backslash", "\x95\x5C", "表"},
    {932, "half_width_katakana", "\xB1", "ｱ"},
};

std::vector<CodePageCase> casesOfThisCodePage(const std::vector<CodePageCase>& cases) {
    std::vector<CodePageCase> chosen;
    for (const CodePageCase& c : cases) {
        if (c.codePage == ::GetACP()) {
            chosen.push_back(c);
        }
    }
    return chosen;
}

std::string decoded(std::string bytes) {
    decodeInputToUtf8(bytes);
    return bytes;
}

TEST(ActiveCodePage, IsTheOneTheRunWasStartedUnder) {
    EXPECT_EQ(::GetACP(), expectedCodePage());
}

TEST(ActiveCodePage, DecodesTheTextItHolds) {
    const auto cases = casesOfThisCodePage(kHeld);
    ASSERT_FALSE(cases.empty()) << "no cases for code page " << ::GetACP();
    for (const CodePageCase& c : cases) {
        EXPECT_EQ(decoded(c.ansi), c.utf8) << c.label;
    }
}

// A GPX file in UTF-8 gives the same output as on every other system, whatever the code page.
TEST(ActiveCodePage, TakesWellFormedUtf8AsUtf8) {
    for (const std::string utf8 : {"<n>Gr\xC3\xBC\xC3\x9F"
                                   "e \xE2\x82\xAC</n>",
                                   "<n>\xD0\x9F\xD1\x80\xD0\xB8 \xE6\x97\xA5 \xF0\x9F\x98\x80</n>",
                                   "\xEF\xBB\xBF<n>\xC3\xA4</n>"}) {
        EXPECT_EQ(decoded(utf8), utf8.starts_with("\xEF\xBB\xBF") ? utf8.substr(3) : utf8);
    }
}

TEST(ActiveCodePage, DropsAUtf8ByteOrderMarkAndDecodesTheRestByTheCodePage) {
    const auto cases = casesOfThisCodePage(kHeld);
    ASSERT_FALSE(cases.empty());
    EXPECT_EQ(decoded("\xEF\xBB\xBF<n>" + cases[0].ansi + "</n>"), "<n>" + cases[0].utf8 + "</n>");
    EXPECT_EQ(decoded("\xEF\xBB\xBF<gpx/>"), "<gpx/>");
}

TEST(ActiveCodePage, LeavesAsciiAsItIs) {
    EXPECT_EQ(decoded("<gpx version=\"1.1\">\r\n\t</gpx>"), "<gpx version=\"1.1\">\r\n\t</gpx>");
    EXPECT_EQ(decoded(""), "");
}

// Large inputs are decoded piece by piece; no character may be cut in two at a seam, wherever
// the seams fall.
TEST(ActiveCodePage, DecodesLongTextWholeWhereverItsPiecesMeet) {
    const auto cases = casesOfThisCodePage(kHeld);
    ASSERT_FALSE(cases.empty());
    const CodePageCase& sample = cases[0];
    for (const std::string padding : {"", "x", "xy", "xyz"}) {
        const std::string ansiUnit = sample.ansi + padding;
        const std::string utf8Unit = sample.utf8 + padding;
        std::string ansi;
        std::string utf8;
        while (ansi.size() < (3u << 20)) {
            ansi += ansiUnit;
            utf8 += utf8Unit;
        }
        EXPECT_TRUE(decoded(ansi) == utf8) << "padding of " << padding.size();
    }
}

}  // namespace
}  // namespace tramkel
