#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tramkel {

/// A failure that ends an export run. what() is the text shown to the user, in UTF-8.
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Outside text (a file's name, a text from a GPX file, an argument) as a message shows it: so
/// that it can neither break the message apart nor act on a terminal nor turn the text around
/// it, tab, CR and LF show as "\t", "\r" and "\n", every other control character (C0, DEL and
/// C1), the line and paragraph separators and the invisible format characters that steer the
/// direction or the joining of text (U+061C, U+200B to U+200F, U+202A to U+202E, U+2060 to
/// U+2069, U+FEFF) as "U+001B", and a byte that is no UTF-8 as "\x9B".
std::string visibleText(std::string_view text);

}  // namespace tramkel
