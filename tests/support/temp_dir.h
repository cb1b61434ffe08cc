#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tramkel::test {

/// A fresh directory below the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /// The path of `name` (UTF-8) inside the directory, as a UTF-8 string.
    std::string file(std::string_view name) const;

  private:
    std::filesystem::path path_;
};

/// The bytes of a file; fails the test when it cannot be read.
std::string readBytes(const std::filesystem::path& path);
/// The names of the files and folders in `folder` (UTF-8), sorted.
std::vector<std::string> filesIn(const std::filesystem::path& folder);
/// Writes `bytes` to a file, replacing it.
void writeBytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tramkel::test
