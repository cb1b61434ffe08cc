#include "page/found_dates.h"

#include <algorithm>
#include <array>

#include "page/html_text.h"
#include "platform/utf8.h"

namespace tramkel {
namespace {

/// The characters at 1-based positions `from` to `to` of `text`, counted in UTF-16 code units as
/// the date positions are; a slice past the end takes what exists. A broken sequence counts as
/// the one U+FFFD it becomes in the output.
std::string_view slice(std::string_view text, std::size_t from, std::size_t to) {
    // Where every byte up to the end of the slice is ASCII, units and bytes are the same.
    const std::string_view head = text.substr(0, to);
    if (std::all_of(head.begin(), head.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return from - 1 < head.size() ? head.substr(from - 1) : std::string_view();
    }
    std::size_t unit = 1;
    std::size_t begin = text.size();
    std::size_t end = text.size();
    for (std::size_t pos = 0; pos < text.size();) {
        if (unit > to) {
            end = pos;
            break;
        }
        const Utf8Char next = decodeUtf8(text.substr(pos));
        if (unit >= from && begin == text.size()) {
            begin = pos;
        }
        unit += next.code > 0xFFFF ? 2 : 1;
        pos += next.length;
    }
    return text.substr(begin, std::max(end, begin) - begin);
}

}  // namespace

void appendFoundDate(std::string& foundDates, std::string_view dateText,
                     InterfaceLanguage language) {
    const std::string_view year = slice(dateText, 1, 4);
    const std::string_view month = slice(dateText, 6, 7);
    const std::string_view day = slice(dateText, 9, 10);
    const auto date = [&](std::array<std::string_view, 3> parts, char separator) {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i > 0) {
                foundDates += separator;
            }
            appendHtmlEscaped(foundDates, parts[i]);
        }
    };
    if (language == InterfaceLanguage::German) {
        foundDates += "<br/><b>Gefunden: ";
        date({day, month, year}, '.');
    } else {
        foundDates += "<br/><b>Found: ";
        date({month, day, year}, '/');
    }
    foundDates += "</b>";
}

}  // namespace tramkel
