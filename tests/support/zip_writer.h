#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tramkel::test {

/// A file to put into a zip the tests make.
struct ZipMember {
    std::string name;     ///< as it goes into the archive: UTF-8, or CP437 bytes with `cp437`
    std::string bytes;    ///< its content
    bool stored = false;  ///< kept as it is rather than deflated
    bool cp437 = false;   ///< the name is written without the archive's UTF-8 flag
};

/// Writes a zip archive of `members`, in their order, to `path` (replacing it) with libzip.
void writeZip(const std::filesystem::path& path, const std::vector<ZipMember>& members);

}  // namespace tramkel::test
