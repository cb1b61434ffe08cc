#include <gtest/gtest.h>

#include <string>

#include "platform/line_sink.h"
#include "platform/text_file_writer.h"
#include "support/temp_dir.h"

namespace tramkel {
namespace {

// The fuzzer and other in-memory users read what StringLineSink holds as if it were the file.
TEST(StringLineSink, HoldsTheBytesAFileWriterWrites) {
    test::TempDir dir;
    const std::string path = dir.file("out.txt");
    StringLineSink memory;
    TextFileWriter file(path);
    for (LineSink* sink : {static_cast<LineSink*>(&memory), static_cast<LineSink*>(&file)}) {
        sink->writeLine("first\tfield");
        sink->writeLine("");
        sink->writeLine("gr\xC3\xBC\xC3\x9F ");
    }
    file.close();
    // UTF-8 on every system, whatever the code page.
    EXPECT_EQ(memory.text(), "first\tfield\r\n\r\ngr\xC3\xBC\xC3\x9F \r\n");
    EXPECT_EQ(memory.text(), test::readBytes(path));
}

}  // namespace
}  // namespace tramkel
