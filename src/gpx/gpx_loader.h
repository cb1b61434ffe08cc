#pragma once

#include <string>

#include "platform/xml_document_service.h"

namespace tramkel {

/// Rewrites the root start tag of `text` in place so that it keeps its name and loses its
/// attributes (and with them every namespace declaration): `<gpx xmlns="…" version="1.0">`
/// becomes `<gpx` padded with blanks to `>`. Blank lines, lines that begin with "<?" or "<!" and
/// lines that do not begin with "<" are passed over; a start tag without a blank, or one that
/// does not end on its line, stays as it is. Only the first start tag is looked at.
void rewriteRootStartTag(std::string& text);

/// Everything between the file's bytes and the parser: the text ends at the first NUL, is decoded
/// to UTF-8 and gets its root start tag rewritten.
void prepareGpxText(std::string& bytes);

/// Reads the GPX file at `path` and parses it into `document`. Throws Error when the file cannot
/// be read or its text is not well-formed (naming the file, the parser's reason and the line).
void loadGpxDocument(const std::string& path, XmlDocumentService& document);

}  // namespace tramkel
