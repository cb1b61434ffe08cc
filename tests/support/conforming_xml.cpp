#include "support/conforming_xml.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <memory>

namespace tramkel::test {

ConformingVerdict judgeWithLibxml2(std::string_view text) {
    if (text.size() > INT_MAX) {
        return {false, true, "text too long for libxml2"};
    }
    // SAX1 is libxml2's parser without namespaces; NOERROR and NOWARNING keep it quiet, the
    // verdict comes from its last error.
    constexpr int kOptions = XML_PARSE_SAX1 | XML_PARSE_NONET | XML_PARSE_HUGE |
                             XML_PARSE_IGNORE_ENC | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(),
                                                                               &xmlFreeParserCtxt);
    if (!context) {
        return {false, true, "libxml2 could not start"};
    }
    const xmlDocPtr document = xmlCtxtReadMemory(
        context.get(), text.data(), static_cast<int>(text.size()), nullptr, "UTF-8", kOptions);
    const bool wellFormed = document != nullptr && context->wellFormed != 0;
    xmlFreeDoc(document);
    if (wellFormed) {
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
