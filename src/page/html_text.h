#pragma once

#include <string>
#include <string_view>

namespace tramkel {

/// Appends `text` with "&", "<", ">" and the double quote written as character references, so
/// that a page shows it as text.
void appendHtmlEscaped(std::string& out, std::string_view text);

}  // namespace tramkel
