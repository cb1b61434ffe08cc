#include "platform/xml_document_service.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>

#include "platform/xml_well_formedness.h"

namespace tramkel {
namespace {

bool isText(pugi::xml_node node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

const char* parseFailureReason(pugi::xml_parse_status status) {
    switch (status) {
        case pugi::status_out_of_memory:
            return "Nicht genug Arbeitsspeicher";
        case pugi::status_unrecognized_tag:
            return "Unbekanntes Markup";
        case pugi::status_bad_pi:
            return "Fehlerhafte Verarbeitungsanweisung oder XML-Deklaration";
        case pugi::status_bad_comment:
            return "Fehlerhafter Kommentar";
        case pugi::status_bad_cdata:
            return "Fehlerhafter CDATA-Abschnitt";
        case pugi::status_bad_doctype:
            return "Fehlerhafte Dokumenttypdeklaration";
        case pugi::status_bad_pcdata:
            return "Fehlerhafter Text";
        case pugi::status_bad_start_element:
            return "Fehlerhaftes Start-Tag";
        case pugi::status_bad_attribute:
            return "Fehlerhaftes Attribut";
        case pugi::status_bad_end_element:
            return "Fehlerhaftes End-Tag";
        case pugi::status_end_element_mismatch:
            return "End-Tag passt nicht zum Start-Tag";
        case pugi::status_no_document_element:
            return "Kein Wurzelelement";
        default:
            return "Kein wohlgeformtes XML";
    }
}

}  // namespace

XmlPath::XmlPath(const char* path) : query_(path) {
    // Steps such as "/gpx/wpt" or "child::name": names of ASCII letters, digits and ". - _ :" along
    // the child axis, nothing else.
    std::string_view rest(path);
    absolute_ = rest.starts_with('/');
    if (absolute_) {
        rest.remove_prefix(1);
    }
    std::vector<std::string> steps;
    while (true) {
        if (rest.starts_with("child::")) {
            rest.remove_prefix(7);
        }
        const std::size_t end = std::min(rest.find('/'), rest.size());
        const std::string_view name = rest.substr(0, end);
        const bool plainName =
            !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0])) && name[0] != '.' &&
            name[0] != '-' && name.find("::") == std::string_view::npos &&
            std::all_of(name.begin(), name.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ||
                       c == '_' || c == ':';
            });
        if (!plainName) {
            return;
        }
        steps.emplace_back(name);
        if (end == rest.size()) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    steps_ = std::move(steps);
}

namespace {

/// The first element child of `node` named `name` from `child` on, or no node. pugixml's own
/// look-up by name runs inside its library; it also matches processing instructions by target.
pugi::xml_node nextElementNamed(pugi::xml_node child, const char* name) {
    while (child && child.type() != pugi::node_element) {
        child = child.next_sibling(name);
    }
    return child;
}

pugi::xml_node firstElementChild(pugi::xml_node node, const char* name) {
    return nextElementNamed(node.child(name), name);
}

}  // namespace

XmlNodeList XmlPath::select(pugi::xml_node node) const {
    if (steps_.empty()) {
        return XmlNodeList(query_.evaluate_node_set(node));
    }
    std::vector<pugi::xml_node> current{absolute_ ? node.root() : node};
    std::vector<pugi::xml_node> next;
    for (const std::string& step : steps_) {
        next.clear();
        for (const pugi::xml_node from : current) {
            for (pugi::xml_node child = firstElementChild(from, step.c_str()); child;
                 child = nextElementNamed(child.next_sibling(step.c_str()), step.c_str())) {
                next.push_back(child);
            }
        }
        current.swap(next);
    }
    return XmlNodeList(std::move(current));
}

pugi::xml_node XmlPath::selectFirst(pugi::xml_node node) const {
    if (steps_.size() == 1 && !absolute_) {
        return firstElementChild(node, steps_[0].c_str());
    }
    if (steps_.empty()) {
        return query_.evaluate_node(node).node();
    }
    const XmlNodeList nodes = select(node);
    return nodes.length() > 0 ? nodes.nodes_.front() : pugi::xml_node();
}

XmlNodeList::XmlNodeList(const pugi::xpath_node_set& nodes) {
    nodes_.reserve(nodes.size());
    for (const pugi::xpath_node& node : nodes) {
        nodes_.push_back(node.node());
    }
}

std::string_view XmlNode::nodeName() const {
    switch (node_.type()) {
        case pugi::node_element:
        case pugi::node_pi:
        case pugi::node_declaration:
            return node_.name();
        case pugi::node_pcdata:
        case pugi::node_cdata:
            return "#text";
        case pugi::node_comment:
            return "#comment";
        case pugi::node_document:
            return "#document";
        default:
            return "#node";
    }
}

bool XmlNode::isElementNamed(const char* name) const {
    // Compared in place: most names differ in their first bytes, long before their ends.
    return node_.type() == pugi::node_element && std::strcmp(node_.name(), name) == 0;
}

std::string_view XmlNode::textValue() const {
    return isText(node_) ? std::string_view(node_.value()) : std::string_view();
}

std::string XmlNode::text() const {
    std::string out;
    appendText(out);
    return out;
}

void XmlNode::appendText(std::string& out) const {
    if (isText(node_)) {
        out += node_.value();
        return;
    }
    // Iterative pre-order walk: no nesting depth can exhaust the stack.
    pugi::xml_node current = node_.first_child();
    while (current) {
        if (isText(current)) {
            out += current.value();
        }
        if (current.first_child()) {
            current = current.first_child();
            continue;
        }
        while (current && current != node_ && !current.next_sibling()) {
            current = current.parent();
        }
        if (!current || current == node_) {
            break;
        }
        current = current.next_sibling();
    }
}

std::optional<std::string_view> XmlNode::attribute(const char* name) const {
    const pugi::xml_attribute attribute = node_.attribute(name);
    if (!attribute) {
        return std::nullopt;
    }
    return std::string_view(attribute.value());
}

XmlNodeList XmlNode::selectNodes(const XmlPath& path) const {
    return path.select(node_);
}

XmlNode XmlNode::selectSingleNode(const XmlPath& path) const {
    return XmlNode(path.selectFirst(node_));
}

namespace {

constexpr unsigned kParseOptions = pugi::parse_default;

/// The failure loadXml reports for a parse of `text` that failed at `offset`.
XmlParseError parseFailure(pugi::xml_parse_status status, std::size_t offset,
                           std::size_t textSize) {
    // A file cut off in the middle reports a mismatch at its very end.
    const bool cutOff = status == pugi::status_end_element_mismatch && offset + 1 >= textSize;
    return XmlParseError(
        cutOff ? "Das Dokument endet vor dem End-Tag eines Elements" : parseFailureReason(status),
        offset);
}

/// Parses each element child of the root on its own, as the check passes its end. What the
/// parser of the whole text would judge outside those children (the root's end tag, a text that
/// ends inside the root) is judged by parsing a stand-in root with the rest of the text in it, so
/// that the failure is the one the whole text's parse gives, in the same place.
class RootChildReader final : public XmlRootObserver {
  public:
    RootChildReader(std::string& text, pugi::xml_document& document,
                    const XmlDocumentService::RootChildVisitor& visit)
        : text_(text), document_(document), visit_(visit) {}

    void rootStart(std::size_t begin, std::size_t end, bool empty) override {
        const std::size_t nameEnd = text_.find_first_of(" \t\r\n/>", begin + 1);
        rootName_ = std::string(text_, begin + 1, nameEnd - begin - 1);
        tail_ = end;
        rootOpen_ = !empty;
    }

    void rootChild(std::size_t begin, std::size_t end) override {
        tail_ = end;
        if (failure_) {
            return;  // the whole text's parse would have stopped at the first failure
        }
        const pugi::xml_parse_result result = document_.load_buffer_inplace(
            text_.data() + begin, end - begin, kParseOptions, pugi::encoding_utf8);
        if (!result) {
            failure_ = parseFailure(result.status, begin + static_cast<std::size_t>(result.offset),
                                    text_.size());
            return;
        }
        if (visitFailure_) {
            return;
        }
        try {
            visit_(rootName_, XmlNode(document_.document_element()));
        } catch (...) {
            visitFailure_ = std::current_exception();
        }
    }

    void rootEnd(std::size_t begin) override {
        rootOpen_ = false;
        if (!failure_) {
            parseInStandInRoot(begin);
        }
    }

    /// Passes on what failed, once the check has found the whole text well-formed.
    void finish() {
        if (!failure_ && rootName_.empty()) {
            // No root: nothing has been parsed, and the text is as it was handed over.
            const pugi::xml_parse_result result = document_.load_buffer_inplace(
                text_.data(), text_.size(), kParseOptions, pugi::encoding_utf8);
            if (!result) {
                failure_ = parseFailure(result.status, static_cast<std::size_t>(result.offset),
                                        text_.size());
            }
        } else if (!failure_ && rootOpen_) {
            // Cut off inside the root, or inside a child of it that was never handed out.
            parseInStandInRoot(tail_);
        }
        if (failure_) {
            throw *failure_;
        }
        if (visitFailure_) {
            std::rethrow_exception(visitFailure_);
        }
    }

  private:
    /// Parses "<root>" followed by the text from `from` on, and places its failure in the text.
    void parseInStandInRoot(std::size_t from) {
        std::string standIn = "<" + rootName_ + ">";
        const std::size_t prefix = standIn.size();
        standIn.append(text_, from);
        const pugi::xml_parse_result result = document_.load_buffer_inplace(
            standIn.data(), standIn.size(), kParseOptions, pugi::encoding_utf8);
        if (!result) {
            // With nothing after the stand-in's ">", the parser stops on it, which stands for
            // the text's last byte.
            const std::size_t offset = static_cast<std::size_t>(result.offset) + from;
            failure_ =
                parseFailure(result.status, offset >= prefix ? offset - prefix : 0, text_.size());
        }
    }

    std::string& text_;
    pugi::xml_document& document_;
    const XmlDocumentService::RootChildVisitor& visit_;
    std::string rootName_;
    bool rootOpen_ = false;
    std::size_t tail_ = 0;  ///< just past the root's start tag or its last child
    std::optional<XmlParseError> failure_;
    std::exception_ptr visitFailure_;
};

}  // namespace

void XmlDocumentService::loadXml(std::string utf8Text) {
    loadXml(std::move(utf8Text), nullptr);
}

void XmlDocumentService::loadXml(std::string utf8Text, void (*edit)(std::string&)) {
    document_.reset();
    text_.clear();
    // The parser checks the structure of elements; everything else that makes XML well-formed is
    // checked first, on the text before the parser changes it in place.
    if (auto fault = findWellFormednessFault(utf8Text)) {
        throw XmlParseError(std::move(fault->reason), fault->offset, fault->unsupported);
    }
    if (edit != nullptr) {
        edit(utf8Text);
    }
    text_ = std::move(utf8Text);
    const pugi::xml_parse_result result = document_.load_buffer_inplace(
        text_.data(), text_.size(), kParseOptions, pugi::encoding_utf8);
    if (!result) {
        XmlParseError failure =
            parseFailure(result.status, static_cast<std::size_t>(result.offset), text_.size());
        document_.reset();
        text_.clear();
        throw failure;
    }
}

void XmlDocumentService::readRootChildren(std::string utf8Text, const RootChildVisitor& visit) {
    document_.reset();
    text_ = std::move(utf8Text);
    RootChildReader reader(text_, document_, visit);
    try {
        if (auto fault = findWellFormednessFault(text_, &reader)) {
            throw XmlParseError(std::move(fault->reason), fault->offset, fault->unsupported);
        }
        reader.finish();
    } catch (...) {
        document_.reset();
        text_.clear();
        throw;
    }
}

XmlNodeList XmlDocumentService::selectNodes(const XmlPath& path) const {
    return path.select(document_);
}

}  // namespace tramkel
