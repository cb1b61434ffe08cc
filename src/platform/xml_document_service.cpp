#include "platform/xml_document_service.h"

#include <cstring>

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

XmlPath::XmlPath(const char* path) : query_(path) {}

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
    return XmlNodeList(path.query_.evaluate_node_set(node_));
}

XmlNode XmlNode::selectSingleNode(const XmlPath& path) const {
    return XmlNode(path.query_.evaluate_node(node_).node());
}

void XmlDocumentService::loadXml(std::string utf8Text) {
    document_.reset();
    text_.clear();
    // The parser checks the structure of elements; everything else that makes XML well-formed is
    // checked first, on the text before the parser changes it in place.
    if (auto fault = findWellFormednessFault(utf8Text)) {
        throw XmlParseError(std::move(fault->reason), fault->offset, fault->unsupported);
    }
    text_ = std::move(utf8Text);
    const pugi::xml_parse_result result = document_.load_buffer_inplace(
        text_.data(), text_.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        const auto offset = static_cast<std::size_t>(result.offset);
        // A file cut off in the middle reports a mismatch at its very end.
        const bool cutOff =
            result.status == pugi::status_end_element_mismatch && offset + 1 >= text_.size();
        document_.reset();
        text_.clear();
        throw XmlParseError(cutOff ? "Das Dokument endet vor dem End-Tag eines Elements"
                                   : parseFailureReason(result.status),
                            offset);
    }
}

XmlNodeList XmlDocumentService::selectNodes(const XmlPath& path) const {
    return XmlNodeList(path.query_.evaluate_node_set(document_));
}

}  // namespace tramkel
