#include <string>

#include "platform/code_page.h"

namespace tramkel {

// The system code page is UTF-8: the parser passes the bytes through untouched, and what the
// output takes from them is repaired on the way out, a small part of the whole file.
void decodeUndeclaredInput(std::string&) {}

}  // namespace tramkel
