#pragma once

#include <string>
#include <string_view>

#include "page/language.h"

namespace tramkel {

/// Appends the found-date fragment of one "groundspeak:date" text: characters 1–4, 6–7 and 9–10
/// are year, month and day, whatever the text holds there.
void appendFoundDate(std::string& foundDates, std::string_view dateText,
                     InterfaceLanguage language);

}  // namespace tramkel
