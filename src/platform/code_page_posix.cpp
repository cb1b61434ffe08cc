#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "platform/utf8.h"
#include "platform/xml_well_formedness.h"

namespace tramkel {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

/// Length of the well-formed UTF-8 sequence at `pos`, or 0 when the bytes there are not one.
std::size_t utf8SequenceLength(std::string_view s, std::size_t pos) {
    const Utf8Char next = decodeUtf8(s.substr(pos));
    return next.broken ? 0 : next.length;
}

/// Eight bytes from `p` as one number, the first byte in the lowest bits.
std::uint64_t loadLittleEndian(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if constexpr (std::endian::native != std::endian::little) {
        word = 0;
        for (int i = 7; i >= 0; --i) {
            word = (word << 8) | static_cast<unsigned char>(p[i]);
        }
    }
    return word;
}

/// Position of the first byte that does not start a well-formed UTF-8 sequence, or npos.
std::size_t firstInvalidUtf8(std::string_view s) {
    constexpr std::uint64_t kEachByte = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighBits = 0x80 * kEachByte;
    std::size_t pos = 0;
    while (pos < s.size()) {
        // Most of a GPX file is ASCII, and most of the rest two-byte letters: umlauts and
        // accents. Eight bytes are checked at once, bit 7 of each byte standing for that byte: a
        // word passes when each lead byte is C2-DF and directly followed by a continuation byte
        // (80-BF), and each continuation byte directly follows a lead. A lead in the last byte
        // is matched with the first byte of the next word. The position moves by whole words,
        // not by what they hold, so that no load has to wait for the result of the one before.
        std::uint64_t pendingLead = 0;
        while (pos + 8 <= s.size()) {
            const std::uint64_t word = loadLittleEndian(s.data() + pos);
            const std::uint64_t high = word & kHighBits;
            const std::uint64_t lead = high & (word << 1);
            const std::uint64_t continuation = high & ~(word << 1);
            // 111xxxxx leads a longer sequence; C0 and C1 (nothing set in bits 1-4) are overlong.
            const std::uint64_t otherLead =
                lead & ((word << 2) | ~((word & (0x1E * kEachByte)) + 0x7F * kEachByte));
            if (otherLead != 0 || ((lead << 8) | pendingLead) != continuation) {
                break;
            }
            pendingLead = lead >> 56;
            pos += 8;
        }
        // Everything else, one sequence at a time: from the lead that the last word left open,
        // or else from the first byte that is not ASCII.
        if (pendingLead != 0) {
            --pos;
        } else {
            while (pos < s.size() && static_cast<unsigned char>(s[pos]) < 0x80) {
                ++pos;
            }
        }
        if (pos >= s.size()) {
            break;
        }
        const std::size_t length = utf8SequenceLength(s, pos);
        if (length == 0) {
            return pos;
        }
        pos += length;
    }
    return std::string_view::npos;
}

/// Appends `text` to `out`, each broken sequence replaced by one U+FFFD.
void appendRepaired(std::string& out, std::string_view text, std::size_t firstInvalid) {
    out.append(text, 0, firstInvalid);
    std::size_t pos = firstInvalid;
    while (pos < text.size()) {
        const Utf8Char next = decodeUtf8(text.substr(pos));
        if (next.broken) {
            out += kReplacementCharacter;
        } else {
            out.append(text, pos, next.length);
        }
        pos += next.length;
    }
}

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
    }
    // Other input stays as it is: the parser passes its bytes through untouched, and what the
    // output takes from them is checked on the way out, a small part of the whole file.
}

void appendInSystemCodePage(std::string& out, std::string_view utf8) {
    if (const std::size_t invalid = firstInvalidUtf8(utf8); invalid != std::string_view::npos) {
        appendRepaired(out, utf8, invalid);
    } else {
        out.append(utf8);
    }
}

std::string_view systemCodePageCharset() {
    return "utf-8";
}

}  // namespace tramkel
