#include "platform/text_file_writer.h"

#include "platform/utf8.h"

namespace tramkel {

// Opening, writing out and closing differ by platform; gathering the lines does not.
void TextFileWriter::writeLine(std::string_view utf8Line) {
    appendRepairedUtf8(buffer_, utf8Line);
    buffer_ += "\r\n";
    if (buffer_.size() >= kBufferSize) {
        flush();
    }
}

}  // namespace tramkel
