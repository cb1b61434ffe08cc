#pragma once

#include <cstddef>
#include <string_view>

namespace tramkel {

inline constexpr char32_t kReplacementCodePoint = 0xFFFD;

struct Utf8Char {
    char32_t code;
    std::size_t length;
    bool broken = false;
};

/// The character that begins the non-empty `s`. A broken sequence reads as U+FFFD and spans its
/// maximal subpart: the lead byte and each following byte that could still have completed it, so
/// that one broken sequence gives one U+FFFD, as browsers and the Unicode standard count them.
constexpr Utf8Char decodeUtf8(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length;
    char32_t code;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        return {kReplacementCodePoint, 1, true};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= s.size() || byte(i) < low || byte(i) > high) {
            return {kReplacementCodePoint, i, true};
        }
        code = (code << 6) | (byte(i) & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return {code, length};
}

}  // namespace tramkel
