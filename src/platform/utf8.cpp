#include "platform/utf8.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

/// The first byte from `p` on that is not ASCII, or `end`.
const char* skipAscii(const char* p, const char* end) {
#if defined(__SSE2__)
    while (end - p >= 16) {
        const int mask = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        if (mask != 0) {
            return p + std::countr_zero(static_cast<unsigned>(mask));
        }
        p += 16;
    }
#endif
    while (p < end && static_cast<unsigned char>(*p) < 0x80) {
        ++p;
    }
    return p;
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
    // Every line written goes through here, and most of it is ASCII: runs of it are passed over
    // sixteen bytes at a time, and only the runs of other bytes are validated. A sequence cannot
    // reach past such a run, since an ASCII byte ends it either way, so each run shows its own
    // faults just as the whole text would.
    const char* p = s.data();
    const char* const end = p + s.size();
    for (;;) {
        p = skipAscii(p, end);
        if (p == end) {
            return std::string_view::npos;
        }
        const char* runEnd = p;
        while (runEnd < end && static_cast<unsigned char>(*runEnd) >= 0x80) {
            ++runEnd;
        }
        const char* const invalid = utf8::find_invalid(p, runEnd);
        if (invalid != runEnd) {
            return static_cast<std::size_t>(invalid - s.data());
        }
        p = runEnd;
    }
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
