#pragma once

// The names follow the W3C DOM and the XPath methods of browsers' and Windows' XML documents
// (loadXml, selectNodes, selectSingleNode, item, length, nodeName, "#text"), which the reading
// code was first written against; here they stand on pugixml, whose in-place parser and compiled
// XPath queries keep a large GPX file to one copy of its text.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "platform/error.h"

namespace tramkel {

/// A location path compiled once and evaluated many times. Names match as written, prefix
/// included; namespace declarations play no part.
class XmlPath {
  public:
    /// Compiles `path`; an invalid path is a programming error and throws Error.
    explicit XmlPath(const char* path);

  private:
    friend class XmlNode;
    friend class XmlDocumentService;

    /// The nodes the path selects from `node`, in document order.
    class XmlNodeList select(pugi::xml_node node) const;
    /// The first of them, or no node.
    pugi::xml_node selectFirst(pugi::xml_node node) const;

    pugi::xpath_query query_;
    /// The element names of a path that only steps along the child axis, which pugixml's look-ups
    /// by name follow directly: the reading asks such paths of every waypoint, and the look-ups
    /// cost a fraction of an evaluation. Empty for every other path, which the query evaluates.
    std::vector<std::string> steps_;
    bool absolute_ = false;
};

/// A handle to a node of an XmlDocumentService; cheap to copy, valid while the document lives.
/// A default-constructed handle is "no node".
class XmlNode {
  public:
    XmlNode() = default;
    explicit XmlNode(pugi::xml_node node) : node_(node) {}

    explicit operator bool() const { return static_cast<bool>(node_); }

    /// Qualified name as written ("groundspeak:date"); "#text" for text, "#comment" for comments.
    std::string_view nodeName() const;

    /// Whether this is an element whose qualified name is `name`, as written.
    bool isElementNamed(const char* name) const;

    /// The value of a text node (character data or CDATA); empty for every other kind of node.
    std::string_view textValue() const;

    /// The text of all descendant text nodes, joined in document order.
    std::string text() const;
    /// Appends text() to `out`, so a caller can reuse one buffer.
    void appendText(std::string& out) const;

    /// The value of attribute `name`, or nothing when the element lacks it.
    std::optional<std::string_view> attribute(const char* name) const;

    /// The first node the path selects from this one, or no node.
    XmlNode selectSingleNode(const XmlPath& path) const;

    /// The nodes `path` selects from this one, in document order.
    class XmlNodeList selectNodes(const XmlPath& path) const;

    bool hasChildNodes() const { return static_cast<bool>(node_.first_child()); }
    XmlNode firstChild() const { return XmlNode(node_.first_child()); }
    XmlNode nextSibling() const { return XmlNode(node_.next_sibling()); }
    XmlNode parent() const { return XmlNode(node_.parent()); }

    bool operator==(const XmlNode&) const = default;

  private:
    pugi::xml_node node_;
};

/// Nodes a path selected, in document order.
class XmlNodeList {
  public:
    explicit XmlNodeList(const pugi::xpath_node_set& nodes);
    explicit XmlNodeList(std::vector<pugi::xml_node> nodes) : nodes_(std::move(nodes)) {}

    std::size_t length() const { return nodes_.size(); }
    XmlNode item(std::size_t index) const { return XmlNode(nodes_[index]); }

  private:
    friend class XmlPath;
    std::vector<pugi::xml_node> nodes_;
};

/// Thrown by XmlDocumentService::loadXml for text that is not well-formed XML.
class XmlParseError : public Error {
  public:
    XmlParseError(std::string reason, std::size_t offset, bool unsupported = false)
        : Error(reason), reason_(std::move(reason)), offset_(offset), unsupported_(unsupported) {}

    const std::string& reason() const { return reason_; }
    /// Byte offset of the fault in the text handed to loadXml.
    std::size_t offset() const { return offset_; }
    /// Whether the text is well-formed but asks for what tramkel does not do (entity
    /// declarations, attribute defaults, entities of an external DTD).
    bool unsupported() const { return unsupported_; }

  private:
    std::string reason_;
    std::size_t offset_;
    bool unsupported_;
};

/// One parsed XML document. It owns the text it was loaded from and parses it in place.
class XmlDocumentService {
  public:
    /// Parses `utf8Text`, taking it over without a copy. Throws XmlParseError when it is not
    /// well-formed XML 1.0 (bytes that are no UTF-8 count as U+FFFD) or holds what tramkel
    /// refuses to read; the document is then empty.
    void loadXml(std::string utf8Text);

    /// As loadXml, with `edit` applied to the text once it has been found well-formed, before it
    /// is parsed; `edit` must keep it well-formed, its length and its line breaks.
    void loadXml(std::string utf8Text, void (*edit)(std::string&));

    /// Gets the name of the root element as written and, in turn, each of its element children.
    using RootChildVisitor = std::function<void(std::string_view rootName, XmlNode child)>;

    /// Reads `utf8Text` as loadXml does, but hands each element child of the root to `visit` as
    /// soon as it has been checked and parsed, and only while the call lasts: the tree of the
    /// whole text is never built, and each child is parsed while its bytes are still in the
    /// cache. Throws the XmlParseError loadXml would throw for the same text, whether or not
    /// children have been handed out before it; once a call of `visit` throws, no more children
    /// are handed out and its exception is passed on when the rest of the text is well-formed.
    void readRootChildren(std::string utf8Text, const RootChildVisitor& visit);

    /// The nodes `path` selects from the document, in document order; empty before a load.
    XmlNodeList selectNodes(const XmlPath& path) const;

  private:
    std::string text_;
    pugi::xml_document document_;
};

}  // namespace tramkel
