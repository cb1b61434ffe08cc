#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/code_page.h"
#include "platform/xml_document_service.h"

#ifdef _WIN32
#include "platform/win32.h"
#endif

namespace tramkel {
namespace {

enum class ByteOrder { Little, Big };

/// `text` as UTF-16 bytes in `order`.
std::string utf16(std::u16string_view text, ByteOrder order) {
    std::string bytes;
    for (const char16_t unit : text) {
        const auto low = static_cast<char>(unit & 0xFF);
        const auto high = static_cast<char>(unit >> 8);
        bytes += order == ByteOrder::Little ? low : high;
        bytes += order == ByteOrder::Little ? high : low;
    }
    return bytes;
}

struct DecodeCase {
    const char* label;
    std::string input;
    std::string expected;
};

// The label names a case in the test's name and in CTest's list, not its bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.label;
}

class DecodeInput : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeInput, GivesUtf8) {
    std::string bytes = GetParam().input;
    decodeInputToUtf8(bytes);
    EXPECT_EQ(bytes, GetParam().expected);
}

#ifndef _WIN32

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
        DecodeCase{"latin1_with_blanks_around_the_equals_sign",
                   "<?xml\tversion = '1.0'\nencoding = 'latin1' ?><n>\xFC</n>",
                   "<?xml\tversion = '1.0'\nencoding = 'latin1' ?><n>\xC3\xBC</n>"},
        // glibc makes U+FFFD of it; Windows gives what the code page maps it to.
        DecodeCase{"byte_no_character_of_the_encoding_begins",
                   "<?xml version='1.0' encoding='Shift_JIS'?><n>\xA0x</n>",
                   "<?xml version='1.0' encoding='Shift_JIS'?><n>\xEF\xBF\xBDx</n>"},
        // Shift_JIS as Windows programs write it and browsers read it: a pair without a
        // character is one U+FFFD, but an ASCII byte after its lead byte stays itself.
        DecodeCase{"shift_jis_pair_without_a_character",
                   "<?xml version='1.0' encoding='Shift_JIS'?><n>\x85\x81x\x81 y\x81</n>",
                   "<?xml version='1.0' encoding='Shift_JIS'?><n>\xEF\xBF\xBDx\xEF\xBF\xBD "
                   "y\xEF\xBF\xBD</n>"},
        DecodeCase{"utf8_declared_stays_utf8",
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?><n>\xC3\xB6</n>",
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?><n>\xC3\xB6</n>"}),
    [](const auto& info) { return info.param.label; });

#endif

// Declared encodings and UTF-16 read alike on every system.
INSTANTIATE_TEST_SUITE_P(
    Declared, DecodeInput,
    testing::Values(
        DecodeCase{"utf16_little_endian_with_byte_order_mark",
                   utf16(u"\uFEFF<n>\u00FC\U0001F600</n>", ByteOrder::Little),
                   "<n>\xC3\xBC\xF0\x9F\x98\x80</n>"},
        DecodeCase{"utf16_big_endian_with_byte_order_mark",
                   utf16(u"\uFEFF<n>\u65E5</n>", ByteOrder::Big), "<n>\xE6\x97\xA5</n>"},
        DecodeCase{"utf16_without_byte_order_mark_told_by_its_start",
                   utf16(u"<?xml version='1.0' encoding='UTF-16LE'?>\u00E4", ByteOrder::Little),
                   "<?xml version='1.0' encoding='UTF-16LE'?>\xC3\xA4"},
        // A lone low surrogate, a high one without its low one, and an odd last byte.
        DecodeCase{"utf16_broken_units",
                   utf16(u"\uFEFF", ByteOrder::Little) + std::string("\x00\xDC", 2) +
                       std::string("a\0", 2) + std::string("\x00\xD8", 2) + "b",
                   "\xEF\xBF\xBD"
                   "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        DecodeCase{"shift_jis", "<?xml version='1.0' encoding='Shift_JIS'?><n>\x93\xFA\x96\x7B</n>",
                   "<?xml version='1.0' encoding='Shift_JIS'?><n>\xE6\x97\xA5\xE6\x9C\xAC</n>"},
        // Code page 932 (Windows-31J), whatever the name: "~" and "\\" stay, as browsers show them.
        DecodeCase{"shift_jis_as_windows_31j",
                   "<?xml version='1.0' encoding='Shift_JIS'?><n>http://example.jp/~sato/\\ "
                   "\x83\x41</n>",
                   "<?xml version='1.0' encoding='Shift_JIS'?><n>http://example.jp/~sato/\\ "
                   "\xE3\x82\xA2</n>"},
        DecodeCase{
            "sjis_and_windows_31j_are_its_names",
            "<?xml version='1.0' encoding='SJIS'?>~<n encoding='Windows-31J'>\x81\x60</n>",
            "<?xml version='1.0' encoding='SJIS'?>~<n encoding='Windows-31J'>\xEF\xBD\x9E</n>"},
        DecodeCase{"koi8_r", "<?xml version='1.0' encoding='KOI8-R'?><n>\xED\xC9\xD2</n>",
                   "<?xml version='1.0' encoding='KOI8-R'?><n>\xD0\x9C\xD0\xB8\xD1\x80</n>"},
        DecodeCase{"iso_8859_2",
                   "<?xml version='1.0' encoding='iso-8859-2'?><n>\xA3\xF3"
                   "d\xBC</n>",
                   "<?xml version='1.0' encoding='iso-8859-2'?><n>\xC5\x81\xC3\xB3"
                   "d\xC5\xBA</n>"},
        DecodeCase{"iso_8859_15_euro", "<?xml version='1.0' encoding='ISO-8859-15'?><n>5 \xA4</n>",
                   "<?xml version='1.0' encoding='ISO-8859-15'?><n>5 \xE2\x82\xAC</n>"},
        DecodeCase{"euc_jp", "<?xml version='1.0' encoding='EUC-JP'?><n>\xC6\xFC\xCB\xDC</n>",
                   "<?xml version='1.0' encoding='EUC-JP'?><n>\xE6\x97\xA5\xE6\x9C\xAC</n>"}),
    [](const auto& info) { return info.param.label; });

// Escapes switch between ASCII and the Japanese character set. Windows decodes it by its code
// page 50220, which wine lacks: there it is refused by name, as every encoding the system lacks.
TEST(DeclaredEncoding, Iso2022JpIsReadWithItsEscapes) {
    std::string bytes = "<?xml version='1.0' encoding='ISO-2022-JP'?><n>\x1B$BF|K\\\x1B(B</n>";
#ifdef _WIN32
    if (!::IsValidCodePage(50220)) {
        try {
            decodeInputToUtf8(bytes);
            FAIL() << "decoded as " << bytes;
        } catch (const XmlParseError& refusal) {
            EXPECT_EQ(refusal.reason(),
                      "Die Zeichenkodierung „ISO-2022-JP“ wird nicht unterstützt");
        }
        return;
    }
#endif
    decodeInputToUtf8(bytes);
    EXPECT_EQ(bytes, "<?xml version='1.0' encoding='ISO-2022-JP'?><n>\xE6\x97\xA5\xE6\x9C\xAC</n>");
}

struct RefusedEncodingCase {
    const char* label;
    std::string input;
    std::string reason;
    std::size_t offset;
};

void PrintTo(const RefusedEncodingCase& c, std::ostream* out) {
    *out << c.label;
}

class EncodingRefusal : public testing::TestWithParam<RefusedEncodingCase> {};

TEST_P(EncodingRefusal, NamesTheEncodingAndWhereItStands) {
    std::string bytes = GetParam().input;
    try {
        decodeInputToUtf8(bytes);
        FAIL() << "decoded as " << bytes;
    } catch (const XmlParseError& refusal) {
        EXPECT_EQ(refusal.reason(), GetParam().reason);
        EXPECT_EQ(refusal.offset(), GetParam().offset);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EncodingRefusal,
    testing::Values(
        RefusedEncodingCase{"unknown", "<?xml version=\"1.0\" encoding=\"x-tramkel\"?><gpx/>",
                            "Die Zeichenkodierung „x-tramkel“ wird nicht unterstützt", 30},
        RefusedEncodingCase{
            "utf8_byte_order_mark_and_latin1",
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><gpx/>",
            "Die Datei beginnt mit der Byte-Order-Mark von UTF-8, deklariert aber die "
            "Zeichenkodierung „iso-8859-1“",
            33},
        RefusedEncodingCase{
            "utf16_declared_in_single_bytes", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><gpx/>",
            "Die Zeichenkodierung „UTF-16“ ist deklariert, die Datei ist aber nicht in UTF-16 "
            "geschrieben",
            30},
        RefusedEncodingCase{
            "utf16_declaring_latin1",
            utf16(u"\uFEFF<?xml version='1.0' encoding='latin1'?><gpx/>", ByteOrder::Little),
            "Die Datei ist in UTF-16 geschrieben, deklariert aber die Zeichenkodierung „latin1“",
            2 + 2 * 30},
        // EBCDIC: the declaration itself would read as something else.
        RefusedEncodingCase{
            "declaration_unreadable_in_its_encoding",
            "<?xml version=\"1.0\" encoding=\"IBM037\"?><gpx/>",
            "Die deklarierte Zeichenkodierung „IBM037“ passt nicht zu den Bytes der "
            "Datei",
            30}),
    [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace tramkel
