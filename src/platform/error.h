#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tramkel {

/// A failure that ends an export run. what() is the text shown to the user, in UTF-8.
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// `text` from a file as a message quotes it: every control character visible as "\t", "\r",
/// "\n" or "U+001B", so that it can neither break the message apart nor act on a terminal.
inline std::string visibleText(std::string_view text) {
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            shown += c;
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\n') {
            shown += "\\n";
        } else {
            shown += "U+00";
            shown += kHexDigits[byte >> 4];
            shown += kHexDigits[byte & 0x0F];
        }
    }
    return shown;
}

}  // namespace tramkel
