#include "platform/error.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tramkel {
namespace {

// A name or a text from outside in a message: nothing of it may act on a terminal (ESC, BEL,
// the 8-bit CSI U+009B or the byte 0x9B), break the message's line (LF, NEL, U+2028) or turn the
// text around it (bidi overrides and isolates).
TEST(VisibleText, ShowsEveryCharacterThatActsUnseenAndKeepsTheRest) {
    struct Case {
        std::string_view text;
        std::string_view shown;
    };
    const Case cases[] = {
        {"caches.gpx", "caches.gpx"},
        {"M\xC3\xBChle \xE2\x80\x9E"
         "GC1\xE2\x80\x9C \xF0\x9F\x97\xBA",
         "M\xC3\xBChle \xE2\x80\x9E"
         "GC1\xE2\x80\x9C \xF0\x9F\x97\xBA"},
        {"a\tb\r\nc", "a\\tb\\r\\nc"},
        {"\x1B]0;x\x07\x1B[2J", "U+001B]0;xU+0007U+001B[2J"},
        {std::string_view("a\0b", 3), "aU+0000b"},
        {"\x7F", "U+007F"},
        {"\xC2\x9B"
         "31m \xC2\x85 \xC2\xA0",
         "U+009B31m U+0085 \xC2\xA0"},
        {"evil\xE2\x80\xAEgpx.exe", "evilU+202Egpx.exe"},
        {"\xE2\x81\xA6x\xE2\x81\xA9 \xE2\x80\x8F \xD8\x9C \xEF\xBB\xBF \xE2\x80\xA8",
         "U+2066xU+2069 U+200F U+061C U+FEFF U+2028"},
        {"K\xF6ln \x9B"
         "31m \xE2\x82",
         "K\\xF6ln \\x9B31m \\xE2\\x82"},
        // Shown once, shown alike: a message that quotes a shown text shows it unchanged.
        {"U+001B \\t \\x9B", "U+001B \\t \\x9B"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(visibleText(c.text), c.shown) << c.shown;
    }
}

}  // namespace
}  // namespace tramkel
