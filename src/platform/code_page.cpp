#include "platform/code_page.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/utf8.h"
#include "platform/xml_document_service.h"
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

/// How tramkel reads an encoding the declaration names.
enum class Family { Utf8, Latin1, Windows1252, Utf16, Utf16Le, Utf16Be, Other };

std::string asciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

Family familyOf(std::string_view encoding) {
    const std::string name = asciiLower(encoding);
    // ASCII is the first half of UTF-8; bytes beyond it have always been read as UTF-8.
    if (name.empty() || name == "utf-8" || name == "utf8" || name == "us-ascii" ||
        name == "ascii") {
        return Family::Utf8;
    }
    if (name == "iso-8859-1" || name == "iso8859-1" || name == "latin1" || name == "latin-1" ||
        name == "l1") {
        return Family::Latin1;
    }
    if (name == "windows-1252" || name == "cp1252") {
        return Family::Windows1252;
    }
    if (name == "utf-16" || name == "utf16" || name == "ucs-2" || name == "iso-10646-ucs-2" ||
        name == "unicode" || name == "csunicode") {
        return Family::Utf16;
    }
    if (name == "utf-16le" || name == "utf16le") {
        return Family::Utf16Le;
    }
    if (name == "utf-16be" || name == "utf16be") {
        return Family::Utf16Be;
    }
    return Family::Other;
}

void decodeSingleByte(std::string& bytes, Family family) {
    std::string decoded;
    decoded.reserve(bytes.size() + bytes.size() / 16);
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x80) {
            decoded += byte;
        } else if (code < 0xA0 && family == Family::Windows1252) {
            appendUtf8(decoded, kWindows1252High[code - 0x80]);
        } else {
            appendUtf8(decoded, code);
        }
    }
    bytes = std::move(decoded);
}

enum class ByteOrder { Little, Big };

/// The byte order of UTF-16 `bytes`, told by the byte-order mark or by "<?" at their start.
std::optional<ByteOrder> utf16Order(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with(std::string_view("<\0?\0", 4))) {
        return ByteOrder::Little;
    }
    if (bytes.starts_with("\xFE\xFF") || bytes.starts_with(std::string_view("\0<\0?", 4))) {
        return ByteOrder::Big;
    }
    return std::nullopt;
}

bool hasUtf16ByteOrderMark(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

/// UTF-16 `bytes` as UTF-8, without a byte-order mark; an unpaired surrogate, like an odd last
/// byte, becomes U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, ByteOrder order) {
    if (hasUtf16ByteOrderMark(bytes)) {
        bytes.remove_prefix(2);
    }
    const auto unit = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(order == ByteOrder::Little ? first | second << 8
                                                                : first << 8 | second);
    };
    std::string text;
    text.reserve(bytes.size() / 2 + bytes.size() / 4);
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t code = unit(i);
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code >= 0xD800 && code <= 0xDBFF && i + 3 < bytes.size() &&
                   unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
            appendUtf8(text, 0x10000 + ((code - 0xD800) << 10) + (unit(i + 2) - 0xDC00));
            i += 2;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            appendUtf8(text, kReplacementCodePoint);
        } else {
            appendUtf8(text, code);
        }
    }
    if (i < bytes.size()) {
        appendUtf8(text, kReplacementCodePoint);
    }
    return text;
}

[[noreturn]] void refuse(std::string reason, std::size_t offset, bool unsupported = false) {
    throw XmlParseError(std::move(reason), offset, unsupported);
}

std::string quotedName(std::string_view encoding) {
    return "„" + std::string(encoding) + "“";
}

void decodeUtf16(std::string& bytes, ByteOrder order) {
    std::string text = utf16ToUtf8(bytes, order);
    const auto declaration = readXmlDeclaration(text);
    if (declaration && !declaration->fault && !declaration->encoding.empty()) {
        const Family family = familyOf(declaration->encoding);
        if (family != Family::Utf16 &&
            family != (order == ByteOrder::Little ? Family::Utf16Le : Family::Utf16Be)) {
            // Where the name stands in the bytes: two of them for each character before it.
            const auto at = static_cast<std::size_t>(declaration->encoding.data() - text.data());
            refuse("Die Datei ist in UTF-16 geschrieben, deklariert aber die Zeichenkodierung " +
                       quotedName(declaration->encoding),
                   (hasUtf16ByteOrderMark(bytes) ? 2 : 0) + 2 * at);
        }
    }
    bytes = std::move(text);
}

}  // namespace

void decodeInputToUtf8(std::string& bytes) {
    if (const auto order = utf16Order(bytes)) {
        decodeUtf16(bytes, *order);
        return;
    }
    const bool byteOrderMark = std::string_view(bytes).starts_with(kUtf8ByteOrderMark);
    const std::string_view text = std::string_view(bytes).substr(byteOrderMark ? 3 : 0);
    const auto declaration = readXmlDeclaration(text);
    // A broken declaration names nothing; the reader reports it.
    const std::string_view encoding =
        declaration && !declaration->fault ? declaration->encoding : std::string_view();
    const Family family = familyOf(encoding);
    // Only a named encoding is refused, so only then does the name have a place.
    const auto encodingOffset = [&] {
        return static_cast<std::size_t>(encoding.data() - bytes.data());
    };
    if (byteOrderMark && family != Family::Utf8) {
        refuse(
            "Die Datei beginnt mit der Byte-Order-Mark von UTF-8, deklariert aber die "
            "Zeichenkodierung " +
                quotedName(encoding),
            encodingOffset());
    }
    switch (family) {
        case Family::Utf16:
        case Family::Utf16Le:
        case Family::Utf16Be:
            refuse("Die Zeichenkodierung " + quotedName(encoding) +
                       " ist deklariert, die Datei ist aber nicht in UTF-16 geschrieben",
                   encodingOffset());
        case Family::Utf8:
            if (byteOrderMark) {
                bytes.erase(0, kUtf8ByteOrderMark.size());
            }
            decodeUndeclaredInput(bytes);
            return;
        case Family::Latin1:
        case Family::Windows1252:
            decodeSingleByte(bytes, family);
            return;
        case Family::Other:
            break;
    }
    const std::string name(encoding);
    const std::size_t offset = encodingOffset();
    const std::string declared(text.substr(0, declaration->end));
    if (!decodeDeclaredInput(bytes, name)) {
        refuse("Die Zeichenkodierung " + quotedName(name) + " wird nicht unterstützt", offset,
               true);
    }
    // The declaration is read before its encoding is known, as ASCII; an encoding in which it
    // reads differently cannot be the file's.
    if (!std::string_view(bytes).starts_with(declared)) {
        refuse("Die deklarierte Zeichenkodierung " + quotedName(name) +
                   " passt nicht zu den Bytes der Datei",
               offset);
    }
}

}  // namespace tramkel
