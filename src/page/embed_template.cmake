# Turns the page template into a C++ table of lines: one raw string literal per line, so tabs,
# blank lines and trailing blanks survive exactly.
file(READ "${INPUT}" text)
string(CONFIGURE "${text}" text @ONLY)
string(REPLACE "\r\n" "\n" text "${text}")
string(REGEX REPLACE "\n$" "" text "${text}")
if(text MATCHES "\\)tramkel\"")
    message(FATAL_ERROR "${INPUT} contains the literal delimiter )tramkel\"")
endif()
string(REPLACE "\n" ")tramkel\",\n    R\"tramkel(" body "${text}")
file(WRITE "${OUTPUT}.tmp" "// Generated from page_template.html; do not edit.
#include <cstddef>
#include <iterator>
#include <string_view>

namespace tramkel::generated {

extern const std::string_view kPageTemplateLines[];
extern const std::size_t kPageTemplateLineCount;

const std::string_view kPageTemplateLines[] = {
    R\"tramkel(${body})tramkel\",
};
const std::size_t kPageTemplateLineCount = std::size(kPageTemplateLines);

}  // namespace tramkel::generated
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
