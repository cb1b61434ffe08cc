#include "gpx/gpx_loader.h"

#include <algorithm>
#include <string_view>

#include "platform/code_page.h"
#include "platform/file_reader.h"
#include "platform/system.h"

namespace tramkel {
namespace {

bool isControlOrBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

/// End of the start tag that begins at `tag` (its ">"), skipping quoted attribute values;
/// npos when the tag does not end within `line`.
std::size_t startTagEnd(std::string_view line) {
    char quote = 0;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const char c = line[i];
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return std::string_view::npos;
}

/// 1-based line of byte `offset` in `text`; CR LF, CR and LF each end a line.
std::size_t lineAt(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++line;
        }
    }
    return line;
}

/// Past the construct of the prolog that begins at `p` in `text` ("<?…?>", "<!--…-->" or a
/// document type with its internal subset), or npos when it does not end.
std::size_t pastPrologMarkup(std::string_view text, std::size_t p) {
    const auto past = [&](std::size_t from, std::string_view end) {
        const std::size_t at = text.find(end, from);
        return at == std::string_view::npos ? at : at + end.size();
    };
    if (text.substr(p).starts_with("<?")) {
        return past(p + 2, "?>");
    }
    if (text.substr(p).starts_with("<!--")) {
        return past(p + 4, "-->");
    }
    // A document type: literals in quotes, and the comments and instructions of its internal
    // subset, may hold any ">".
    char quote = 0;
    int brackets = 0;
    for (std::size_t q = p + 2; q < text.size(); ++q) {
        const char c = text[q];
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (text.substr(q).starts_with("<!--") || text.substr(q).starts_with("<?")) {
            q = pastPrologMarkup(text, q);
            if (q == std::string_view::npos) {
                return q;
            }
            --q;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            --brackets;
        } else if (c == '>' && brackets <= 0) {
            return q + 1;
        }
    }
    return std::string_view::npos;
}

/// Where the root start tag begins: the first "<" that begins no instruction, comment or
/// document type; npos when there is none.
std::size_t rootStartTag(std::string_view text) {
    for (std::size_t p = text.find('<'); p != std::string_view::npos; p = text.find('<', p)) {
        if (!text.substr(p).starts_with("<?") && !text.substr(p).starts_with("<!")) {
            return p;
        }
        p = pastPrologMarkup(text, p);
    }
    return std::string_view::npos;
}

}  // namespace

void rewriteRootStartTag(std::string& text) {
    // Only the root start tag is ever rewritten: when it does not begin its line, the line that
    // does is some other tag's, whose attributes the reading needs.
    const std::size_t root = rootStartTag(text);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t lineEnd = text.find_first_of("\r\n", pos);
        if (lineEnd == std::string::npos) {
            lineEnd = text.size();
        }
        std::size_t begin = pos;
        std::size_t end = lineEnd;
        while (begin < end && isControlOrBlank(text[begin])) {
            ++begin;
        }
        while (end > begin && isControlOrBlank(text[end - 1])) {
            --end;
        }
        const std::string_view line(text.data() + begin, end - begin);
        // Declarations, comments, document types and the inside of a comment over several lines
        // come before the root and are passed over.
        if (!line.empty() && line[0] == '<' && !line.starts_with("<?") && !line.starts_with("<!")) {
            if (begin != root) {
                return;
            }
            const std::size_t close = startTagEnd(line);
            if (close == std::string_view::npos) {
                return;
            }
            // The name ends at the first white space; only a line break cannot stand here.
            const std::size_t blank = line.substr(0, close).find_first_of(" \t");
            if (blank == std::string_view::npos) {
                return;
            }
            // Blank out everything from the name to the ">" (keeping a self-closing "/"): the
            // tag keeps its length, so nothing after it has to move.
            const bool selfClosing = line[close - 1] == '/' && close - 1 > blank;
            std::fill(
                text.begin() + static_cast<std::ptrdiff_t>(begin + blank),
                text.begin() + static_cast<std::ptrdiff_t>(begin + close - (selfClosing ? 1 : 0)),
                ' ');
            return;
        }
        pos = lineEnd;
        if (pos < text.size() && text[pos] == '\r') {
            ++pos;
        }
        if (pos < text.size() && text[pos] == '\n') {
            ++pos;
        }
    }
}

void prepareGpxText(std::string& bytes) {
    decodeInputToUtf8(bytes);
}

GpxSource GpxSource::file(const std::string& path) {
    const auto prefix = [path](std::size_t length) {
        std::string bytes(length, '\0');
        std::size_t got = 0;
        if (std::optional<SharedReadFile> file = SharedReadFile::open(path)) {
            while (got < length) {
                const std::size_t piece = file->readAt(got, bytes.data() + got, length - got);
                if (piece == 0) {
                    break;
                }
                got += piece;
            }
        }
        bytes.resize(got);
        return bytes;
    };
    return GpxSource{absolutePath(path), [path] { return readWholeFile(path); }, prefix, path};
}

GpxSource GpxSource::inMemory(std::string name, std::string_view bytes) {
    return GpxSource{std::move(name),
                     [bytes] { return std::string(bytes); },
                     [bytes](std::size_t length) { return std::string(bytes.substr(0, length)); },
                     {}};
}

namespace {

/// Reads and decodes the text of `source`, and hands it to `parse`, turning a parse failure into
/// the user's message.
template <typename Parse>
void parseGpxText(const GpxSource& source, Parse parse) {
    const auto refusal = [&](const XmlParseError& failure, std::string_view text) {
        return Error("Die Datei " + source.name +
                     " ist keine gültige GPX-Datei: " + failure.reason() + " in Zeile " +
                     std::to_string(lineAt(text, failure.offset())));
    };
    std::string text = source.readBytes();
    try {
        prepareGpxText(text);
    } catch (const XmlParseError& failure) {
        // The encoding is refused before anything is decoded: the place is one in the bytes.
        throw refusal(failure, source.readBytes());
    }
    try {
        parse(std::move(text));
    } catch (const XmlParseError& failure) {
        // The parser works in place and has changed its copy of the text; the line is counted in
        // the text as it was handed over.
        std::string original = source.readBytes();
        prepareGpxText(original);
        throw refusal(failure, original);
    }
}

}  // namespace

void loadGpxDocument(const GpxSource& source, XmlDocumentService& document) {
    parseGpxText(source, [&](std::string text) {
        // The text is checked as the file holds it; the rewrite only ever meets well-formed text.
        document.loadXml(std::move(text), rewriteRootStartTag);
    });
}

ExportSummary readGpx(const GpxSource& source, const GpxReadOptions& options,
                      const WaypointSink& sink) {
    GpxReader reader(options, sink);
    parseGpxText(source, [&](std::string text) {
        // The root's start tag is never parsed here, so it needs no rewriting.
        XmlDocumentService document;
        document.readRootChildren(std::move(text), [&](std::string_view root, XmlNode child) {
            reader.readRootChild(root, child);
        });
    });
    return reader.finish();
}

}  // namespace tramkel
