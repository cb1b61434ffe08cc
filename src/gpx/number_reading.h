#pragma once

#include <string_view>

namespace tramkel {

/// Reads a number from the GPX file: every "." becomes `decimalSeparator`, and the result is read
/// in that notation (blanks around it, a sign, digits with at most one separator, an exponent).
/// Throws Error "'<text after the replacement>' ist kein gültiger Gleitkommawert" for anything
/// else, infinities and not-a-number included.
double readNumber(std::string_view text, char decimalSeparator);

}  // namespace tramkel
