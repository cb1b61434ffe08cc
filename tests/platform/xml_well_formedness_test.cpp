#include "platform/xml_well_formedness.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tramkel {
namespace {

// The check passes plain text several bytes at a time. Each character below is tried at every
// place within such a block, with the line breaks and tabs that XML allows in the same block, in
// text, in an attribute value and in a comment: none of them may be missed or taken for another.
struct Surrounding {
    const char* name;
    std::string before;
    std::string after;
};

const Surrounding kSurroundings[] = {
    {"text", "<r>", "</r>"},
    {"attribute value", "<r a=\"", "\"/>"},
    {"comment", "<r/><!--", "-->"},
};

std::string withFiller(std::size_t filler, std::string_view character) {
    std::string text(filler, 'x');
    text += "\t\r\n";
    text += character;
    text += "\n\t";
    text += std::string(20, 'y');
    return text;
}

TEST(FindWellFormednessFault, FindsEachForbiddenCharacterWhereverItStands) {
    const struct {
        std::string_view character;
        const char* reason;
    } cases[] = {
        {"\x01", "Das Steuerzeichen U+0001 ist in XML nicht erlaubt"},
        {"\x0B", "Das Steuerzeichen U+000B ist in XML nicht erlaubt"},
        {"\x1F", "Das Steuerzeichen U+001F ist in XML nicht erlaubt"},
        {std::string_view("\0", 1), "Das Steuerzeichen U+0000 ist in XML nicht erlaubt"},
        {"\xEF\xBF\xBE", "Das Zeichen U+FFFE ist in XML nicht erlaubt"},
        {"\xEF\xBF\xBF", "Das Zeichen U+FFFF ist in XML nicht erlaubt"},
    };
    for (const Surrounding& surrounding : kSurroundings) {
        for (const auto& c : cases) {
            for (std::size_t filler = 0; filler < 32; ++filler) {
                const std::string text =
                    surrounding.before + withFiller(filler, c.character) + surrounding.after;
                const auto fault = findWellFormednessFault(text);
                ASSERT_TRUE(fault.has_value()) << surrounding.name << ", filler " << filler;
                EXPECT_EQ(fault->reason, c.reason) << surrounding.name << ", filler " << filler;
                EXPECT_EQ(fault->offset, surrounding.before.size() + filler + 3)
                    << surrounding.name << ", filler " << filler;
            }
        }
    }
}

TEST(FindWellFormednessFault, TakesAllowedCharactersBesideLineBreaksAsTheyAre) {
    // Characters led by the same byte as U+FFFE and U+FFFF, and the allowed control characters.
    const std::string_view characters[] = {"\xEF\xBF\xBD", "\xEF\xBC\x81", "\xEF\xBB\xBF", "\t",
                                           "\r\n"};
    for (const Surrounding& surrounding : kSurroundings) {
        for (const std::string_view character : characters) {
            for (std::size_t filler = 0; filler < 32; ++filler) {
                const std::string text =
                    surrounding.before + withFiller(filler, character) + surrounding.after;
                const auto fault = findWellFormednessFault(text);
                EXPECT_FALSE(fault.has_value())
                    << surrounding.name << ", filler " << filler << ": " << fault->reason;
            }
        }
    }
}

TEST(FindWellFormednessFault, TakesEveryAsciiNameCharacterAndNoOtherWhereverItStands) {
    const std::string_view nameCharacters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_:";
    for (int c = 0x20; c < 0x7F; ++c) {
        const bool nameCharacter = nameCharacters.find(static_cast<char>(c)) != std::string::npos;
        for (std::size_t at = 1; at < 33; ++at) {
            std::string attribute(40, 'n');
            attribute[at] = static_cast<char>(c);
            const std::string text = "<r " + attribute + "=\"1\"/>";
            EXPECT_EQ(findWellFormednessFault(text).has_value(), !nameCharacter)
                << "character " << static_cast<char>(c) << " at " << at;
        }
    }
}

TEST(FindWellFormednessFault, TellsPredefinedEntitiesFromNamesThatOnlyBeginLikeThem) {
    const std::string undeclared = "“ ist nicht deklariert";
    const std::string noReference = "„&“ ohne Entitätsverweis (als Text „&amp;“)";
    const struct {
        std::string_view reference;
        std::string reason;  // empty when the reference is good
    } cases[] = {
        {"&lt;", ""},
        {"&gt;", ""},
        {"&amp;", ""},
        {"&quot;", ""},
        {"&apos;", ""},
        {"&#60;", ""},
        {"&ltx;", "Die Entität „ltx" + undeclared},
        {"&amp2;", "Die Entität „amp2" + undeclared},
        {"&LT;", "Die Entität „LT" + undeclared},
        {"&quo;", "Die Entität „quo" + undeclared},
        {"&lt", noReference},
        {"&apos", noReference},
        {"&amp ;", noReference},
    };
    for (const auto& c : cases) {
        for (const Surrounding& surrounding : {kSurroundings[0], kSurroundings[1]}) {
            const std::string text =
                surrounding.before + "ab" + std::string(c.reference) + "cd" + surrounding.after;
            const auto fault = findWellFormednessFault(text);
            if (c.reason.empty()) {
                EXPECT_FALSE(fault.has_value()) << c.reference << " in " << surrounding.name;
                continue;
            }
            ASSERT_TRUE(fault.has_value()) << c.reference << " in " << surrounding.name;
            EXPECT_EQ(fault->reason, c.reason) << c.reference << " in " << surrounding.name;
            EXPECT_EQ(fault->offset, surrounding.before.size() + 2) << c.reference;
        }
    }
}

}  // namespace
}  // namespace tramkel
