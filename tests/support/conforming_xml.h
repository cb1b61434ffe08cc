#pragma once

#include <string>
#include <string_view>

namespace tramkel::test {

/// How a conforming XML 1.0 parser judges a text.
struct ConformingVerdict {
    bool wellFormed;
    /// The parser gave up on a limit of its own (nesting depth), not on the text's form: it
    /// cannot judge such a text.
    bool parserLimit;
    std::string message;  // with the line, when not well-formed
};

/// libxml2's verdict on `text`, read as plain XML 1.0: without namespaces (as tramkel matches
/// names), without loading a DTD or anything else from outside, and taking the text as UTF-8
/// whatever its declaration says (tramkel hands its parser UTF-8 text). Bytes that are no UTF-8
/// are shown to libxml2 as characters of the class tramkel reads them as (see conforming_xml.cpp).
ConformingVerdict judgeWithLibxml2(std::string_view text);

/// libxml2's verdict on the bytes of a file as they stand, read in the encoding they show or
/// declare, otherwise as above.
ConformingVerdict judgeBytesWithLibxml2(std::string_view bytes);

}  // namespace tramkel::test
