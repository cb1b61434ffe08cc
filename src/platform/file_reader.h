#pragma once

#include <cstdint>
#include <string>

#include "platform/error.h"

namespace tramkel {

/// The whole content of the file at `path`, opened for reading with read sharing only.
/// Only a regular file is read: a folder, a pipe, a socket or a device is refused before anything
/// is read, and so is a file larger than largestReadableFile(). Throws Error "Datei <full path>
/// kann nicht geöffnet werden. <reason>" (or "gelesen" for a failure while reading).
std::string readWholeFile(const std::string& path);

/// The largest file readWholeFile() takes: a quarter of the machine's physical memory, or of the
/// address space this process may use when that is less. Reading and parsing need about twice
/// the file, so a larger one would take the machine's memory, or run out of it, rather than fail
/// with a clear message.
std::uint64_t largestReadableFile();

/// The failure of reading a file of `size` bytes, larger than largestReadableFile(): "Datei … kann
/// nicht gelesen werden. Sie ist … MB groß; tramkel kann höchstens … MB einlesen".
Error fileTooLargeError(const std::string& path, std::uint64_t size);

}  // namespace tramkel
