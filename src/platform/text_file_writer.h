#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/line_sink.h"

namespace tramkel {

/// One output text file, written line by line in UTF-8 on every system (the page that reads the
/// POI file is served without a character set by most web spaces, and browsers then take UTF-8),
/// every line (the last one included) ended by CR LF.
///
/// The lines go to a temporary file beside the final one; the final name keeps its earlier file
/// until replace() moves the finished one over it in one step. So a run that fails, or is
/// killed, never leaves a cut-off file under the user's name: the earlier file stays as it was
/// and the temporary one goes away (where the file system allows, it never has a name at all
/// before replace()). A name that stands for a symbolic link replaces the file the link points
/// to. Other programs may read the file while it is written.
///
/// Every failure throws Error naming the path as given; the destructor never throws and removes
/// a temporary file that was not put in place.
class TextFileWriter final : public LineSink {
  public:
    /// Prepares the file for `path`. Refuses at once, before anything is written, a name that
    /// stands for a folder, a pipe, a socket or a device, or a file this process may not write.
    explicit TextFileWriter(std::string path);
    ~TextFileWriter() override;

    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    /// Appends `utf8Line`, each broken sequence replaced (appendRepairedUtf8), followed by CR LF.
    void writeLine(std::string_view utf8Line) override;

    /// Writes out what is buffered and waits until the disk holds it; no more lines after this.
    /// The final name still holds the earlier file.
    void finish();

    /// Moves the finished file over the final name (finishing it first if need be) and waits
    /// until the folder holds the change. The writer is done afterwards.
    void replace();

    /// finish() and replace(): the file is complete and in place.
    void close() { replace(); }

    const std::string& path() const { return path_; }

  private:
    /// Lines are gathered up to about this many bytes before they are written out.
    static constexpr std::size_t kBufferSize = 64 * 1024;

    void flush();
    void discard() noexcept;
    /// Throws Error "Datei <path> kann nicht <participle> werden. <system reason>".
    [[noreturn]] void fail(const char* participle, int error) const;
    [[noreturn]] void fail(const char* participle, const std::string& reason) const;

    std::string path_;    ///< as the caller named it, for messages
    std::string target_;  ///< the file that is replaced: path_, or where its link points
    std::string buffer_;
    bool finished_ = false;
#ifdef _WIN32
    std::wstring temporary_;  ///< full path of the temporary file, long-path form
    void* handle_ = nullptr;
#else
    std::string temporaryName_;  ///< in the target's folder; empty while the file has no name
    int folder_ = -1;
    int fd_ = -1;
#endif
};

}  // namespace tramkel
