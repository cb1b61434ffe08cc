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
/// change how the browser reads it. Bytes that are no UTF-8 become U+FFFD, one per byte.
void appendScriptString(std::string& out, std::string_view text);

/// Writes `pieces` as lines, each line joined from the pieces that make it.
void writePieces(LineSink& out, std::span<const TextPiece> pieces);

}  // namespace tramkel
