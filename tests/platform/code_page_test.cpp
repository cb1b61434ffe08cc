#include <gtest/gtest.h>

#include <string>

#include "platform/code_page.h"

namespace tramkel {
namespace {

#ifndef _WIN32
struct DecodeCase {
    const char* label;
    std::string input;
    std::string expected;
};

class DecodeInput : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeInput, GivesUtf8) {
    std::string bytes = GetParam().input;
    decodeInputToUtf8(bytes);
    EXPECT_EQ(bytes, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeInput,
    testing::Values(
        DecodeCase{"ascii", "<gpx/>", "<gpx/>"},
        DecodeCase{"utf8_kept", "<n>K\xC3\xB6ln \xE2\x82\xAC \xF0\x9F\x97\xBA</n>",
                   "<n>K\xC3\xB6ln \xE2\x82\xAC \xF0\x9F\x97\xBA</n>"},
        DecodeCase{"bom_dropped", "\xEF\xBB\xBF<?xml version=\"1.0\"?><a/>",
                   "<?xml version=\"1.0\"?><a/>"},
        DecodeCase{"invalid_bytes_left_for_the_output",
                   "a\xE4"
                   "b",
                   "a\xE4"
                   "b"},
        DecodeCase{"latin1_declared",
                   "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><n>K\xF6ln \x80</n>",
                   "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><n>K\xC3\xB6ln \xC2\x80</n>"},
        DecodeCase{"windows1252_declared",
                   "<?xml version='1.0' encoding='windows-1252'?><n>\x80 \x93x\x94</n>",
                   "<?xml version='1.0' encoding='windows-1252'?><n>\xE2\x82\xAC "
                   "\xE2\x80\x9Cx\xE2\x80\x9D</n>"},
        // Only the XML declaration names the encoding: `<?xml` at the very start, then a blank.
        DecodeCase{"stylesheet_instruction_names_no_encoding",
                   "<?xml-stylesheet href=\"a.xsl\" encoding=\"latin1\"?><n>\xC3\xBC</n>",
                   "<?xml-stylesheet href=\"a.xsl\" encoding=\"latin1\"?><n>\xC3\xBC</n>"},
        DecodeCase{"declaration_not_at_the_start",
                   " <?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><n>\xC3\xBC</n>",
                   " <?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><n>\xC3\xBC</n>"},
        DecodeCase{"encoding_in_a_comment_after_the_declaration",
                   "<?xml version=\"1.0\"?><!-- encoding=\"latin1\" --><n>\xC3\xBC</n>",
                   "<?xml version=\"1.0\"?><!-- encoding=\"latin1\" --><n>\xC3\xBC</n>"},
        DecodeCase{"latin1_after_bom_and_with_blanks_around_the_equals_sign",
                   "\xEF\xBB\xBF<?xml\tversion = '1.0'\nencoding = 'latin1' ?><n>\xFC</n>",
                   "<?xml\tversion = '1.0'\nencoding = 'latin1' ?><n>\xC3\xBC</n>"},
        DecodeCase{"utf8_declared_stays_utf8",
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?><n>\xC3\xB6</n>",
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?><n>\xC3\xB6</n>"}),
    [](const auto& info) { return info.param.label; });

#endif

}  // namespace
}  // namespace tramkel
