#pragma once

#include <string_view>

namespace tramkel {

/// Whether `c` is a blank as XML and the file formats around it count them: space, tab, CR, LF.
inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/// `text` without the blanks at its ends: names, dates and numbers that tools write on lines of
/// their own.
inline std::string_view withoutOuterBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace tramkel
