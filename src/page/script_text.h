#pragma once

#include <span>
#include <string>
#include <string_view>

#include "page/single_file_assets.h"
#include "platform/line_sink.h"

namespace tramkel {

/// Appends `text` for a double-quoted JavaScript string literal in one of the page's script
/// elements, all in ASCII: the page declares no character set, and so reads the same in every
/// one. The "/" or "!" after a "<" is escaped so that no text can end the script element or
/// change how the browser reads it. Bytes that are no UTF-8 become U+FFFD, one per broken
/// sequence as decodeUtf8 reads it. Every page writer writes its script strings through this.
void appendScriptString(std::string& out, std::string_view text);

/// Appends `title` for the double-quoted string literal of a layer's name. OpenLayers' layer
/// switcher shows a name as markup, so the title goes in with its markup characters written as
/// character references, and the switcher shows it as the text it is.
void appendLayerNameString(std::string& out, std::string_view title);

/// Writes `pieces` as lines, each line joined from the pieces that make it.
void writePieces(LineSink& out, std::span<const TextPiece> pieces);

}  // namespace tramkel
