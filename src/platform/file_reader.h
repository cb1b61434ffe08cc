#pragma once

#include <string>

namespace tramkel {

/// The whole content of the file at `path`, opened for reading with read sharing only.
/// Throws Error "Datei <full path> kann nicht geöffnet werden. <system reason>".
std::string readWholeFile(const std::string& path);

}  // namespace tramkel
