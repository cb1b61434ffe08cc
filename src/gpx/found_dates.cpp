#include "gpx/found_dates.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "gpx/html_text.h"

namespace tramkel {
namespace {

// The slices reach to the tenth UTF-16 unit. A unit takes at most three bytes of UTF-8, and the
// character that holds the tenth unit may be a four-byte one that starts there.
constexpr std::size_t kDateTextBytes = 9 * 3 + 4;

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

namespace {

/// The date elements below `node` when none of them holds an element, so that document order is
/// also the order in which the walk below would append them; nothing when one does.
std::optional<XmlNodeList> plainDateElements(XmlNode node) {
    // The path runs inside the parser's library, far faster than a walk through its node handles.
    static const XmlPath kDates("descendant::groundspeak:date");
    XmlNodeList dates = node.selectNodes(kDates);
    for (std::size_t i = 0; i < dates.length(); ++i) {
        for (XmlNode child = dates.item(i).firstChild(); child; child = child.nextSibling()) {
            if (child.nodeName() != "#text") {
                return std::nullopt;
            }
        }
    }
    return dates;
}

}  // namespace

void AppendFoundDates(XmlNode node, std::string& foundDates, InterfaceLanguage language) {
    if (const std::optional<XmlNodeList> dates = plainDateElements(node)) {
        std::string text;
        for (std::size_t i = 0; i < dates->length(); ++i) {
            text.clear();
            dates->item(i).appendText(text);
            appendFoundDate(foundDates, text, language);
        }
        return;
    }

    // One walk over the subtree, each node entered once and left once. A date element's fragment
    // is appended when it is left, after those of the date elements inside it, as a recursive
    // walk that descends before it tests a child would order them. Its text is gathered while it
    // is open, and only as far as the slices reach: asking every date element for its whole text
    // would walk nested date elements once per enclosing one.
    struct OpenDate {
        XmlNode element;
        std::array<char, kDateTextBytes> text;
        std::size_t size = 0;
    };
    std::vector<OpenDate> open;
    // The outer of two open date elements holds all the text of the inner one and maybe more, so
    // the ones whose text is complete come first; text goes to the others only.
    std::size_t firstIncomplete = 0;

    XmlNode current = node.firstChild();
    while (current) {
        if (const std::string_view text = current.textValue(); !text.empty()) {
            for (std::size_t i = firstIncomplete; i < open.size(); ++i) {
                OpenDate& date = open[i];
                const std::size_t take = std::min(text.size(), date.text.size() - date.size);
                text.copy(date.text.data() + date.size, take);
                date.size += take;
            }
            while (firstIncomplete < open.size() &&
                   open[firstIncomplete].size == open[firstIncomplete].text.size()) {
                ++firstIncomplete;
            }
        } else if (current.isElementNamed("groundspeak:date")) {
            open.push_back(OpenDate{current, {}, 0});
        }
        if (current.hasChildNodes()) {
            current = current.firstChild();
            continue;
        }
        // Leave the node, and every ancestor whose last child it is, up to the next sibling.
        for (;;) {
            if (!open.empty() && open.back().element == current) {
                const OpenDate& date = open.back();
                appendFoundDate(foundDates, std::string_view(date.text.data(), date.size),
                                language);
                open.pop_back();
                firstIncomplete = std::min(firstIncomplete, open.size());
            }
            if (const XmlNode sibling = current.nextSibling()) {
                current = sibling;
                break;
            }
            current = current.parent();
            if (!current || current == node) {
                current = XmlNode();
                break;
            }
        }
    }
}

}  // namespace tramkel
