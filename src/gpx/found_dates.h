#pragma once

#include <string>
#include <string_view>

#include "gpx/records.h"
#include "platform/xml_document_service.h"

namespace tramkel {

/// Appends the found-date fragment of one "groundspeak:date" text: characters 1–4, 6–7 and 9–10
/// are year, month and day, whatever the text holds there.
void appendFoundDate(std::string& foundDates, std::string_view dateText,
                     InterfaceLanguage language);

/// Appends one fragment for every "groundspeak:date" element below `node`, in document order.
/// Walks the subtree without recursion, so no nesting depth can exhaust the stack.
void AppendFoundDates(XmlNode node, std::string& foundDates, InterfaceLanguage language);

}  // namespace tramkel
