#pragma once

#include <string>
#include <string_view>

#include "platform/utf8.h"

namespace tramkel {

/// Where output text goes, one line at a time.
class LineSink {
  public:
    virtual ~LineSink() = default;

    /// Appends `utf8Line` followed by its line end.
    virtual void writeLine(std::string_view utf8Line) = 0;

  protected:
    LineSink() = default;
    LineSink(const LineSink&) = default;
    LineSink& operator=(const LineSink&) = default;
};

/// Keeps the lines in memory exactly as an output file would hold them: in well-formed UTF-8,
/// every line ended by CR LF.
class StringLineSink final : public LineSink {
  public:
    void writeLine(std::string_view utf8Line) override {
        appendRepairedUtf8(text_, utf8Line);
        text_ += "\r\n";
    }

    const std::string& text() const { return text_; }
    void clear() { text_.clear(); }

  private:
    std::string text_;
};

}  // namespace tramkel
