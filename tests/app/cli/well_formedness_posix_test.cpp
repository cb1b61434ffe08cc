// tramkel-export over texts at the edges of well-formed XML 1.0. Each verdict is checked against
// libxml2 as well, so that every row of these tables says what a conforming parser says.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gpx/gpx_loader.h"
#include "support/conforming_xml.h"
#include "support/temp_dir.h"

extern char** environ;

namespace tramkel {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// Takes up exactly two lines, the XML declaration and the root start tag; the line numbers
// expected in the tables depend on that.
constexpr std::string_view kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx xmlns=\"http://www.topografix.com/GPX/1/0\">\n";

/// A file of one line between kHead and the end tag of the root.
std::string withWaypoint(std::string_view line) {
    return std::string(kHead) + std::string(line) + "\n</gpx>\n";
}

/// A file whose root start tag, on the second line, is `rootTag`.
std::string withRoot(std::string_view rootTag) {
    return "<?xml version=\"1.0\"?>\n" + std::string(rootTag) +
           "\n<wpt lat=\"1\" lon=\"2\"><name>R</name></wpt>\n</gpx>\n";
}

// Which byte of a 16-bit unit comes first in the file.
enum class ByteOrder { Little, Big };

/// `text` as UTF-16 bytes in `order`, after a byte-order mark.
std::string utf16(std::u16string_view text, ByteOrder order) {
    std::string bytes;
    // Works on code units, not characters: U+1F5FA is the pair D83D DDFA, and each half has its
    // own two bytes ordered while the halves keep their sequence. The mark in front goes through
    // the same loop, so it comes out as FF FE for Little and FE FF for Big.
    for (const char16_t unit : u"\uFEFF" + std::u16string(text)) {
        const auto low = static_cast<char>(unit & 0xFF);
        const auto high = static_cast<char>(unit >> 8);
        // For U+00F6, low is F6 and high is 00: Little appends F6 00, Big appends 00 F6.
        bytes += order == ByteOrder::Little ? low : high;
        bytes += order == ByteOrder::Little ? high : low;
    }
    return bytes;
}

// What one run left behind, gathered by exportFile after the program has ended, so that the tests
// need not look into the folder themselves.
struct Outcome {
    // The exit status, or -1 if the program could not be started or was ended by a signal. A real
    // exit status lies between 0 and 255, so -1 cannot be mistaken for one.
    int exitCode;
    // All that the program wrote to its error output, byte for byte.
    std::string errors;
    bool pageWritten;
    // The content of gpx.txt; empty both when the file is missing and when it holds nothing.
    std::string poi;
};

/// Runs tramkel-export over `gpx` in a fresh folder.
Outcome exportFile(const std::string& gpx, TempDir& dir) {
    // Written as bytes through a std::string, so NULs, byte-order marks and broken UTF-8 reach the
    // program as the case spells them.
    writeBytes(dir.file("in.gpx"), gpx);
    // The first entry serves both as the path to start and as the program's argv[0]. No page name
    // is given, which is why gpx.html and gpx.txt are looked for below.
    std::vector<std::string> arguments = {TRAMKEL_EXPORT_PROGRAM, "--dir", dir.path().string(),
                                          dir.file("in.gpx")};
    // Holds pointers into the strings of `arguments`, which must therefore stay unchanged until
    // the program has been started.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string errorsPath = dir.file("errors.txt");
    // A file rather than a pipe takes the errors: the program cannot block on a full pipe, and the
    // parent can simply wait for its end and read the file afterwards.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Keeps the program's normal messages out of the test log. The mode 0 has no effect, as the
    // file is opened without O_CREAT.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number instead of setting errno. With no child there is
    // nothing to wait for, and the -1 returned makes the caller's check of the exit code fail as
    // well.
    if (started != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return {-1, {}, false, {}};
    }
    // The wait has to come before the checks that follow: until the program has ended, its page,
    // POI file and error text may be missing or incomplete.
    int status = 0;
    ::waitpid(pid, &status, 0);
    const bool pageWritten = fs::exists(dir.file("gpx.html"));
    // WEXITSTATUS means something only if WIFEXITED holds, so a crash is turned into -1 here. The
    // POI file is read only if it exists, as a refused file is an expected outcome.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readBytes(errorsPath), pageWritten,
            fs::exists(dir.file("gpx.txt")) ? readBytes(dir.file("gpx.txt")) : std::string()};
}

/// libxml2's verdict on the text as tramkel hands it to its parser.
test::ConformingVerdict conformingVerdict(std::string gpx) {
    // Works on this function's own copy, so the case's text stays as written. Judging the prepared
    // text sets the same input before both parsers; the encoding cases judge the raw bytes
    // instead.
    prepareGpxText(gpx);
    return test::judgeWithLibxml2(gpx);
}

// One text that the program must refuse, with the message it must give. Whether libxml2 refuses it
// too is not stored here but follows from the suite the case is listed in.
struct RefusedCase {
    // Becomes the last part of the test's name through the lambda at the end of each table, so it
    // must be unique within its table and hold only letters, digits and underscores.
    const char* label;
    // A std::string because some texts hold a NUL. Such texts need an explicit length when built
    // from a literal, since the conversion from const char* stops at the first NUL.
    std::string gpx;
    // The middle part of the message only; expectRefusal puts the file's path before it and the
    // line after it.
    std::string reason;
    // Counted from 1, the first line of the file.
    int line;
};

/// Runs the case: the run ends with exit code 1 and the reason and line, and writes no page.
void expectRefusal(const RefusedCase& c) {
    // Each case gets a new folder, so a page found afterwards can only come from this run.
    TempDir dir;
    const Outcome outcome = exportFile(c.gpx, dir);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.errors, "Die Datei " + dir.file("in.gpx") + " ist keine gültige GPX-Datei: " +
                                  c.reason + " in Zeile " + std::to_string(c.line) + ".\n");
    EXPECT_FALSE(outcome.pageWritten);
}

// Texts that both parsers must refuse. The class adds nothing to its base; it exists so that these
// cases have a suite, and with it a test body, separate from those of Unsupported, which share the
// parameter type.
class NotWellFormed : public testing::TestWithParam<RefusedCase> {};

TEST_P(NotWellFormed, EndsTheRunWithReasonAndLineAndWritesNoPage) {
    // The program is checked first, on the file as it is; the verdict of libxml2 then confirms
    // that the row itself is right, so a mistake in the table shows up as "libxml2 reads it".
    expectRefusal(GetParam());
    EXPECT_FALSE(conformingVerdict(GetParam().gpx).wellFormed) << "libxml2 reads it";
}

// libxml2 takes a NUL after the root element for the end of its input and reads the file; XML
// allows no NUL anywhere.
TEST(NotWellFormedFile, EndsTheRunAtANulAfterTheRoot) {
    expectRefusal(RefusedCase{"nul_after_the_root",
                              withWaypoint("") + std::string("\0<!-- more -->\n", 15),
                              "Das Steuerzeichen U+0000 ist in XML nicht erlaubt", 5});
}

// Well-formed texts that tramkel refuses rather than read them other than they are meant:
// entities it does not expand, and attribute values the document type would fill in.
class Unsupported : public testing::TestWithParam<RefusedCase> {};

// Expects the same refusal as NotWellFormed but the opposite verdict from libxml2. A row whose
// text is in fact malformed fails here and belongs in the other table.
TEST_P(Unsupported, EndsTheRunWithReasonAndLineAndWritesNoPage) {
    expectRefusal(GetParam());
    const test::ConformingVerdict verdict = conformingVerdict(GetParam().gpx);
    EXPECT_TRUE(verdict.wellFormed) << verdict.message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotWellFormed,
    testing::Values(
        RefusedCase{"reference_to_nul",
                    withWaypoint("<wpt lat=\"1\" lon=\"2\"><name>a&#0;b</name></wpt>"),
                    "Zeichenverweis auf ein in XML nicht erlaubtes Zeichen", 3},
        RefusedCase{"reference_to_a_control",
                    withWaypoint("<wpt lat=\"1\" lon=\"2\" sym=\"&#x1F;\"/>"),
                    "Zeichenverweis auf ein in XML nicht erlaubtes Zeichen", 3},
        RefusedCase{"reference_to_fffe",
                    withWaypoint("<wpt lat=\"1\" lon=\"2\"><name>&#xFFFE;</name></wpt>"),
                    "Zeichenverweis auf ein in XML nicht erlaubtes Zeichen", 3},
        RefusedCase{"reference_to_a_surrogate",
                    withWaypoint("<wpt lat=\"1\" lon=\"2\"><name>&#xD800;</name></wpt>"),
                    "Zeichenverweis auf ein in XML nicht erlaubtes Zeichen", 3},
        RefusedCase{
            "reference_beyond_unicode",
            withWaypoint("<wpt lat=\"1\" lon=\"2\"><name>&#99999999999999999999;</name></wpt>"),
            "Zeichenverweis auf ein in XML nicht erlaubtes Zeichen", 3},
        RefusedCase{"reference_without_digits",
                    withWaypoint("<wpt lat=\"1\" lon=\"2\"><name>&#x;</name></wpt>"),
                    "Fehlerhafter Zeichenverweis", 3},
        RefusedCase{"undefined_entity",
                    withWaypoint("<wpt lat=\"1\" lon=\"2\"><name>a&foo;b</name></wpt>"),
                    "Die Entität „foo“ ist nicht deklariert", 3},
        RefusedCase{"undefined_entity_in_attribute",
                    withWaypoint("<wpt lat=\"1\" lon=\"2\" sym=\"&nbsp;\"/>"),
                    "Die Entität „nbsp“ ist nicht deklariert", 3},
        RefusedCase{"bare_ampersand",
                    withWaypoint("<wpt lat=\"1\" lon=\"2\"><name>a&b</name></wpt>"),
                    "„&“ ohne Entitätsverweis (als Text „&amp;“)", 3},
        RefusedCase{"ampersand_without_semicolon",
                    withWaypoint("<wpt lat=\"1\" lon=\"2\"><name>&amp b</name></wpt>"),
                    "„&“ ohne Entitätsverweis (als Text „&amp;“)", 3},
        RefusedCase{"duplicate_attribute", withWaypoint("<wpt lat=\"1\" lat=\"3\" lon=\"2\"/>"),
                    "Attribut „lat“ kommt mehrfach vor", 3},
        RefusedCase{
            "duplicate_among_many_attributes",
            withWaypoint("<wpt lat=\"1\" lon=\"2\" a=\"\" b=\"\" c=\"\" d=\"\" e=\"\" f=\"\" "
                         "g=\"\" h=\"\" i=\"\" j=\"\" k=\"\" l=\"\" m=\"\" n=\"\" o=\"\" p=\"\"\n"
                         "q=\"\" c=\"\" r=\"\" b=\"\"/>"),
            "Attribut „c“ kommt mehrfach vor", 4},
        RefusedCase{"end_tag_differing_only_in_a_broken_byte",
                    withWaypoint("<wpt lat=\"1\" lon=\"2\"><\xA1x>a</\x9Cx></wpt>"),
                    "End-Tag passt nicht zum Start-Tag", 3},
        RefusedCase{"less_than_in_attribute",
                    withWaypoint("<wpt lat=\"1\" lon=\"2\" sym=\"a<b\"/>"),
                    "„<“ in einem Attributwert", 3},
        RefusedCase{"control_character_in_text",
                    withWaypoint("<wpt lat=\"1\" lon=\"2\"><name>a\x01z</name></wpt>"),
                    "Das Steuerzeichen U+0001 ist in XML nicht erlaubt", 3},
        RefusedCase{"control_character_in_attribute",
                    withWaypoint("<wpt lat=\"1\x1F\" lon=\"2\"/>"),
                    "Das Steuerzeichen U+001F ist in XML nicht erlaubt", 3},
        RefusedCase{"control_character_in_comment", withWaypoint("<!-- \x0C -->"),
                    "Das Steuerzeichen U+000C ist in XML nicht erlaubt", 3},
        RefusedCase{"ffff_in_text",
                    withWaypoint("<wpt lat=\"1\" lon=\"2\"><name>\xEF\xBF\xBF</name></wpt>"),
                    "Das Zeichen U+FFFF ist in XML nicht erlaubt", 3},
        RefusedCase{"cdata_end_in_text",
                    withWaypoint("<wpt lat=\"1\" lon=\"2\"><name>a]]>b</name></wpt>"),
                    "„]]>“ im Text", 3},
        RefusedCase{"blank_before_the_declaration", " " + withWaypoint(""),
                    "XML-Deklaration nicht am Anfang des Dokuments", 1},
        RefusedCase{"second_declaration", withWaypoint("<?xml version=\"1.0\"?>"),
                    "XML-Deklaration nicht am Anfang des Dokuments", 3},
        RefusedCase{"declaration_without_version", "<?xml encoding=\"UTF-8\"?>\n<gpx/>\n",
                    "XML-Deklaration ohne Version", 1},
        RefusedCase{"declaration_of_version_2", "<?xml version=\"2.0\"?>\n<gpx/>\n",
                    "Fehlerhafte XML-Deklaration", 1},
        // EncName is a letter, then letters, digits, ".", "_" and "-": iconv would take
        // "ISO-8859-1//TRANSLIT" and read the file differently from what it says.
        RefusedCase{"encoding_name_with_a_converter_suffix",
                    "<?xml version=\"1.0\" encoding=\"ISO-8859-1//TRANSLIT\"?>\n<gpx/>\n",
                    "Fehlerhafte XML-Deklaration", 1},
        RefusedCase{"encoding_name_with_a_blank",
                    "<?xml version=\"1.0\" encoding=\"UTF 8\"?>\n<gpx/>\n",
                    "Fehlerhafte XML-Deklaration", 1},
        RefusedCase{"encoding_name_beginning_with_a_digit",
                    "<?xml version=\"1.0\" encoding=\"8859-1\"?>\n<gpx/>\n",
                    "Fehlerhafte XML-Deklaration", 1},
        RefusedCase{"declaration_out_of_order",
                    "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?>\n<gpx/>\n",
                    "Fehlerhafte XML-Deklaration", 1},
        RefusedCase{"text_before_the_root", "<?xml version=\"1.0\"?>\nx<gpx/>\n",
                    "Text vor dem Wurzelelement", 2},
        RefusedCase{"text_after_the_root", withWaypoint("") + "junk\n",
                    "Text nach dem Wurzelelement", 5},
        RefusedCase{"second_root_element", withWaypoint("") + "<gpx/>\n", "Zweites Wurzelelement",
                    5},
        RefusedCase{"cdata_before_the_root", "<![CDATA[x]]><gpx/>\n",
                    "CDATA-Abschnitt außerhalb des Wurzelelements", 1},
        RefusedCase{"undeclared_parameter_entity", "<!DOCTYPE gpx [\n%p;]>\n<gpx/>\n",
                    "Die Parameter-Entität „p“ ist nicht deklariert", 2},
        RefusedCase{"two_document_types", "<!DOCTYPE gpx>\n<!DOCTYPE gpx>\n<gpx/>\n",
                    "Zweite Dokumenttypdeklaration", 2},
        RefusedCase{"document_type_inside_the_root", withWaypoint("<!DOCTYPE gpx>"),
                    "Dokumenttypdeklaration nach dem Beginn des Wurzelelements", 3},
        RefusedCase{"malformed_element_declaration",
                    "<!DOCTYPE gpx [\n<!ELEMENT gpx ANY junk>]>\n<gpx/>\n",
                    "Fehlerhafte Dokumenttypdeklaration", 2},
        RefusedCase{"mixed_separators_in_a_content_model",
                    "<!DOCTYPE gpx [<!ELEMENT gpx (a,b|c)>]>\n<gpx/>\n",
                    "Fehlerhafte Dokumenttypdeklaration", 1},
        RefusedCase{"double_hyphen_in_comment", withWaypoint("<!-- a -- b -->"),
                    "„--“ in einem Kommentar", 3},
        RefusedCase{"comment_ending_in_three_hyphens", withWaypoint("<!-- a --->"),
                    "„--“ in einem Kommentar", 3},
        RefusedCase{"unclosed_comment", withWaypoint("<!-- a"), "Fehlerhafter Kommentar", 3},
        RefusedCase{"processing_instruction_named_xml", withWaypoint("<?XmL x?>"),
                    "XML-Deklaration nicht am Anfang des Dokuments", 3},
        RefusedCase{"name_starting_with_a_digit", withWaypoint("<1wpt/>"), "Fehlerhaftes Start-Tag",
                    3},
        RefusedCase{"name_with_a_multiplication_sign", withWaypoint("<wpt\xC3\x97/>"),
                    "Fehlerhaftes Start-Tag", 3},
        RefusedCase{"attribute_without_blank_before", withWaypoint("<wpt lat=\"1\"lon=\"2\"/>"),
                    "Fehlerhaftes Start-Tag", 3},
        RefusedCase{"end_tag_with_an_attribute",
                    withWaypoint("<wpt lat=\"1\" lon=\"2\"></wpt a=\"1\">"), "Fehlerhaftes End-Tag",
                    3},
        RefusedCase{"end_tag_with_a_control_character",
                    withWaypoint("<wpt lat=\"1\" lon=\"2\"></wpt\x01>"),
                    "Das Steuerzeichen U+0001 ist in XML nicht erlaubt", 3},
        RefusedCase{"end_tag_with_a_nul", withWaypoint(std::string("<wpt></wpt\0>", 12)),
                    "Das Steuerzeichen U+0000 ist in XML nicht erlaubt", 3},
        // The root start tag is checked as the file holds it.
        RefusedCase{"root_attribute_without_value", withRoot("<gpx a1>"), "Fehlerhaftes Attribut",
                    2},
        RefusedCase{"root_attribute_value_without_quotes", withRoot("<gpx version=1.1>"),
                    "Fehlerhaftes Attribut", 2},
        RefusedCase{"root_less_than_in_attribute", withRoot("<gpx creator=\"a<b\">"),
                    "„<“ in einem Attributwert", 2},
        RefusedCase{"root_bare_ampersand", withRoot("<gpx creator=\"a & b\">"),
                    "„&“ ohne Entitätsverweis (als Text „&amp;“)", 2},
        RefusedCase{"root_duplicate_attribute", withRoot("<gpx version=\"1.0\" version=\"1.1\">"),
                    "Attribut „version“ kommt mehrfach vor", 2},
        RefusedCase{"root_broken_character_reference", withRoot("<gpx creator=\"&#xG;\">"),
                    "Fehlerhafter Zeichenverweis", 2},
        RefusedCase{"root_undefined_entity", withRoot("<gpx creator=\"&nbsp;\">"),
                    "Die Entität „nbsp“ ist nicht deklariert", 2},
        RefusedCase{"root_control_character", withRoot("<gpx creator=\"\x01\">"),
                    "Das Steuerzeichen U+0001 ist in XML nicht erlaubt", 2},
        // A NUL ends nothing: it is refused wherever it stands.
        RefusedCase{"nul_between_waypoints",
                    withWaypoint(std::string("<wpt lat=\"1\" lon=\"2\"/>\0<wpt lat=\"3\" "
                                             "lon=\"4\"/>",
                                             45)),
                    "Das Steuerzeichen U+0000 ist in XML nicht erlaubt", 3},
        // An attribute-list declaration that is broken says so, whatever default it gives.
        RefusedCase{"attribute_list_with_unknown_default_keyword",
                    "<!DOCTYPE gpx [<!ATTLIST gpx a CDATA #DEFAULT \"x\">]>\n<gpx/>\n",
                    "Fehlerhafte Attributlistendeklaration", 1},
        RefusedCase{"attribute_list_fixed_without_blank",
                    "<!DOCTYPE gpx [<!ATTLIST gpx a CDATA #FIXED\"x\">]>\n<gpx/>\n",
                    "Fehlerhafte Attributlistendeklaration", 1},
        RefusedCase{"attribute_list_default_with_less_than",
                    "<!DOCTYPE gpx [<!ATTLIST gpx a CDATA \"x<y\">]>\n<gpx/>\n",
                    "„<“ in einem Attributwert", 1},
        RefusedCase{"attribute_list_default_not_closed",
                    "<!DOCTYPE gpx [<!ATTLIST gpx a CDATA \"x>]>\n<gpx/>\n",
                    "„<“ in einem Attributwert", 2},
        RefusedCase{"attribute_list_default_without_blank_after",
                    "<!DOCTYPE gpx [<!ATTLIST gpx a CDATA \"x\"b CDATA #IMPLIED>]>\n<gpx/>\n",
                    "Fehlerhafte Attributlistendeklaration", 1},
        RefusedCase{"attribute_list_without_type",
                    "<!DOCTYPE gpx [<!ATTLIST gpx a #IMPLIED>]>\n<gpx/>\n",
                    "Fehlerhafte Attributlistendeklaration", 1},
        RefusedCase{"attribute_list_default_with_undefined_entity",
                    "<!DOCTYPE gpx [<!ATTLIST gpx a CDATA \"&e;\">]>\n<gpx/>\n",
                    "Die Entität „e“ ist nicht deklariert", 1}),
    [](const auto& info) { return info.param.label; });

INSTANTIATE_TEST_SUITE_P(
    Cases, Unsupported,
    testing::Values(
        RefusedCase{
            "entity_declaration",
            "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [<!ENTITY e \"Ent\">]>\n<gpx><wpt lat=\"1\" "
            "lon=\"2\"><name>&e;</name></wpt></gpx>\n",
            "Entitätsdeklarationen werden nicht unterstützt", 2},
        RefusedCase{"parameter_entity_of_an_external_document_type",
                    "<!DOCTYPE gpx SYSTEM \"gpx.dtd\" [\n%p;]>\n<gpx/>\n",
                    "Die Parameter-Entität „p“ ist nur in einer externen DTD deklariert", 2},
        RefusedCase{"attribute_default",
                    "<!DOCTYPE gpx [<!ATTLIST wpt lat CDATA \"5\">]>\n<gpx/>\n",
                    "Standardwerte für Attribute werden nicht unterstützt", 1},
        RefusedCase{"fixed_attribute_default",
                    "<!DOCTYPE gpx [\n<!ATTLIST wpt lat CDATA #IMPLIED\n sym CDATA #FIXED 'a'>]>\n"
                    "<gpx/>\n",
                    "Standardwerte für Attribute werden nicht unterstützt", 3},
        RefusedCase{"entity_of_an_external_document_type",
                    "<!DOCTYPE gpx SYSTEM \"gpx.dtd\">\n<gpx><wpt lat=\"1\" "
                    "lon=\"2\"><name>&e;</name></wpt></gpx>\n",
                    "Die Entität „e“ ist nur in einer externen DTD deklariert", 2}),
    [](const auto& info) { return info.param.label; });

// Wraps a refusal together with what to expect of libxml2, since for encodings the two parsers
// need not agree.
struct EncodingCase {
    RefusedCase refused;
    /// libxml2, which reads encodings itself, refuses the bytes too; it takes a UTF-8 byte-order
    /// mark over any declaration.
    bool conformingParserAgrees;
};

// A suite of its own because its parameter type differs and because libxml2 is asked about the raw
// bytes: how the encoding is found out is the very thing under test.
class RefusedEncoding : public testing::TestWithParam<EncodingCase> {};

// The refusal by the program is demanded of each case, the one by libxml2 only where the case says
// so. Where the flag is false, libxml2 is not asked at all, so nothing is claimed about its
// answer.
TEST_P(RefusedEncoding, EndsTheRunWithReasonAndLineAndWritesNoPage) {
    expectRefusal(GetParam().refused);
    if (GetParam().conformingParserAgrees) {
        EXPECT_FALSE(test::judgeBytesWithLibxml2(GetParam().refused.gpx).wellFormed)
            << "libxml2 reads it";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedEncoding,
    testing::Values(
        EncodingCase{{"utf8_byte_order_mark_with_latin1_declared",
                      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<gpx/>\n",
                      "Die Datei beginnt mit der Byte-Order-Mark von UTF-8, deklariert aber die "
                      "Zeichenkodierung „iso-8859-1“",
                      1},
                     false},
        EncodingCase{
            {"utf16_declared_in_ascii", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<gpx/>\n",
             "Die Zeichenkodierung „UTF-16“ ist deklariert, die Datei ist aber nicht in "
             "UTF-16 geschrieben",
             1},
            true},
        EncodingCase{{"encoding_nobody_decodes",
                      "<?xml version=\"1.0\" encoding=\"x-tramkel-7\"?>\n<gpx/>\n",
                      "Die Zeichenkodierung „x-tramkel-7“ wird nicht unterstützt", 1},
                     true}),
    [](const auto& info) { return info.param.refused.label; });

// One text that must be read, with a single waypoint at latitude 1 and longitude 2, as the test
// looks for a row with these coordinates.
struct ReadCase {
    const char* label;
    std::string gpx;
    // Given in UTF-8 whatever the encoding of the file, and with markup characters escaped: a name
    // that reads a<b is expected as "a&lt;b", while an apostrophe stays as it is.
    std::string title;  // of the one waypoint, as the POI file holds it
};

// Texts that both parsers must read. It is the counterweight to the suites above: a check made too
// strict there would refuse one of these.
class WellFormed : public testing::TestWithParam<ReadCase> {};

TEST_P(WellFormed, ExportsTheWaypoint) {
    const ReadCase& c = GetParam();
    TempDir dir;
    const Outcome outcome = exportFile(c.gpx, dir);
    // The error output is printed on failure, as it holds the reason and line of a wrong refusal.
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    EXPECT_TRUE(outcome.pageWritten);
    // The line break before and the tabs around the title tie the match to a whole field at the
    // start of a row: for the title "n" the text sought is a line break, 1, tab, 2, tab, n, tab. A
    // title with anything added before or after it does not match.
    const std::string row = "\r\n1\t2\t" + c.title + "\t";
    EXPECT_NE(outcome.poi.find(row), std::string::npos) << outcome.poi;
    // Confirms the row itself, as in the suites above; the message of libxml2 says why if it
    // disagrees.
    EXPECT_TRUE(conformingVerdict(c.gpx).wellFormed) << conformingVerdict(c.gpx).message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WellFormed,
    testing::Values(
        ReadCase{"cdata",
                 withWaypoint("<wpt lat=\"1\" lon=\"2\"><name><![CDATA[a<b&c]]]]></name></wpt>"),
                 "a&lt;b&amp;c]]"},
        ReadCase{"references_to_allowed_characters",
                 withWaypoint("<wpt lat=\"1\" lon=\"2\"><name>&#x20;&#9;&#xD7FF;&#xE000;&#xFFFD;"
                              "&#x10000;&#1114111;&#128512;&#x7F;&#x85;</name></wpt>"),
                 "  \xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"
                 "\xF0\x9F\x98\x80\x7F\xC2\x85"},
        ReadCase{
            "predefined_entities",
            withWaypoint("<wpt lat=\"1\" lon=\"2\"><name>&lt;&gt;&amp;&apos;&quot;</name></wpt>"),
            "&lt;&gt;&amp;'&quot;"},
        ReadCase{
            "comments_and_instructions_around_the_root",
            "<?xml version=\"1.0\"?>\n<!-- before -->\n<?pi data?>\n<gpx>\n<wpt lat=\"1\" "
            "lon=\"2\">"
            "<name>a<!---->b<?pi?>c<!-- x - y --></name></wpt>\n</gpx>\n<!-- after -->\n<?pi?>\n",
            "abc"},
        ReadCase{"internal_document_type_without_entities",
                 "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [\n <!ELEMENT gpx (wpt|bounds)*>\n"
                 " <!ELEMENT wpt ((name,desc?)|(desc,name))+>\n <!ELEMENT name (#PCDATA|b)*>\n"
                 " <!ELEMENT desc (#PCDATA)>\n"
                 " <!ATTLIST wpt lat CDATA #REQUIRED lon NMTOKEN #IMPLIED\n"
                 "   kind (a|b) #IMPLIED note NOTATION (n) #IMPLIED>\n"
                 " <!NOTATION n PUBLIC \"-//tramkel//n\">\n <!-- ] > -->\n <?pi ]>?>\n]>\n"
                 "<gpx><wpt lat=\"1\" lon=\"2\"><name>D</name></wpt></gpx>\n",
                 "D"},
        ReadCase{"external_document_type",
                 "<!DOCTYPE gpx PUBLIC \"-//x//GPX 1.0//EN\" 'gpx.dtd'>\n"
                 "<gpx><wpt lat=\"1\" lon=\"2\"><name>E&amp;</name></wpt></gpx>\n",
                 "E&amp;"},
        ReadCase{"standalone_yes",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                 "<gpx><wpt lat=\"1\" lon=\"2\"><name>S</name></wpt></gpx>\n",
                 "S"},
        ReadCase{"standalone_no_in_single_quotes",
                 "<?xml version='1.0' standalone='no' ?>\n"
                 "<gpx><wpt lat=\"1\" lon=\"2\"><name>N</name></wpt></gpx>\n",
                 "N"},
        ReadCase{"attributes_holding_greater_than_and_cdata_end",
                 withWaypoint("<wpt lon='2' sym='a>]]>b' lat = \"1\" ><name>a]]b]></name></wpt>"),
                 "a]]b]&gt;"},
        ReadCase{"names_beyond_ascii",
                 withWaypoint(
                     "<wpt lat=\"1\" lon=\"2\" x:Stra\xC3\x9F\x65\xC2\xB7\x31=\"\"><name>n</name>"
                     "<\xE6\x97\xA5\xE6\x9C\xAC/></wpt>"),
                 "n"},
        // Bytes that are no UTF-8 keep names apart as they stand in the file.
        ReadCase{"attributes_differing_only_in_broken_bytes",
                 withWaypoint("<wpt lat=\"1\" lon=\"2\" \xA1on=\"a\" \x9Con=\"b\">"
                              "<name>n</name></wpt>"),
                 "n"},
        // Only the XML declaration names the encoding: this file is UTF-8 all the same.
        ReadCase{"stylesheet_naming_an_encoding",
                 "<?xml-stylesheet href=\"a.xsl\" encoding=\"latin1\"?>\n"
                 "<gpx><wpt lat=\"1\" lon=\"2\"><name>\xC3\xBC</name></wpt></gpx>\n",
                 "\xC3\xBC"},
        ReadCase{"utf8_sequence_cut_short",
                 withWaypoint("<wpt lat=\"1\" lon=\"2\"><name>a\xE2\x82</name></wpt>"),
                 "a\xEF\xBF\xBD"},
        ReadCase{"latin1_declared",
                 "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                 "<gpx><wpt lat=\"1\" lon=\"2\"><name>\xFC</name></wpt></gpx>\n",
                 "\xC3\xBC"},
        // The rewrite of the root start tag keeps a good file good, whatever white space
        // follows the name.
        ReadCase{"tab_before_the_first_root_attribute", withRoot("<gpx\tcreator=\"a b\">"), "R"},
        ReadCase{"root_on_the_line_of_the_declaration",
                 "<?xml version=\"1.0\"?><gpx creator=\"x\">\n"
                 "<wpt lat=\"1\" lon=\"2\"><name>D</name></wpt>\n</gpx>\n",
                 "D"},
        ReadCase{"line_break_before_the_first_root_attribute",
                 withRoot("<gpx\n creator=\"a b\" version=\"1.1\">"), "R"},
        ReadCase{"utf16_little_endian_pocket_query",
                 utf16(u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<gpx xmlns=\"urn:g\">"
                       u"<wpt lat=\"1\" lon=\"2\"><name>K\u00F6ln \u65E5\u672C \U0001F5FA"
                       u"</name></wpt></gpx>\r\n",
                       ByteOrder::Little),
                 "K\xC3\xB6ln \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x97\xBA"},
        ReadCase{"utf16_big_endian_pocket_query",
                 utf16(u"<gpx xmlns=\"urn:g\">\n<wpt lat=\"1\" lon=\"2\"><name>\u041C\u0438\u0440"
                       u"</name></wpt>\n</gpx>\n",
                       ByteOrder::Big),
                 "\xD0\x9C\xD0\xB8\xD1\x80"},
        ReadCase{"japanese_shift_jis",
                 "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
                 "<gpx><wpt lat=\"1\" lon=\"2\"><name>\x93\xFA\x96\x7B\x8C\xA7</name></wpt>"
                 "</gpx>\n",
                 "\xE6\x97\xA5\xE6\x9C\xAC\xE7\x9C\x8C"},
        ReadCase{"japanese_euc_jp",
                 "<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\n"
                 "<gpx><wpt lat=\"1\" lon=\"2\"><name>\xC6\xFC\xCB\xDC</name></wpt></gpx>\n",
                 "\xE6\x97\xA5\xE6\x9C\xAC"},
        ReadCase{"japanese_iso_2022_jp",
                 "<?xml version=\"1.0\" encoding=\"ISO-2022-JP\"?>\n"
                 "<gpx><wpt lat=\"1\" lon=\"2\"><name>\x1B$BF|K\\\x1B(B</name></wpt></gpx>\n",
                 "\xE6\x97\xA5\xE6\x9C\xAC"},
        ReadCase{"cyrillic_koi8_r",
                 "<?xml version=\"1.0\" encoding=\"KOI8-R\"?>\n"
                 "<gpx><wpt lat=\"1\" lon=\"2\"><name>\xED\xC9\xD2</name></wpt></gpx>\n",
                 "\xD0\x9C\xD0\xB8\xD1\x80"},
        ReadCase{"central_european_windows_1250",
                 "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n"
                 "<gpx><wpt lat=\"1\" lon=\"2\"><name>\x8Al\xB9sk \xA3\xF3"
                 "d\x9F</name></wpt></gpx>\n",
                 "\xC5\xA0l\xC4\x85sk \xC5\x81\xC3\xB3"
                 "d\xC5\xBA"},
        ReadCase{"iso_8859_15_euro",
                 "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n"
                 "<gpx><wpt lat=\"1\" lon=\"2\"><name>5 \xA4 \xBD</name></wpt></gpx>\n",
                 "5 \xE2\x82\xAC \xC5\x93"}),
    [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace tramkel
