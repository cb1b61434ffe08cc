#include "support/zip_writer.h"

#include <zip.h>

#include <gtest/gtest.h>

namespace tramkel::test {

void writeZip(const std::filesystem::path& path, const std::vector<ZipMember>& members) {
    std::filesystem::remove(path);
    int error = 0;
    zip_t* archive = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    ASSERT_NE(archive, nullptr) << "libzip error " << error;
    for (const ZipMember& member : members) {
        zip_source_t* source =
            zip_source_buffer(archive, member.bytes.data(), member.bytes.size(), 0);
        ASSERT_NE(source, nullptr);
        const zip_int64_t index = zip_file_add(archive, member.name.c_str(), source,
                                               member.cp437 ? ZIP_FL_ENC_CP437 : ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << zip_strerror(archive);
        ASSERT_EQ(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                           member.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0),
                  0);
    }
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

}  // namespace tramkel::test
