#include <gtest/gtest.h>

#include <string>

#include "gpx/gpx_loader.h"
#include "platform/error.h"
#include "platform/system.h"
#include "support/temp_dir.h"

namespace tramkel {
namespace {

struct RewriteCase {
    const char* label;
    std::string input;
    std::string expected;
};

class RootStartTag : public testing::TestWithParam<RewriteCase> {};

TEST_P(RootStartTag, IsRewritten) {
    std::string text = GetParam().input;
    rewriteRootStartTag(text);
    EXPECT_EQ(text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RootStartTag,
    testing::Values(
        RewriteCase{"usual_second_line",
                    "<?xml version=\"1.0\"?>\r\n<gpx xmlns=\"urn:x\" version=\"1.0\">\r\n<wpt/>",
                    "<?xml version=\"1.0\"?>\r\n<gpx" + std::string(28, ' ') + ">\r\n<wpt/>"},
        RewriteCase{"indented_after_blank_lines", "\n \t\n  <gpx a=\"1\">\n",
                    "\n \t\n  <gpx      >\n"},
        RewriteCase{"no_attributes", "<?xml?>\n<gpx>\n<wpt a=\"1\"/>",
                    "<?xml?>\n<gpx>\n<wpt a=\"1\"/>"},
        RewriteCase{"attributes_on_later_lines", "<gpx\n xmlns=\"urn:x\">",
                    "<gpx\n xmlns=\"urn:x\">"},
        RewriteCase{"tag_not_ending_on_its_line", "<gpx version=\"1.0\"\n xmlns=\"urn:x\">",
                    "<gpx version=\"1.0\"\n xmlns=\"urn:x\">"},
        RewriteCase{"rest_of_line_kept", "<gpx a=\"1\"><wpt lat=\"1\"/>",
                    "<gpx      ><wpt lat=\"1\"/>"},
        // The name ends at a tab as at a blank, not at the first blank inside a value.
        RewriteCase{"tab_before_the_first_attribute", "<gpx\tcreator=\"a b\">",
                    "<gpx" + std::string(14, ' ') + ">"},
        RewriteCase{"quoted_greater_than", "<gpx creator=\"a>b\" v=\"1\">",
                    "<gpx" + std::string(20, ' ') + ">"},
        RewriteCase{"self_closing", "<gpx a=\"1\"/>", "<gpx      />"},
        RewriteCase{"comment_over_lines_passed", "<!-- one\ntwo words\n-->\n<gpx a=\"1\">",
                    "<!-- one\ntwo words\n-->\n<gpx      >"},
        RewriteCase{"doctype_passed", "<!DOCTYPE gpx>\r<gpx a=\"1\">",
                    "<!DOCTYPE gpx>\r<gpx      >"},
        RewriteCase{"whole_document_on_one_line",
                    "<?xml version=\"1.0\"?><gpx xmlns=\"urn:x\"><wpt/></gpx>",
                    "<?xml version=\"1.0\"?><gpx xmlns=\"urn:x\"><wpt/></gpx>"},
        RewriteCase{"only_first_start_tag", "<gpx>\n<wpt a=\"1\">", "<gpx>\n<wpt a=\"1\">"},
        RewriteCase{"empty", "", ""}),
    [](const auto& info) { return info.param.label; });

// A NUL byte is no character of XML: the text goes on after it and is refused, never cut short.
TEST(LoadGpxDocument, RefusesANulByteWithItsLine) {
    const std::string text("<gpx>\n<wpt lat='1' lon='2'/>\0\n<wpt lat='3' lon='4'/>\n</gpx>", 59);
    XmlDocumentService document;
    try {
        loadGpxDocument(GpxSource::inMemory("nul.gpx", text), document);
        FAIL() << "parsed";
    } catch (const Error& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "Die Datei nul.gpx ist keine gültige GPX-Datei: Das Steuerzeichen U+0000 ist in "
                  "XML nicht erlaubt in Zeile 2");
    }
}

// The encoding is refused before the text is read; the line is the one of its name.
TEST(LoadGpxDocument, NamesTheLineOfARefusedEncoding) {
    const std::string text = "<?xml version='1.0'\r\n  encoding='x-none'?>\r\n<gpx/>";
    XmlDocumentService document;
    try {
        loadGpxDocument(GpxSource::inMemory("enc.gpx", text), document);
        FAIL() << "parsed";
    } catch (const Error& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "Die Datei enc.gpx ist keine gültige GPX-Datei: Die Zeichenkodierung „x-none“ "
                  "wird nicht unterstützt in Zeile 2");
    }
}

TEST(LoadGpxDocument, FindsWaypointsOfAFileWithDefaultNamespaceAndByteOrderMark) {
    test::TempDir dir;
    const std::string path = dir.file("bom.gpx");
    test::writeBytes(path,
                     "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                     "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\">\r\n"
                     "<wpt lat=\"1\" lon=\"2\"/></gpx>\r\n");
    XmlDocumentService document;
    loadGpxDocument(GpxSource::file(path), document);
    EXPECT_EQ(document.selectNodes(XmlPath("/gpx/wpt")).length(), 1u);
}

TEST(LoadGpxDocument, NamesFileReasonAndLineOfTextThatDoesNotParse) {
    test::TempDir dir;
    const std::string path = dir.file("broken.gpx");
    test::writeBytes(path, "<?xml version=\"1.0\"?>\r\n<gpx a=\"1\">\r\n<wpt>\r\n</gpx>\r\n");
    XmlDocumentService document;
    try {
        loadGpxDocument(GpxSource::file(path), document);
        FAIL() << "parsed";
    } catch (const Error& failure) {
        const std::string text = failure.what();
        EXPECT_NE(text.find(path), std::string::npos) << text;
        EXPECT_NE(text.find("End-Tag passt nicht zum Start-Tag in Zeile 4"), std::string::npos)
            << text;
    }
}

// The parser changes its copy of the text; the line of a failure is counted in the text as read.
TEST(LoadGpxDocument, PlacesAFailureInTextFromMemoryByItsLine) {
    const std::string text = "<gpx\n  a='1'>\r\n<wpt\nlat='1'>\n<name>x</wpt>";
    XmlDocumentService document;
    try {
        loadGpxDocument(GpxSource::inMemory("memory.gpx", text), document);
        FAIL() << "parsed";
    } catch (const Error& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "Die Datei memory.gpx ist keine gültige GPX-Datei: End-Tag passt nicht zum "
                  "Start-Tag in Zeile 5");
    }
}

TEST(LoadGpxDocument, SaysWhenAFileIsCutOff) {
    test::TempDir dir;
    const std::string path = dir.file("cut.gpx");
    test::writeBytes(path, "<gpx>\n<wpt lat=\"1\" lon=\"2\">\n<name>x</name>");
    XmlDocumentService document;
    try {
        loadGpxDocument(GpxSource::file(path), document);
        FAIL() << "parsed";
    } catch (const Error& failure) {
        EXPECT_NE(std::string(failure.what())
                      .find("Das Dokument endet vor dem End-Tag eines Elements in Zeile 3"),
                  std::string::npos)
            << failure.what();
    }
}

TEST(LoadGpxDocument, RejectsAnEmptyFile) {
    test::TempDir dir;
    const std::string path = dir.file("f.gpx");
    test::writeBytes(path, "");
    XmlDocumentService document;
    EXPECT_THROW(loadGpxDocument(GpxSource::file(path), document), Error);
}

TEST(LoadGpxDocument, ReadsUtf16) {
    test::TempDir dir;
    const std::string path = dir.file("f.gpx");
    test::writeBytes(
        path, std::string("\xFF\xFE<\0g\0p\0x\0>\0<\0w\0p\0t\0/\0>\0<\0/\0g\0p\0x\0>\0", 36));
    XmlDocumentService document;
    loadGpxDocument(GpxSource::file(path), document);
    EXPECT_EQ(document.selectNodes(XmlPath("/gpx/wpt")).length(), 1u);
}

TEST(LoadGpxDocument, NamesTheFullPathOfAMissingFile) {
    const std::string path = "/nonexistent/dir/x.gpx";
    XmlDocumentService document;
    try {
        loadGpxDocument(GpxSource::file(path), document);
        FAIL();
    } catch (const Error& failure) {
        const std::string expected =
            "Datei " + absolutePath(path) + " kann nicht geöffnet werden. ";
        EXPECT_EQ(std::string(failure.what()).rfind(expected, 0), 0u) << failure.what();
    }
}

}  // namespace
}  // namespace tramkel
