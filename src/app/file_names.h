#pragma once

#include <algorithm>
#include <string_view>

#include "platform/system.h"

namespace tramkel {

/// Whether a file name the user gave names nothing: it is empty, or made of blanks (or other
/// characters of code 32 or less) only, which no one means as the name of a file.
inline bool namesNothing(std::string_view name) {
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

/// Whether a file name the user gave holds a directory separator ("/" on every system).
inline bool hasFolderPart(std::string_view name) {
    return name.find('/') != std::string_view::npos ||
           name.find(kDirectorySeparator) != std::string_view::npos;
}

}  // namespace tramkel
