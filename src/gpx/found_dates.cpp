#include "gpx/found_dates.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "gpx/waypoint.h"

namespace tramkel {
namespace {

/// What a log says of itself: a find, something else, or not yet known.
enum class LogKind : unsigned char { Find, Other, Unknown };

/// Whether `type` names a log that is a find. Cachebox writes log types in small letters with
/// "_" for blanks ("found_it", "owner_maintenance"), so both spellings count.
bool isFindType(std::string_view type) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!type.empty() && blank(type.front())) {
        type.remove_prefix(1);
    }
    while (!type.empty() && blank(type.back())) {
        type.remove_suffix(1);
    }
    const auto plain = [](char c) {
        return c == '_' ? ' ' : (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    };
    for (const std::string_view find : {"found it", "attended", "webcam photo taken"}) {
        if (std::equal(type.begin(), type.end(), find.begin(), find.end(),
                       [&](char a, char b) { return plain(a) == b; })) {
            return true;
        }
    }
    return false;
}

/// What the log `log` (a date element's parent) is, by the text of its first "groundspeak:type"
/// child; a log without one counts as a find, as every log did before types were read. Looks at
/// no more than `budget` nodes and says Unknown when they were not enough.
LogKind kindOf(XmlNode log, std::size_t budget, std::string& typeText) {
    for (XmlNode child = log.firstChild(); child; child = child.nextSibling()) {
        if (budget-- == 0) {
            return LogKind::Unknown;
        }
        if (!child.isElementNamed("groundspeak:type")) {
            continue;
        }
        // A log type is a word or three: the text directly inside the element is all of it.
        typeText.clear();
        for (XmlNode part = child.firstChild(); part; part = part.nextSibling()) {
            if (budget-- == 0) {
                return LogKind::Unknown;
            }
            typeText += part.textValue();
        }
        return isFindType(typeText) ? LogKind::Find : LogKind::Other;
    }
    return LogKind::Find;
}

/// Nodes a plain collection looks at to learn one log's kind. A real log names its type within
/// its first few children; a parent that needs more goes to the walk, which looks at each
/// parent once, so that no file can make the collection cost time by the square of its size.
constexpr std::size_t kLogScanBudget = 64;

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

bool FoundDateTexts::collectPlain(XmlNode node) {
    const std::optional<XmlNodeList> dates = plainDateElements(node);
    if (!dates) {
        return false;
    }
    XmlNode lastLog;
    LogKind lastKind = LogKind::Find;
    for (std::size_t i = 0; i < dates->length(); ++i) {
        const XmlNode date = dates->item(i);
        // The logs of one cache are its dates' parents, one after another.
        if (const XmlNode log = date.parent(); log != lastLog) {
            lastKind = kindOf(log, kLogScanBudget, typeText_);
            if (lastKind == LogKind::Unknown) {
                return false;
            }
            lastLog = log;
        }
        if (lastKind == LogKind::Other) {
            continue;
        }
        const std::size_t offset = buffer_.size();
        date.appendText(buffer_);
        buffer_.resize(std::min(buffer_.size(), offset + kFoundDateTextBytes));
        ranges_.emplace_back(offset, buffer_.size() - offset);
    }
    return true;
}

void FoundDateTexts::collect(XmlNode node) {
    buffer_.clear();
    ranges_.clear();
    views_.clear();
    if (!collectPlain(node)) {
        buffer_.clear();
        ranges_.clear();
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
        // The elements the walk is inside, each with its kind as a log once a date below it
        // asked: each is looked at once, however many dates it holds.
        struct Enclosing {
            XmlNode element;
            std::optional<LogKind> kind;
        };
        std::vector<Enclosing> enclosing{{node, std::nullopt}};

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
                enclosing.push_back({current, std::nullopt});
                current = current.firstChild();
                continue;
            }
            // Leave the node, and every ancestor whose last child it is, up to the next sibling.
            for (;;) {
                if (!open.empty() && open.back().element == current) {
                    Enclosing& log = enclosing.back();
                    if (!log.kind) {
                        log.kind =
                            kindOf(log.element, std::numeric_limits<std::size_t>::max(), typeText_);
                    }
                    if (*log.kind != LogKind::Other) {
                        add(std::string_view(open.back().text.data(), open.back().size));
                    }
                    open.pop_back();
                    firstIncomplete = std::min(firstIncomplete, open.size());
                }
                if (const XmlNode sibling = current.nextSibling()) {
                    current = sibling;
                    break;
                }
                current = current.parent();
                enclosing.pop_back();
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
