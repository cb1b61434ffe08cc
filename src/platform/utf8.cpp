#include "platform/utf8.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include <utf8.h>

namespace tramkel {
namespace {

/// Bytes of the maximal subpart of the broken sequence that begins `s`: the lead byte and each
/// following byte that could still have completed it. UTF8-CPP replaces a broken sequence
/// together with every continuation byte after it, so an overlong "\xE0\x80\x80" would count as
/// one broken sequence where browsers decoding the same bytes show three; the output keeps to the
/// browsers' count, the one the Unicode standard recommends.
std::size_t maximalSubpart(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        return 1;
    }
    std::size_t i = 1;
    while (i < length && i < s.size() && byte(i) >= low && byte(i) <= high) {
        low = 0x80;
        high = 0xBF;
        ++i;
    }
    return i;
}

}  // namespace

Utf8Char decodeUtf8(std::string_view s) {
    const auto lead = static_cast<unsigned char>(s.front());
    if (lead < 0x80) {
        return {lead, 1};
    }
    // A character takes at most four bytes: its own validity shows within them.
    const char* const begin = s.data();
    const char* const window = begin + std::min<std::size_t>(s.size(), 4);
    if (utf8::find_invalid(begin, window) == begin) {
        return {kReplacementCodePoint, maximalSubpart(s), true};
    }
    const char* next = begin;
    const char32_t code = utf8::unchecked::next(next);
    return {code, static_cast<std::size_t>(next - begin)};
}

std::size_t firstInvalidUtf8(std::string_view s) {
    const char* const invalid = utf8::find_invalid(s.data(), s.data() + s.size());
    return invalid == s.data() + s.size() ? std::string_view::npos
                                          : static_cast<std::size_t>(invalid - s.data());
}

void appendUtf8(std::string& out, char32_t code) {
    utf8::unchecked::append(static_cast<std::uint32_t>(code), std::back_inserter(out));
}

void appendRepairedUtf8(std::string& out, std::string_view text) {
    for (;;) {
        const std::size_t invalid = firstInvalidUtf8(text);
        if (invalid == std::string_view::npos) {
            out += text;
            return;
        }
        out += text.substr(0, invalid);
        appendUtf8(out, kReplacementCodePoint);
        text.remove_prefix(invalid + maximalSubpart(text.substr(invalid)));
    }
}

}  // namespace tramkel
