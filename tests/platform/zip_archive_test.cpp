#include "platform/zip_archive.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/error.h"
#include "platform/system.h"
#include "support/temp_dir.h"
#include "support/zip_writer.h"

namespace tramkel {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;
using test::writeZip;
using test::ZipMember;

std::vector<std::string> namesOf(const ZipArchive& archive) {
    std::vector<std::string> names;
    for (const ZipEntry& entry : archive.entries()) {
        names.push_back(entry.name);
    }
    return names;
}

/// The failure's text of `read`, or "" when it succeeds.
template <class Read>
std::string failureOf(Read read) {
    try {
        read();
    } catch (const Error& failure) {
        return failure.what();
    }
    return "";
}

/// `bytes` with every place where the archive declares the size of its entry `size` (the local
/// header and the directory: offsets 22 and 24 after their signatures) changed to `declared`.
std::string withDeclaredSize(std::string bytes, std::uint32_t declared) {
    const auto patch = [&](std::string_view signature, std::size_t offset) {
        for (std::size_t at = bytes.find(signature); at != std::string::npos;
             at = bytes.find(signature, at + 1)) {
            for (int i = 0; i < 4; ++i) {
                bytes[at + offset + static_cast<std::size_t>(i)] =
                    static_cast<char>((declared >> (8 * i)) & 0xFF);
            }
        }
    };
    patch(std::string_view("PK\x03\x04", 4), 22);
    patch(std::string_view("PK\x01\x02", 4), 24);
    return bytes;
}

TEST(ZipArchive, ListsItsFilesWithTheirNamesInUtf8AndReadsThemWhole) {
    TempDir dir;
    const std::string big(300 * 1000, 'x');  // more than one piece of the reading
    writeZip(dir.path() / "pq.zip",
             {{"123_Köln.gpx", "<gpx/>"},
              {"Ordner/", ""},
              // CP437 as DOS and older Windows write names: 0x81 is "ü", 0xE1 "ß".
              {"Gr\x81\xE1"
               "e.gpx",
               big, true, true},
              {"Ordner/inner.zip", "PK"}});
    const ZipArchive archive(dir.file("pq.zip"));
    EXPECT_EQ(archive.name(), absolutePath(dir.file("pq.zip")));
    EXPECT_EQ(namesOf(archive),
              (std::vector<std::string>{"123_Köln.gpx", "Grüße.gpx", "Ordner/inner.zip"}));
    EXPECT_EQ(archive.read(archive.entries()[0], 1000), "<gpx/>");
    EXPECT_EQ(archive.read(archive.entries()[1], big.size()), big);
    EXPECT_EQ(archive.readPrefix(archive.entries()[1], 70000), big.substr(0, 70000));
}

TEST(ZipArchive, ReadsAZip64Archive) {
    const ZipArchive archive(TRAMKEL_TEST_ZIPS "/zip64.zip");
    ASSERT_EQ(namesOf(archive), std::vector<std::string>{"GC1ZIP.gpx"});
    EXPECT_NE(archive.read(archive.entries()[0], 1000).find("<name>GC1ZIP</name>"),
              std::string::npos);
}

TEST(ZipArchive, RefusesWhatItCannotReadWithTheFileAndTheEntryNamed) {
    TempDir dir;
    const std::string gpx = "<gpx><wpt lat=\"1\" lon=\"2\"><name>GC1</name></wpt></gpx>";
    writeZip(dir.path() / "good.zip", {{"a\tb.gpx", gpx, true}});
    const std::string good = readBytes(dir.path() / "good.zip");
    const std::string entryName = "Der Eintrag „a\\tb.gpx“ der Datei ";

    std::string damaged = good;
    damaged[damaged.find("GC1")] = 'X';  // the stored bytes no longer match their CRC
    writeBytes(dir.path() / "crc.zip", damaged);
    writeBytes(dir.path() / "cut.zip", good.substr(0, good.size() / 2));
    writeBytes(dir.path() / "none.zip", gpx);

    const struct {
        std::string file;
        std::string expected;
    } cases[] = {
        {dir.file("none.zip"), "Die Datei " + dir.file("none.zip") +
                                   " kann nicht entpackt werden. Das ist kein ZIP-Archiv"},
        {dir.file("cut.zip"),
         "Die Datei " + dir.file("cut.zip") +
             " kann nicht entpackt werden. Das ZIP-Archiv ist unvollständig oder beschädigt"},
        {dir.file("crc.zip"),
         entryName + dir.file("crc.zip") +
             " kann nicht entpackt werden. Die Prüfsumme (CRC) stimmt nicht: die Daten sind "
             "beschädigt"},
        {TRAMKEL_TEST_ZIPS "/encrypted.zip",
         "Der Eintrag „GC1ZIP.gpx“ der Datei " + absolutePath(TRAMKEL_TEST_ZIPS "/encrypted.zip") +
             " kann nicht entpackt werden. Er ist verschlüsselt; tramkel liest nur "
             "unverschlüsselte Einträge"},
        {dir.file("missing.zip"), "Datei " + dir.file("missing.zip") + " kann nicht geöffnet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string message = failureOf([&] {
            const ZipArchive archive(c.file);
            for (const ZipEntry& entry : archive.entries()) {
                archive.read(entry, 1000);
            }
        });
        EXPECT_TRUE(message.starts_with(c.expected)) << message;
    }
}

// A small archive may stand for more bytes than the machine has: the reading counts what it
// inflates, whatever the archive declares, and stops at the limit.
TEST(ZipArchive, StopsInflatingAtTheLimitWhateverSizeTheArchiveDeclares) {
    TempDir dir;
    const std::string zeros(3 * 1000 * 1000, '\0');
    writeZip(dir.path() / "bomb.zip", {{"bomb.gpx", zeros}});
    const std::string bomb = readBytes(dir.path() / "bomb.zip");
    ASSERT_LT(bomb.size(), 20000u);
    writeBytes(dir.path() / "lying.zip", withDeclaredSize(bomb, 1000));
    const std::string tooLarge =
        " kann nicht entpackt werden. Entpackt ist er größer als die 1 MB, die tramkel höchstens "
        "einlesen kann";

    for (const char* name : {"bomb.zip", "lying.zip"}) {
        SCOPED_TRACE(name);
        const ZipArchive archive(dir.file(name));
        const std::string message =
            failureOf([&] { archive.read(archive.entries().at(0), 1000 * 1000); });
        EXPECT_EQ(message, "Der Eintrag „bomb.gpx“ der Datei " + dir.file(name) + tooLarge);
    }
    // Within the limit it is read whole.
    const ZipArchive archive(dir.file("bomb.zip"));
    EXPECT_EQ(archive.read(archive.entries().at(0), zeros.size()).size(), zeros.size());
}

}  // namespace
}  // namespace tramkel
