#include "gpx/found_dates.h"

#include <algorithm>
#include <array>
#include <optional>

#include "gpx/waypoint.h"

namespace tramkel {
namespace {

/// The date elements below `node` when none of them holds an element, so that document order is
/// also the order in which the walk below would take them; nothing when one does.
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

void FoundDateTexts::add(std::string_view text) {
    text = text.substr(0, kFoundDateTextBytes);
    ranges_.emplace_back(buffer_.size(), text.size());
    buffer_ += text;
}

void FoundDateTexts::collect(XmlNode node) {
    buffer_.clear();
    ranges_.clear();
    views_.clear();
    if (const std::optional<XmlNodeList> dates = plainDateElements(node)) {
        for (std::size_t i = 0; i < dates->length(); ++i) {
            const std::size_t offset = buffer_.size();
            dates->item(i).appendText(buffer_);
            buffer_.resize(std::min(buffer_.size(), offset + kFoundDateTextBytes));
            ranges_.emplace_back(offset, buffer_.size() - offset);
        }
    } else {
        // One walk over the subtree, each node entered once and left once. A date element's text
        // is taken when it is left, after those of the date elements inside it, as a recursive
        // walk that descends before it tests a child would order them. Its text is gathered
        // while it is open, and only as far as it is kept: asking every date element for its
        // whole text would walk nested date elements once per enclosing one.
        struct OpenDate {
            XmlNode element;
            std::array<char, kFoundDateTextBytes> text;
            std::size_t size = 0;
        };
        std::vector<OpenDate> open;
        // The outer of two open date elements holds all the text of the inner one and maybe
        // more, so the ones whose text is complete come first; text goes to the others only.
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
                    add(std::string_view(open.back().text.data(), open.back().size));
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
    // The buffer has stopped growing: only now do views into it stay valid.
    views_.reserve(ranges_.size());
    for (const auto& [offset, size] : ranges_) {
        views_.emplace_back(buffer_.data() + offset, size);
    }
}

}  // namespace tramkel
