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
#ifdef _WIN32
    const std::string umlauts = "gr\xFC\xDF ";  // the ANSI code page the tests run under, 1252
#else
    const std::string umlauts = "gr\xC3\xBC\xC3\x9F ";
#endif
    EXPECT_EQ(memory.text(), "first\tfield\r\n\r\n" + umlauts + "\r\n");
    EXPECT_EQ(memory.text(), test::readBytes(path));
}

}  // namespace
}  // namespace tramkel
