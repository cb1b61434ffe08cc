#pragma once

#include <string>
#include <string_view>

namespace tramkel {

/// Turns the bytes of an input file into UTF-8, in place where the bytes already are UTF-8.
/// A leading UTF-8 byte-order mark is dropped. Outside Windows the bytes are taken as UTF-8 as
/// they stand (appendInSystemCodePage replaces what is not), unless the XML declaration (only
/// `<?xml` at the very start, after the byte-order mark, counts as one) names
/// ISO-8859-1, Latin-1 or windows-1252, which are decoded by that code page; on Windows the
/// active code page is used.
void decodeInputToUtf8(std::string& bytes);

/// Appends `utf8` to `out` in the system code page: outside Windows UTF-8, every byte that starts
/// no well-formed sequence becoming U+FFFD; on Windows the active code page, characters it cannot
/// hold becoming "?".
void appendInSystemCodePage(std::string& out, std::string_view utf8);

/// The name browsers know the system code page by, for the charset of text tramkel serves
/// ("utf-8" outside Windows); empty when the code page has no such name.
std::string_view systemCodePageCharset();

}  // namespace tramkel
