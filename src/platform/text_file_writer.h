#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/line_sink.h"

namespace tramkel {

/// One output text file: created or truncated without asking, written line by line in the system
/// code page, every line (the last one included) ended by CR LF. Other programs may read the file
/// while it is open. Every failure throws Error naming the path; an unclosed file is closed by the
/// destructor, which never throws.
class TextFileWriter final : public LineSink {
  public:
    /// Creates or truncates the file at `path`.
    explicit TextFileWriter(std::string path);
    ~TextFileWriter() override;

    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    /// Appends `utf8Line`, converted to the system code page, followed by CR LF.
    void writeLine(std::string_view utf8Line) override;

    /// Writes out what is buffered and closes the file; the writer is unusable afterwards.
    void close();

    const std::string& path() const { return path_; }

  private:
    /// Lines are gathered up to about this many bytes before they are written out.
    static constexpr std::size_t kBufferSize = 64 * 1024;

    void flush();
    /// Throws Error "Datei <path> kann nicht <participle> werden. <system reason>".
    [[noreturn]] void fail(const char* participle, int error) const;

    std::string path_;
    std::string buffer_;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

}  // namespace tramkel
