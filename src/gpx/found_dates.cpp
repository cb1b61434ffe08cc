#include "gpx/found_dates.h"

#include <array>

#include "gpx/html_text.h"

namespace tramkel {
namespace {

/// Bytes of one UTF-8 sequence, judged by its lead byte.
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

/// The characters at 1-based positions `from` to `to` of `text`, counted in UTF-16 code units
/// as the date positions are; a slice past the end takes what exists.
std::string_view slice(std::string_view text, std::size_t from, std::size_t to) {
    std::size_t unit = 1;
    std::size_t begin = text.size();
    std::size_t end = text.size();
    for (std::size_t pos = 0; pos < text.size();) {
        if (unit > to) {
            end = pos;
            break;
        }
        const std::size_t length = sequenceLength(static_cast<unsigned char>(text[pos]));
        if (unit >= from && begin == text.size()) {
            begin = pos;
        }
        unit += length == 4 ? 2 : 1;
        pos += length;
    }
    if (begin > end) {
        begin = end;
    }
    return text.substr(begin, std::min(end, text.size()) - begin);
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

void AppendFoundDates(XmlNode node, std::string& foundDates, InterfaceLanguage language) {
    // Children come before their parent, as a recursive walk that descends first and then tests
    // the child would visit them; the walk itself is iterative.
    const auto deepestFirst = [](XmlNode n) {
        while (n.hasChildNodes()) {
            n = n.firstChild();
        }
        return n;
    };
    XmlNode current = node.firstChild();
    if (!current) {
        return;
    }
    current = deepestFirst(current);
    std::string dateText;
    for (;;) {
        if (current.isElementNamed("groundspeak:date")) {
            dateText.clear();
            current.appendText(dateText);
            appendFoundDate(foundDates, dateText, language);
        }
        if (const XmlNode sibling = current.nextSibling()) {
            current = deepestFirst(sibling);
            continue;
        }
        current = current.parent();
        if (!current || current == node) {
            break;
        }
    }
}

}  // namespace tramkel
