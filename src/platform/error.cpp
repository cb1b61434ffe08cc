#include "platform/error.h"

#include "platform/utf8.h"

namespace tramkel {

namespace {

/// Characters that show nothing of their own but act on a terminal or on the text around them.
bool actsUnseen(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x061C ||
           (code >= 0x200B && code <= 0x200F) || (code >= 0x2028 && code <= 0x202E) ||
           (code >= 0x2060 && code <= 0x2069) || code == 0xFEFF;
}

}  // namespace

std::string visibleText(std::string_view text) {
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += text[pos++];
            continue;
        }
        const Utf8Char next = byte < 0x80 ? Utf8Char{byte, 1} : decodeUtf8(text.substr(pos));
        if (next.broken) {
            for (std::size_t i = 0; i < next.length; ++i) {
                const auto raw = static_cast<unsigned char>(text[pos + i]);
                shown += "\\x";
                shown += kHexDigits[raw >> 4];
                shown += kHexDigits[raw & 0x0F];
            }
        } else if (next.code == '\t') {
            shown += "\\t";
        } else if (next.code == '\r') {
            shown += "\\r";
        } else if (next.code == '\n') {
            shown += "\\n";
        } else if (actsUnseen(next.code)) {
            shown += "U+";
            for (int shift = 12; shift >= 0; shift -= 4) {
                shown += kHexDigits[(next.code >> shift) & 0xF];
            }
        } else {
            shown.append(text, pos, next.length);
        }
        pos += next.length;
    }
    return shown;
}

}  // namespace tramkel
