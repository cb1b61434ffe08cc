#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/utf8.h"

namespace tramkel {
namespace {

// Each sequence is tried at many offsets, with ASCII before and after it: a check that reads
// several bytes at once must not miss one at a border.
TEST(AppendRepairedUtf8, ReplacesEachBrokenSequenceByOneReplacementCharacter) {
    const std::string kReplacement = "\xEF\xBF\xBD";
    const struct {
        std::string bytes;
        std::string expected;
    } sequences[] = {
        {"\xC3\xA4", "\xC3\xA4"},
        {"\xC3\xA4\xC3\xB6\xC3\x9F", "\xC3\xA4\xC3\xB6\xC3\x9F"},
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},
        {"\xF0\x9F\x97\xBA", "\xF0\x9F\x97\xBA"},
        {"\x80", kReplacement},
        {"\xC3\xA4\xA4", "\xC3\xA4" + kReplacement},
        {"\xC3", kReplacement},
        {"\xC3\xC3\xA4", kReplacement + "\xC3\xA4"},
        {"\xC1\xBF", kReplacement + kReplacement},
        // One U+FFFD per broken sequence: its lead and the bytes that could still have
        // completed it.
        {"\xE2\x82", kReplacement},
        {"\xE2\x82<", kReplacement + "<"},
        {"\xF0\x9F\x97", kReplacement},
        {"\xF0\x9F\x97\xC3\xA4", kReplacement + "\xC3\xA4"},
        {"\xE0\x80\x80", kReplacement + kReplacement + kReplacement},
        {"\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},
        {"\xEF\xBF\xBD", kReplacement},
        {"\xED\xA0\x80", kReplacement + kReplacement + kReplacement},
        {"\xFF", kReplacement},
        // Runs of other bytes longer than the blocks ASCII is passed over in.
        {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xE2\x82\xAC\xF0\x9F\x97\xBA\xC3\xA4\xC3\xB6",
         "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xE2\x82\xAC\xF0\x9F\x97\xBA\xC3\xA4\xC3\xB6"},
        {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xE2\x82\xAC\xF0\x9F\x97\xBA\xC3\xA4\xE2\x82",
         "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xE2\x82\xAC\xF0\x9F\x97\xBA\xC3\xA4" + kReplacement},
        {"\xC3\xA4 \xC3\xB6\xB6 \xE2\x82\xAC",
         "\xC3\xA4 \xC3\xB6" + kReplacement + " \xE2\x82\xAC"},
    };
    for (const auto& sequence : sequences) {
        for (std::size_t before = 0; before <= 16; ++before) {
            for (const std::size_t after : {std::size_t{0}, std::size_t{1}, std::size_t{9}}) {
                const std::string prefix(before, 'a');
                const std::string suffix(after, 'z');
                std::string out = "x";
                appendRepairedUtf8(out, prefix + sequence.bytes + suffix);
                EXPECT_EQ(out, "x" + prefix + sequence.expected + suffix)
                    << "sequence of " << sequence.bytes.size() << " bytes after " << before
                    << ", before " << after;
            }
        }
    }
}

TEST(DecodeUtf8, ReadsOneCharacterOrOneBrokenSequence) {
    struct Case {
        std::string_view bytes;
        char32_t code;
        std::size_t length;
        bool broken;
    };
    const Case cases[] = {
        {"a\xC3", U'a', 1, false},
        {"\xC3\xB6x", U'\u00F6', 2, false},
        {"\xE2\x82\xAC", U'\u20AC', 3, false},
        {"\xF0\x9F\x97\xBA\xF0", U'\U0001F5FA', 4, false},
        {"\xF0\x9F\x97", kReplacementCodePoint, 3, true},
        {"\xE0\x80\x80", kReplacementCodePoint, 1, true},
        {"\xED\xA0\x80", kReplacementCodePoint, 1, true},
        {"\x80\x80", kReplacementCodePoint, 1, true},
        {"\xC3<", kReplacementCodePoint, 1, true},
    };
    for (const Case& c : cases) {
        const Utf8Char got = decodeUtf8(c.bytes);
        EXPECT_EQ(got.code, c.code) << c.bytes;
        EXPECT_EQ(got.length, c.length) << c.bytes;
        EXPECT_EQ(got.broken, c.broken) << c.bytes;
    }
}

TEST(FirstInvalidUtf8, FindsTheFirstByteThatStartsNoCharacter) {
    EXPECT_EQ(firstInvalidUtf8(""), std::string_view::npos);
    EXPECT_EQ(firstInvalidUtf8("K\xC3\xB6ln \xF0\x9F\x97\xBA"), std::string_view::npos);
    EXPECT_EQ(firstInvalidUtf8("K\xC3\xB6ln\xC3"), 5u);
    EXPECT_EQ(firstInvalidUtf8("ab\xC0\x80"), 2u);
}

TEST(AppendUtf8, EncodesEveryLength) {
    std::string out;
    for (const char32_t code : {U'a', U'\u00F6', U'\u20AC', U'\U0001F5FA'}) {
        appendUtf8(out, code);
    }
    EXPECT_EQ(out, "a\xC3\xB6\xE2\x82\xAC\xF0\x9F\x97\xBA");
}

}  // namespace
}  // namespace tramkel
