#include "app/cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tramkel::cli {
namespace {

CommandLine parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "tramkel-export");
    return parseCommandLine(arguments);
}

/// The request's fields a command line may set, as one text per field, for comparing a whole
/// request at once.
std::vector<std::string> fieldsOf(const CommandLine& line) {
    const ExportRequest& r = line.request;
    std::string files;  // one after the other, each in brackets
    for (const std::string& path : r.gpxPaths) {
        files += "[" + path + "]";
    }
    return {files,
            r.directory,
            r.pageTitle,
            r.layerTitle,
            r.htmlName,
            r.poiName,
            r.language == InterfaceLanguage::English ? "en" : "de",
            r.singleFile ? "single file" : "two files",
            r.detailed ? "detailed" : "plain",
            r.withFinals ? "with finals" : "without finals",
            line.preview == Preview::Open    ? "open"
            : line.preview == Preview::Serve ? "serve"
                                             : "no preview"};
}

TEST(CommandLine, EachOptionSetsItsFieldInEitherLongForm) {
    const std::vector<std::string> defaults{
        "[a.gpx]", ".",         "tramkel", "Caches",         "gpx.html",  "gpx.txt",
        "de",      "two files", "plain",   "without finals", "no preview"};
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> expected;
    };
    const auto with = [&defaults](std::size_t field, std::string text) {
        std::vector<std::string> expected = defaults;
        expected[field] = std::move(text);
        return expected;
    };
    const Case cases[] = {
        {{"a.gpx"}, defaults},
        {{"--dir", "out", "a.gpx"}, with(1, "out")},
        {{"--dir=out", "a.gpx"}, with(1, "out")},
        {{"a.gpx", "--dir=o=1"}, with(1, "o=1")},  // only the first "=" parts name and value
        {{"--title=", "a.gpx"}, with(2, "")},
        {{"--title=Karte = Plan", "a.gpx"}, with(2, "Karte = Plan")},
        {{"--layer=Dosen", "a.gpx"}, with(3, "Dosen")},
        {{"--html=k.html", "a.gpx"}, with(4, "k.html")},
        {{"--poi=p.txt", "a.gpx"}, with(5, "p.txt")},
        {{"--lang=en", "a.gpx"}, with(6, "en")},
        {{"--single-file", "a.gpx"}, with(7, "single file")},
        {{"--detailed", "a.gpx"}, with(8, "detailed")},
        {{"--open", "a.gpx"}, with(10, "open")},
        {{"--serve", "a.gpx"}, with(10, "serve")},
        // A value that looks like an option is still the value.
        {{"--title", "--detailed", "a.gpx"}, with(2, "--detailed")},
        // Every file named is read, in the order named, options between them or not.
        {{"a.gpx", "b.zip", "--detailed", "c d.gpx"},
         [&] {
             std::vector<std::string> expected = with(0, "[a.gpx][b.zip][c d.gpx]");
             expected[8] = "detailed";
             return expected;
         }()},
        {{"a.gpx", "a.gpx"}, with(0, "[a.gpx][a.gpx]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        EXPECT_EQ(fieldsOf(parse(c.arguments)), c.expected);
    }

    std::vector<std::string> detailedWithFinals = with(8, "detailed");
    detailedWithFinals[9] = "with finals";
    EXPECT_EQ(fieldsOf(parse({"--with-finals", "--detailed", "a.gpx"})), detailedWithFinals);
}

TEST(CommandLine, HelpAndVersionNeedNoGpxFile) {
    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"-h"}).help);
    EXPECT_TRUE(parse({"--version"}).version);
    EXPECT_FALSE(parse({"--version"}).help);
    EXPECT_FALSE(parse({"a.gpx"}).version);
}

TEST(CommandLine, AValueGivenToAnOptionThatTakesNoneIsAMistake) {
    for (const char* option : {"--open", "--serve", "--single-file", "--detailed", "--with-finals",
                               "--help", "--version"}) {
        SCOPED_TRACE(option);
        try {
            parse({std::string(option) + "=ja", "a.gpx"});
            ADD_FAILURE() << "taken";
        } catch (const UsageError& mistake) {
            EXPECT_EQ(mistake.text, std::string(option) + " erwartet keinen Wert, nicht \"ja\"");
        }
    }
}

}  // namespace
}  // namespace tramkel::cli
