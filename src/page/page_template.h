#pragma once

#include <span>
#include <string_view>

namespace tramkel {

/// The lines of the page template, built into the program from page_template.html, without
/// their line breaks. Four of them are marker lines that the page writer replaces.
std::span<const std::string_view> pageTemplateLines();

}  // namespace tramkel
