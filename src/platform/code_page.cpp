#include <array>
#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "platform/utf8.h"
#include "platform/xml_well_formedness.h"

namespace tramkel {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// windows-1252 differs from ISO-8859-1 in 0x80–0x9F only; its five unassigned codes keep the
// C1 control they have in ISO-8859-1.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

enum class SingleByteEncoding { None, Latin1, Windows1252 };

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

/// The single-byte encoding that the XML declaration at the start of `text` names, if any.
SingleByteEncoding declaredSingleByteEncoding(std::string_view text) {
    const auto declaration = readXmlDeclaration(text);
    if (!declaration || declaration->fault) {
        return SingleByteEncoding::None;
    }
    std::string name;
    for (char c : declaration->encoding) {
        name += asciiLower(c);
    }
    if (name == "iso-8859-1" || name == "iso8859-1" || name == "latin1" || name == "latin-1" ||
        name == "l1") {
        return SingleByteEncoding::Latin1;
    }
    if (name == "windows-1252" || name == "cp1252") {
        return SingleByteEncoding::Windows1252;
    }
    return SingleByteEncoding::None;
}

void decodeSingleByte(std::string& bytes, SingleByteEncoding encoding) {
    std::string decoded;
    decoded.reserve(bytes.size() + bytes.size() / 16);
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x80) {
            decoded += byte;
        } else if (code < 0xA0 && encoding == SingleByteEncoding::Windows1252) {
            appendUtf8(decoded, kWindows1252High[code - 0x80]);
        } else {
            appendUtf8(decoded, code);
        }
    }
    bytes = std::move(decoded);
}

}  // namespace

void decodeInputToUtf8(std::string& bytes) {
    if (std::string_view(bytes).starts_with(kUtf8ByteOrderMark)) {
        bytes.erase(0, kUtf8ByteOrderMark.size());
    }
    if (const auto encoding = declaredSingleByteEncoding(bytes);
        encoding != SingleByteEncoding::None) {
        decodeSingleByte(bytes, encoding);
    } else {
        decodeUndeclaredInput(bytes);
    }
}

}  // namespace tramkel
