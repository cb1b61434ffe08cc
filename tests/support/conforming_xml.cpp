#include "support/conforming_xml.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <memory>
#include <string>

#include "platform/utf8.h"

namespace tramkel::test {

namespace {

void quiet(void*, const char*, ...) {}

/// tramkel reads a byte that is no UTF-8 as it reads U+FFFD: a character of text and of names.
/// Replacing every broken sequence by U+FFFD would make names that differ only in such bytes
/// equal for libxml2 while tramkel tells them apart (a repeated attribute, a wrong end tag; found
/// by the fuzzer). So each such byte becomes a character of its own from U+F980..U+F9FF, which
/// XML 1.0 classes as U+FFFD: a Char and a NameStartChar.
std::string withBrokenBytesAsCharacters(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const Utf8Char c = decodeUtf8(text);
        if (c.broken) {
            for (const char byte : text.substr(0, c.length)) {
                appendUtf8(shown, 0xF900 + static_cast<unsigned char>(byte));
            }
        } else {
            shown.append(text.substr(0, c.length));
        }
        text.remove_prefix(c.length);
    }
    return shown;
}

}  // namespace

namespace {

ConformingVerdict judge(const std::string& text, bool asUtf8) {
    if (text.size() > INT_MAX) {
        return {false, true, "text too long for libxml2"};
    }
    const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(
        xmlCreateMemoryParserCtxt(text.data(), static_cast<int>(text.size())), &xmlFreeParserCtxt);
    if (!context || context->sax == nullptr) {
        return {false, true, "libxml2 could not start"};
    }
    // No callbacks at all: libxml2's parser alone, without the tree builder, which adds checks
    // of namespaces (XML 1.0 has none) to the parser's. An SAX1 handler keeps the parser from
    // namespace processing too; errors are only recorded.
    *context->sax = xmlSAXHandler{};
    context->sax->initialized = 1;
    context->sax->error = quiet;
    context->sax->warning = quiet;
    if (asUtf8) {
        xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_IGNORE_ENC);
        xmlSwitchEncoding(context.get(), XML_CHAR_ENCODING_UTF8);
    } else {
        xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_HUGE);
    }
    xmlParseDocument(context.get());
    // Without a tree builder libxml2 still keeps the entities a document declares, in a document
    // of its own.
    xmlFreeDoc(context->myDoc);
    context->myDoc = nullptr;
    if (context->wellFormed != 0) {
        return {true, false, {}};
    }
    const xmlError* error = xmlCtxtGetLastError(context.get());
    if (error == nullptr) {
        return {false, false, "not well-formed"};
    }
    const std::string message = error->message != nullptr ? error->message : "";
    // Nesting deeper than libxml2 goes even with XML_PARSE_HUGE.
    const bool limit = error->code == XML_ERR_INTERNAL_ERROR ||
                       message.find("too deep") != std::string::npos ||
                       message.find("Excessive depth") != std::string::npos;
    return {false, limit, "line " + std::to_string(error->line) + ": " + message};
}

}  // namespace

ConformingVerdict judgeWithLibxml2(std::string_view text) {
    return judge(withBrokenBytesAsCharacters(text), true);
}

ConformingVerdict judgeBytesWithLibxml2(std::string_view bytes) {
    return judge(std::string(bytes), false);
}

}  // namespace tramkel::test
