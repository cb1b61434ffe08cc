#pragma once

#include <string>
#include <string_view>

namespace tramkel {

/// Appends the page's text of `value`: at most 15 significant digits, "." as decimal point
/// whatever the locale, fixed notation from 1E-4 up to below 1E15, scientific ("5E-5") outside.
void appendNumberText(std::string& out, double value);

/// Appends a coordinate for the POI file, which the page reads as JavaScript reads a number: the
/// file's `text` where it is a plain decimal with "." ("-7.25", "50"), which the page reads as
/// `value`, else `value` as appendNumberText writes it ("1,5" read in a locale's notation, "5e1",
/// blanks around a number), so that each marker stands where the bounds and the centre say.
void appendCoordinateText(std::string& out, std::string_view text, double value);

/// The page's text of `value`, as appendNumberText writes it.
std::string numberText(double value);

}  // namespace tramkel
