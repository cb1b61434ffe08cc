#pragma once

#include <string>
#include <string_view>

namespace tramkel::test {

/// The bytes of base64 `text` (RFC 4648, padded; line breaks between groups skipped); "" when it
/// is no base64.
std::string decodeBase64(std::string_view text);

/// The rows a detailed single page carries packed, unpacked: the POI file's text.
std::string carriedRows(const std::string& page);

}  // namespace tramkel::test
