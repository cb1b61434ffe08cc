#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 as tramkel reads and writes it, in one place: validation and decoding stand on UTF8-CPP;
// the rule for text that is no UTF-8 is tramkel's own (see appendRepairedUtf8).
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
Utf8Char decodeUtf8(std::string_view s);

/// Position of the first byte of `s` that starts no well-formed UTF-8 sequence; npos when `s` is
/// UTF-8 throughout.
std::size_t firstInvalidUtf8(std::string_view s);

/// Appends `code` (a Unicode scalar value) encoded as UTF-8.
void appendUtf8(std::string& out, char32_t code);

/// Appends `text` as well-formed UTF-8: each broken sequence (see decodeUtf8) becomes one U+FFFD.
void appendRepairedUtf8(std::string& out, std::string_view text);

}  // namespace tramkel
