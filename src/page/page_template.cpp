#include "page/page_template.h"

#include <cstddef>

namespace tramkel {

namespace generated {
extern const std::string_view kPageTemplateLines[];
extern const std::size_t kPageTemplateLineCount;
}  // namespace generated

std::span<const std::string_view> pageTemplateLines() {
    return {generated::kPageTemplateLines, generated::kPageTemplateLineCount};
}

}  // namespace tramkel
