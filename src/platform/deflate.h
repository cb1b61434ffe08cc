#pragma once

#include <string>
#include <string_view>

namespace tramkel {

/// `bytes` deflated in zlib's format (RFC 1950), at the best compression: what browsers'
/// DecompressionStream("deflate") unpacks. Throws Error when zlib fails (out of memory).
std::string deflateBytes(std::string_view bytes);

/// The bytes that deflateBytes packed into `packed`. Throws Error for data that is no zlib stream.
std::string inflateBytes(std::string_view packed);

}  // namespace tramkel
