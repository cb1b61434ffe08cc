#pragma once

#include <span>
#include <string_view>

namespace tramkel {

/// A piece of an embedded text: a whole line, or the start of a long one that the next pieces
/// continue (`endsLine` false).
struct TextPiece {
    std::string_view text;
    bool endsLine;
};

/// What a single-file page carries, built into the program from Debian's OpenLayers 2.13.1 and
/// page/single_file_page.js; all ASCII.
/// The library's licence notice and its minified full build.
std::span<const TextPiece> openLayersLibrary();
/// The library's default theme, its images as data addresses.
std::span<const TextPiece> openLayersTheme();
/// The images of the controls and markers, Mapnik, and the waypoint layer from carried rows.
std::span<const TextPiece> singleFileScript();
/// The detailed map's script, joined from the modules that page/detailed_map/modules.txt lists,
/// which every detailed page carries.
std::span<const TextPiece> detailedMapScript();

/// The OpenLayers that every detailed page carries: the library's licence notice and, minified,
/// only its files that the detailed page uses.
std::span<const TextPiece> detailedMapLibrary();

}  // namespace tramkel
