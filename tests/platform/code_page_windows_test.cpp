#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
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

// Text that the code page lacks: every character becomes one "?", never a look-alike.
const std::vector<CodePageCase> kLacked = {
    {1252, "cyrillic", "??????", "Привет"},
    {1252, "no_best_fit", "? ? ?", "Ł ＂ ∞"},  // best fit would give L, a real quote and 8
    {1252, "beyond_utf16_unit", "a?b", "a😀b"},
    {1251, "umlauts", "Gr??e", "Grüße"},
    {932, "umlaut_and_euro", "? ?", "ü €"},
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

std::string encoded(std::string_view utf8) {
    std::string out = "<";
    appendInSystemCodePage(out, utf8);
    return out;
}

TEST(ActiveCodePage, IsTheOneTheRunWasStartedUnder) {
    EXPECT_EQ(::GetACP(), expectedCodePage());
}

TEST(ActiveCodePage, HasTheCharsetNameBrowsersKnowItBy) {
    const std::map<UINT, std::string_view> names = {
        {1252, "windows-1252"}, {1251, "windows-1251"}, {932, "shift_jis"}};
    ASSERT_TRUE(names.contains(::GetACP())) << "no name for code page " << ::GetACP();
    EXPECT_EQ(systemCodePageCharset(), names.at(::GetACP()));
}

TEST(ActiveCodePage, DecodesAndEncodesTheTextItHolds) {
    const auto cases = casesOfThisCodePage(kHeld);
    ASSERT_FALSE(cases.empty()) << "no cases for code page " << ::GetACP();
    for (const CodePageCase& c : cases) {
        EXPECT_EQ(decoded(c.ansi), c.utf8) << c.label;
        EXPECT_EQ(encoded(c.utf8), "<" + c.ansi) << c.label;
    }
}

TEST(ActiveCodePage, WritesAQuestionMarkForEachCharacterItLacks) {
    const auto cases = casesOfThisCodePage(kLacked);
    ASSERT_FALSE(cases.empty()) << "no cases for code page " << ::GetACP();
    for (const CodePageCase& c : cases) {
        EXPECT_EQ(encoded(c.utf8), "<" + c.ansi) << c.label;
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
    EXPECT_EQ(encoded("lat\tlon"), "<lat\tlon");
    EXPECT_EQ(decoded(""), "");
    EXPECT_EQ(encoded(""), "<");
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
