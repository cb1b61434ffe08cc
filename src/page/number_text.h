#pragma once

#include <string>

namespace tramkel {

/// Appends the page's text of `value`: at most 15 significant digits, "." as decimal point
/// whatever the locale, fixed notation from 1E-4 up to below 1E15, scientific ("5E-5") outside.
void appendNumberText(std::string& out, double value);

/// The page's text of `value`, as appendNumberText writes it.
std::string numberText(double value);

}  // namespace tramkel
