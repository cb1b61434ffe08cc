#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tramkel {

/// A place where a text breaks the rules of XML 1.0, or asks for what tramkel does not do.
struct XmlFault {
    std::string reason;  // German, for the user
    std::size_t offset;  // of the offending byte in the text
    /// Well-formed XML that tramkel refuses rather than read differently from what it says:
    /// entity declarations, attribute defaults and references only an external DTD could resolve.
    bool unsupported = false;
};

/// The XML declaration that begins a text: `<?xml` at its very start, followed by white space.
struct XmlDeclaration {
    std::string_view version;
    std::string_view encoding;  // empty when the declaration names none
    bool standalone = false;
    std::size_t end = 0;  // just after its "?>"
    std::optional<XmlFault> fault;
};

/// Reads the XML declaration at the very start of `text`, if there is one. Only it can name the
/// encoding of a document; a processing instruction such as `<?xml-stylesheet …?>` cannot.
std::optional<XmlDeclaration> readXmlDeclaration(std::string_view text);

/// Told of the root element's parts as the check passes them, so that a reader can take each
/// child of the root while its bytes are still in the cache. The check never looks back at bytes
/// it has told of: the observer may change them (a parser working in place).
class XmlRootObserver {
  public:
    /// The root's start tag, from its "<" to just past its ">" (or "/>" when `empty`).
    virtual void rootStart(std::size_t begin, std::size_t end, bool empty) = 0;
    /// An element child of the root, from its "<" to just past its end, checked.
    virtual void rootChild(std::size_t begin, std::size_t end) = 0;
    /// The root's end tag begins at `begin`.
    virtual void rootEnd(std::size_t begin) = 0;

  protected:
    ~XmlRootObserver() = default;
};

/// The first fault of the UTF-8 `text` against the well-formedness rules of XML 1.0, apart from
/// those the parser behind XmlDocumentService checks on its own: that end tags match their start
/// tags, that the root element is there and that it is closed. Bytes that are no UTF-8 count as
/// U+FFFD, which is what the output makes of them. `observer`, where given, is told of the root's
/// parts as the check passes them, up to the fault.
std::optional<XmlFault> findWellFormednessFault(std::string_view text,
                                                XmlRootObserver* observer = nullptr);

}  // namespace tramkel
