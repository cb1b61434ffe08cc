#include "support/conforming_xml.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <memory>

namespace tramkel::test {

namespace {

void quiet(void*, const char*, ...) {}

}  // namespace

ConformingVerdict judgeWithLibxml2(std::string_view text) {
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
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_IGNORE_ENC);
    xmlSwitchEncoding(context.get(), XML_CHAR_ENCODING_UTF8);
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

}  // namespace tramkel::test
