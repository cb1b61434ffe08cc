#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "gpx/waypoints.h"
#include "platform/xml_document_service.h"

namespace tramkel {

/// Rewrites the root start tag of the well-formed `text` in place so that it keeps its name and
/// loses its attributes (and with them every namespace declaration): `<gpx xmlns="…"
/// version="1.0">` becomes `<gpx` padded with blanks to `>`. Blank lines, lines that begin with
/// "<?" or "<!" and lines that do not begin with "<" are passed over; a start tag whose name is
/// not followed by a blank or a tab on its line, or one that does not end on its line, stays as it
/// is. Only the first start tag is looked at, and only when it is the root's: a root start tag that
/// shares its line with what comes before it stays as it is.
void rewriteRootStartTag(std::string& text);

/// Everything between the file's bytes and the parser: the bytes decoded to UTF-8 (see
/// decodeInputToUtf8, whose XmlParseError it passes on). The root start tag is rewritten only once
/// the text has been found well-formed as the file holds it (loadGpxDocument).
void prepareGpxText(std::string& bytes);

/// Where a GPX text comes from: the name messages give it, and its bytes, which are asked for a
/// second time only to place a parse failure (the parser changes its copy as it goes).
struct GpxSource {
    std::string name;
    std::function<std::string()> readBytes;
    /// Up to the first `length` bytes, for a look at the file's head without reading it all.
    std::function<std::string(std::size_t length)> readPrefix;
    /// The file on disk the bytes come from (for an entry of a zip, the zip); empty in memory.
    std::string path;

    /// The file at `path`, named by its absolute path.
    static GpxSource file(const std::string& path);
    /// `bytes` in memory, which must outlive the source.
    static GpxSource inMemory(std::string name, std::string_view bytes);
};

/// Reads the text of `source` and parses it into `document`. Throws Error when the text cannot
/// be read or is not well-formed (naming the source, the parser's reason and the line).
void loadGpxDocument(const GpxSource& source, XmlDocumentService& document);

/// Reads the text of `source` and its waypoints as loadGpxDocument and readWaypoints do together,
/// with the same results and failures, but one child of the root at a time: the tree of the whole
/// file is never built, and the check and the parse pass each part of the text while it is in
/// the cache.
ExportSummary readGpx(const GpxSource& source, const GpxReadOptions& options,
                      const WaypointSink& sink);

}  // namespace tramkel
