#pragma once

#include <string>

namespace tramkel {

/// Turns the bytes of an input file into UTF-8, in place where the bytes already are UTF-8.
/// A leading UTF-8 byte-order mark is dropped. When the XML declaration (only `<?xml` at the very
/// start, after the byte-order mark, counts as one) names ISO-8859-1, Latin-1 or windows-1252,
/// the bytes are decoded by that code page. Otherwise, outside Windows, the bytes are taken as
/// UTF-8 as they stand (the output repairs what is not, see appendRepairedUtf8); on Windows
/// they are too when they are well-formed UTF-8, and are decoded from the active code page when
/// they are not.
void decodeInputToUtf8(std::string& bytes);

/// The platform's part of decodeInputToUtf8, for bytes whose declaration names no encoding of
/// those above.
void decodeUndeclaredInput(std::string& bytes);

}  // namespace tramkel
