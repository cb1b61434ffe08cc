/*
 * Checks XML text in a single forward pass before it is parsed, and reports the first fault found
 * as a message and a byte offset. Each scanning method takes a pointer to the start of a construct
 * and returns the pointer just past it, or throws a Fault, which findWellFormednessFault turns
 * into a return value. run() first has the XML declaration read, then picks a method by whether an
 * element is open. Along the way an optional observer is told where the root and its element
 * children lie. All pointers and views refer to the caller's text, which must stay unchanged
 * throughout.
 */
#include "platform/xml_well_formedness.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/utf8.h"

namespace tramkel {
namespace {

// The check runs over every byte of the file before the parser does, so its inner loops decide
// what a run costs: plain text is passed over sixteen bytes at a time, and names by a table.

enum CharClass : std::uint8_t { kNameChar = 1, kNameStart = 2, kSpace = 4 };

// Bytes from 0x80 up keep class 0, so a table look-up stops at them and the caller has to decode
// the character. Letters, ":" and "_" carry both name flags, while digits, "-" and "." may only
// continue a name.
constexpr std::array<std::uint8_t, 256> kCharClasses = [] {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 'a'; c <= 'z'; ++c) {
        classes[static_cast<std::size_t>(c)] = kNameChar | kNameStart;
        classes[static_cast<std::size_t>(c - 'a' + 'A')] = kNameChar | kNameStart;
    }
    for (int c = '0'; c <= '9'; ++c) {
        classes[static_cast<std::size_t>(c)] = kNameChar;
    }
    classes[':'] = classes['_'] = kNameChar | kNameStart;
    classes['-'] = classes['.'] = kNameChar;
    classes[' '] = classes['\t'] = classes['\r'] = classes['\n'] = kSpace;
    return classes;
}();

// The cast matters where char is signed: a byte such as 0xC3 would otherwise become a negative
// number and then a huge index.
std::uint8_t classOf(char c) {
    return kCharClasses[static_cast<unsigned char>(c)];
}

// Holds only the characters beyond ASCII, so callers must settle ASCII through the table first:
// for "a" this returns false. The gaps at 0xD7 and 0xF7 leave out the multiplication and division
// signs. U+FFFD lies within a range and therefore counts as a name character.
bool isNameStartCode(char32_t c) {
    return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

// Adds what may stand in a name but not begin one: the middle dot, combining marks and U+203F to
// U+2040. Like isNameStartCode it knows nothing of ASCII.
bool isNameCode(char32_t c) {
    return isNameStartCode(c) || c == 0xB7 || (c >= 0x300 && c <= 0x36F) ||
           (c >= 0x203F && c <= 0x2040);
}

// Decides whether a numeric character reference is allowed. Zero, the surrogates 0xD800 to 0xDFFF,
// U+FFFE, U+FFFF and anything above 0x10FFFF are refused; the value 0x110000, at which reference()
// caps large numbers, falls under the last.
bool isXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

/// A control character that XML does not allow: C0 apart from tab, line feed and carriage return.
bool isForbiddenControl(unsigned char c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

/// Whether byte `c` needs a closer look wherever it stands: a control character XML forbids, or
/// 0xEF, the lead of U+FFFE and U+FFFF, the only characters outside XML that UTF-8 can encode
/// above the controls.
bool isNotable(unsigned char c) {
    return isForbiddenControl(c) || c == 0xEF;
}

/// The first byte from `p` on that is `a`, `b` or `c` or notable, or `end`. The bytes looked for
/// are constants, so that a call sets up no more than it needs.
template <char a, char b = a, char c = b>
const char* findNotable(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    const __m128i vc = _mm_set1_epi8(c);
    const __m128i lead = _mm_set1_epi8(static_cast<char>(0xEF));
    // The unsigned minimum of a byte and 0x1F equals the byte exactly when it is at most 0x1F. A
    // signed comparison would also take every byte from 0x80 up for a control character.
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    // A block is loaded only while sixteen bytes remain, so no read goes past `end`; the shorter
    // rest falls to the loop below, which must apply the same test.
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Tab, line feed and carriage return count as controls here: most blocks hold none of
        // the candidates, and only those that do pay for telling the allowed three apart.
        const __m128i candidate =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)),
                         _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, vc), _mm_cmpeq_epi8(v, lead)),
                                      _mm_cmpeq_epi8(_mm_min_epu8(v, lastControl), v)));
        // Bit i of the mask stands for p[i]. With a line feed at index 3 and "<" at index 9 the
        // mask is 0x208; clearing the allowed bit 3 leaves 0x200, whose lowest set bit gives p +
        // 9. With the line feed alone nothing is left and the search moves on to the next block.
        if (int mask = _mm_movemask_epi8(candidate); mask != 0) {
            const __m128i allowed =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')),
                                          _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                             _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
            // This also clears a tab, line feed or carriage return that was asked for as `a`, `b`
            // or `c`, whereas the loop below would stop at it. The template must therefore not be
            // used to look for these three.
            mask &= ~_mm_movemask_epi8(allowed);
            if (mask != 0) {
                return p + std::countr_zero(static_cast<unsigned>(mask));
            }
        }
        p += 16;
    }
#endif
    // Finishes the last bytes of a block search, and does the whole job where SSE2 is not
    // available.
    while (p < end && *p != a && *p != b && *p != c && !isNotable(static_cast<unsigned char>(*p))) {
        ++p;
    }
    return p;
}

/// The first byte from `p` on that is not an ASCII name character (letter, digit, ".", "-", "_",
/// ":"), or `end`.
const char* skipAsciiNameChars(const char* p, const char* end) {
#if defined(__SSE2__)
    // Setting bit 0x20 folds capitals onto small letters, so one range test serves both: "A"
    // (0x41) becomes 0x61, distance 0. "[" becomes 0x7B, distance 26, just beyond the last letter
    // at 25, and "@" becomes 0x60, whose distance wraps to 255.
    const __m128i lowerCase = _mm_set1_epi8(0x20);
    const __m128i letterA = _mm_set1_epi8('a');
    const __m128i lastLetter = _mm_set1_epi8('z' - 'a');
    // "-", ".", the digits and ":" lie in one range, together with "/".
    const __m128i hyphen = _mm_set1_epi8('-');
    // The range spans distances 0 to 13 from "-". ";" lies at 14 and "," wraps to 255, so both
    // fall outside; "/" at distance 2 is inside and has to be taken out separately.
    const __m128i lastOfRange = _mm_set1_epi8(':' - '-');
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i underscore = _mm_set1_epi8('_');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Unsigned distances from the first letter and from "-": in range or not.
        const __m128i letter = _mm_sub_epi8(_mm_or_si128(v, lowerCase), letterA);
        const __m128i punctuation = _mm_sub_epi8(v, hyphen);
        // These tests must accept exactly the bytes that kCharClasses marks as kNameChar.
        // Otherwise the end of a name would depend on whether a block or the loop below reached
        // it.
        const __m128i name = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(letter, lastLetter), letter),
                         _mm_cmpeq_epi8(v, underscore)),
            _mm_andnot_si128(_mm_cmpeq_epi8(v, slash),
                             _mm_cmpeq_epi8(_mm_min_epu8(punctuation, lastOfRange), punctuation)));
        // The complement also sets the sixteen bits above the block; without the 0xFFFF a block
        // made up wholly of name characters would look as if the name ended in it. For "wpt
        // lat=..." bits 0 to 2 are name characters, so the lowest bit left is 3, the blank.
        const int mask = ~_mm_movemask_epi8(name) & 0xFFFF;
        if (mask != 0) {
            return p + std::countr_zero(static_cast<unsigned>(mask));
        }
        p += 16;
    }
#endif
    while (p < end && (classOf(*p) & kNameChar) != 0) {
        ++p;
    }
    return p;
}

constexpr const char* kBadDoctype = "Fehlerhafte Dokumenttypdeklaration";
constexpr const char* kBadAttributeList = "Fehlerhafte Attributlistendeklaration";

// Carries a fault out of nested scanning methods in one step, so that they need no error return.
// It is thrown and caught within this unit and is not meant to reach callers.
struct Fault {
    XmlFault fault;
};

// Holds the state of one pass over one text. The depth and the flags are never reset, so each text
// needs an object of its own. The observer may be null.
class WellFormednessCheck {
  public:
    WellFormednessCheck(std::string_view text, XmlRootObserver* observer)
        : begin_(text.data()), end_(text.data() + text.size()), observer_(observer) {}

    void run();

  private:
    // `at` must lie between begin_ and end_, the latter included for text that breaks off.
    // `unsupported` marks a construct that is refused although it may be well-formed.
    [[noreturn]] void fail(const char* at, std::string reason, bool unsupported = false) const {
        throw Fault{
            XmlFault{std::move(reason), static_cast<std::size_t>(at - begin_), unsupported}};
    }

    // Answers false at the end of the text, which lets callers look at the next byte without a
    // bounds check of their own.
    bool at(const char* p, char c) const { return p < end_ && *p == c; }
    // `p` must not lie beyond end_: the remaining length is converted to an unsigned type, so a
    // negative one would pass as very large.
    bool startsWith(const char* p, std::string_view s) const {
        return static_cast<std::size_t>(end_ - p) >= s.size() && std::string_view(p, s.size()) == s;
    }
    const char* skipSpace(const char* p) const {
        while (p < end_ && (classOf(*p) & kSpace) != 0) {
            ++p;
        }
        return p;
    }
    // For places where the grammar demands at least one blank. The failure points at the byte
    // where the blank was expected.
    const char* requireSpace(const char* p, const char* reason) const {
        const char* after = skipSpace(p);
        if (after == p) {
            fail(p, reason);
        }
        return after;
    }

    const char* scanName(const char* p, bool start) const;
    const char* name(const char* p, const char* reason) const;
    const char* nmtoken(const char* p, const char* reason) const;
    const char* notableChar(const char* p) const;
    const char* quoted(const char* p, const char* reason) const;

    const char* content(const char* p);
    const char* markup(const char* p);
    const char* startTag(const char* p);
    const char* endTag(const char* p);
    const char* attributeValue(const char* p, char quote, const char* unterminated) const;
    const char* reference(const char* p) const;
    [[noreturn]] void parameterEntityReference(const char* p) const;
    [[noreturn]] void undeclaredEntity(const char* p, std::string_view name,
                                       const char* kind) const;
    const char* comment(const char* p) const;
    const char* processingInstruction(const char* p) const;
    const char* cdataSection(const char* p) const;
    const char* doctype(const char* p);
    const char* externalId(const char* p, bool systemLiteralOptional) const;
    const char* internalSubset(const char* p);
    const char* elementDeclaration(const char* p) const;
    const char* contentParticles(const char* p) const;
    const char* attributeListDeclaration(const char* p) const;
    const char* notationDeclaration(const char* p) const;
    void checkUniqueAttributes() const;

    std::size_t offsetOf(const char* p) const { return static_cast<std::size_t>(p - begin_); }

    const char* begin_;
    const char* end_;
    XmlRootObserver* observer_;
    const char* childBegin_ = nullptr;  // of the root's element child being checked
    // Number of elements open at the current position: 0 outside the root, 1 directly inside it.
    // It decides both which rules apply and which observer call is due.
    std::size_t depth_ = 0;
    // Set by the first start tag and kept. Together with a depth of 0 it tells the part after the
    // root from the part before it.
    bool rootSeen_ = false;
    bool doctypeSeen_ = false;
    // Whether the document type names an external identifier. Together with standalone_ it settles
    // how an undeclared entity is reported.
    bool externalSubset_ = false;
    bool standalone_ = false;
    // Names of the attributes in the start tag being read, as views into the text. It is a member
    // so that its storage is reused from tag to tag.
    std::vector<std::string_view> attributes_;
};

/// End of the name that may begin at `p` (`p` itself when none does); `start` asks for the
/// stricter first character.
const char* WellFormednessCheck::scanName(const char* p, bool start) const {
    // Only the first character is judged by the stricter rule. On a mismatch `p` is returned
    // unmoved, which callers take as "no name here".
    if (start && p < end_) {
        if ((classOf(*p) & kNameStart) != 0) {
            ++p;
        } else if (static_cast<unsigned char>(*p) < 0x80) {
            return p;
        } else {
            const Utf8Char first =
                decodeUtf8(std::string_view(p, static_cast<std::size_t>(end_ - p)));
            if (!isNameStartCode(first.code)) {
                return p;
            }
            p += first.length;
        }
    }
    // Alternates between runs of ASCII and single decoded characters. In "größe=" it skips "gr",
    // decodes "ö" and "ß" one at a time, skips "e" and stops at "=", an ASCII byte that belongs to
    // no name.
    for (;;) {
        p = skipAsciiNameChars(p, end_);
        if (p == end_ || static_cast<unsigned char>(*p) < 0x80) {
            return p;
        }
        const Utf8Char next = decodeUtf8(std::string_view(p, static_cast<std::size_t>(end_ - p)));
        if (!isNameCode(next.code)) {
            return p;
        }
        p += next.length;
    }
}

const char* WellFormednessCheck::name(const char* p, const char* reason) const {
    const char* end = scanName(p, true);
    if (end == p) {
        fail(p, reason);
    }
    return end;
}

// Unlike name(), accepts a digit, "-" or "." in front, so "1st" passes. Enumerated attribute
// values need this.
const char* WellFormednessCheck::nmtoken(const char* p, const char* reason) const {
    const char* end = scanName(p, false);
    if (end == p) {
        fail(p, reason);
    }
    return end;
}

/// Past the notable byte at `p`, or the failure it stands for.
const char* WellFormednessCheck::notableChar(const char* p) const {
    // `p` must stand on a notable byte. Callers compare with the bytes they searched for first,
    // since anything other than 0xEF is reported here as a forbidden control character.
    const auto c = static_cast<unsigned char>(*p);
    if (c == 0xEF) {
        // 0xEF leads U+F000 to U+FFFF, nearly all of which XML allows. Only the sequences EF BF BE
        // and EF BF BF encode the two excluded characters.
        if (end_ - p >= 3 && static_cast<unsigned char>(p[1]) == 0xBF &&
            (static_cast<unsigned char>(p[2]) == 0xBE ||
             static_cast<unsigned char>(p[2]) == 0xBF)) {
            fail(p, static_cast<unsigned char>(p[2]) == 0xBE
                        ? "Das Zeichen U+FFFE ist in XML nicht erlaubt"
                        : "Das Zeichen U+FFFF ist in XML nicht erlaubt");
        }
        // Stepping over the lead byte alone is enough: the bytes that continue the character are
        // from 0x80 up and differ from 0xEF, so the next search passes over them.
        return p + 1;
    }
    char code[8];
    std::snprintf(code, sizeof code, "%04X", c);
    fail(p, std::string("Das Steuerzeichen U+") + code + " ist in XML nicht erlaubt");
}

/// Past a literal in quotes at `p` that may hold any character but its quote.
const char* WellFormednessCheck::quoted(const char* p, const char* reason) const {
    if (!at(p, '"') && !at(p, '\'')) {
        fail(p, reason);
    }
    const char quote = *p;
    const char* q = p + 1;
    for (;;) {
        // The template needs the quote as a constant, hence one instance for each kind. The other
        // kind of quote is ordinary text inside the literal.
        q = quote == '"' ? findNotable<'"'>(q, end_) : findNotable<'\''>(q, end_);
        if (q == end_) {
            fail(p, reason);
        }
        if (*q == quote) {
            return q + 1;
        }
        q = notableChar(q);
    }
}

void WellFormednessCheck::run() {
    const char* p = begin_;
    // A declaration counts only at the very first byte. One further on reaches
    // processingInstruction(), which refuses it. Offsets in a declaration's fault are measured
    // from the same start and can be passed on unchanged.
    if (const auto declaration =
            readXmlDeclaration(std::string_view(begin_, static_cast<std::size_t>(end_ - begin_)))) {
        if (declaration->fault) {
            throw Fault{*declaration->fault};
        }
        standalone_ = declaration->standalone;
        p = begin_ + declaration->end;
    }
    // Each step returns a position further on or throws, so the loop ends. The depth is looked at
    // afresh every time because the step before may have opened or closed an element.
    while (p < end_) {
        if (depth_ > 0) {
            p = content(p);
            continue;
        }
        // Before and after the root element: white space, comments and processing instructions.
        p = skipSpace(p);
        if (p == end_) {
            break;
        }
        if (*p == '<') {
            p = markup(p);
        } else if (isNotable(static_cast<unsigned char>(*p))) {
            // Comes first so that a forbidden control character is named as such. It returns only
            // for a 0xEF that begins an allowed character, which is then reported as text outside
            // the root.
            notableChar(p);
            fail(p, rootSeen_ ? "Text nach dem Wurzelelement" : "Text vor dem Wurzelelement");
        } else {
            fail(p, rootSeen_ ? "Text nach dem Wurzelelement" : "Text vor dem Wurzelelement");
        }
    }
}

/// Character data inside the root element up to the next markup, and that markup.
const char* WellFormednessCheck::content(const char* p) {
    // "]" is looked for only because of "]]>", which may not appear in character data. Reaching
    // the end of the text returns end_, which ends the loop in run().
    const char* q = findNotable<'<', '&', ']'>(p, end_);
    if (q == end_) {
        return q;
    }
    switch (*q) {
        case '<':
            return markup(q);
        case '&':
            return reference(q);
        case ']':
            if (startsWith(q, "]]>")) {
                fail(q, "„]]>“ im Text");
            }
            // Moves on by a single byte so that overlapping brackets are not missed: in "]]]>" the
            // first bracket does not begin "]]>", but the second does.
            return q + 1;
        default:
            return notableChar(q);
    }
}

const char* WellFormednessCheck::markup(const char* p) {
    // A "<" as the last byte is treated like a start tag, where the missing name makes it fail.
    switch (p + 1 < end_ ? p[1] : '\0') {
        case '/':
            return endTag(p);
        case '?':
            return processingInstruction(p);
        case '!':
            break;
        default:
            return startTag(p);
    }
    if (startsWith(p, "<!--")) {
        return comment(p);
    }
    if (startsWith(p, "<![CDATA[")) {
        if (depth_ == 0) {
            fail(p, "CDATA-Abschnitt außerhalb des Wurzelelements");
        }
        return cdataSection(p);
    }
    if (startsWith(p, "<!DOCTYPE")) {
        if (depth_ > 0 || rootSeen_) {
            fail(p, "Dokumenttypdeklaration nach dem Beginn des Wurzelelements");
        }
        if (doctypeSeen_) {
            fail(p, "Zweite Dokumenttypdeklaration");
        }
        return doctype(p);
    }
    fail(p, "Unbekanntes Markup");
}

const char* WellFormednessCheck::startTag(const char* p) {
    if (depth_ == 0 && rootSeen_) {
        fail(p, "Zweites Wurzelelement");
    }
    const char* q = name(p + 1, "Fehlerhaftes Start-Tag");
    // Must happen before the first attribute is read, or names from the previous tag would count
    // as repeats.
    attributes_.clear();
    for (;;) {
        const char* s = skipSpace(q);
        if (at(s, '>') || (at(s, '/') && at(s + 1, '>'))) {
            // Done before the observer is called and the depth changes, so a tag with a repeated
            // attribute is never announced.
            checkUniqueAttributes();
            const bool empty = *s == '/';
            const char* after = s + (empty ? 2 : 1);
            // The depth still counts only the enclosing elements here: 0 means this tag is the
            // root, 1 a child of it. An empty child is complete and is reported at once; an empty
            // root gets rootStart with `empty` set and no rootEnd. The ranges run from "<" to just
            // past ">".
            if (observer_ != nullptr) {
                if (depth_ == 0) {
                    observer_->rootStart(offsetOf(p), offsetOf(after), empty);
                } else if (depth_ == 1 && empty) {
                    observer_->rootChild(offsetOf(p), offsetOf(after));
                }
            }
            // Deeper elements start at a depth of 2 or more and leave this value alone, so
            // endTag() still finds the start of the child when that child closes.
            if (depth_ == 1) {
                childBegin_ = p;
            }
            if (!empty) {
                ++depth_;
            }
            rootSeen_ = true;
            return after;
        }
        // Something other than the end of the tag follows without a blank, as in a="1"b="2", where
        // the second name touches the closing quote.
        if (s == q) {
            fail(s, "Fehlerhaftes Start-Tag");
        }
        const char* nameEnd = name(s, "Fehlerhaftes Attribut");
        attributes_.emplace_back(s, static_cast<std::size_t>(nameEnd - s));
        const char* equals = skipSpace(nameEnd);
        if (!at(equals, '=')) {
            fail(equals, "Fehlerhaftes Attribut");
        }
        const char* value = skipSpace(equals + 1);
        if (!at(value, '"') && !at(value, '\'')) {
            fail(value, "Fehlerhaftes Attribut");
        }
        q = attributeValue(value + 1, *value, "Fehlerhaftes Attribut");
    }
}

/// The first attribute of the start tag just read that repeats the name of an earlier one fails.
void WellFormednessCheck::checkUniqueAttributes() const {
    constexpr std::size_t kFewAttributes = 16;
    const std::size_t count = attributes_.size();
    if (count <= kFewAttributes) {
        // Compares each name with all before it, at most 120 comparisons for 16 attributes,
        // without allocating. As `i` rises, the repeat that stands first in the text is found
        // first, the same one the sorted search reports. The view's data pointer serves as its
        // position.
        for (std::size_t i = 1; i < count; ++i) {
            for (std::size_t k = 0; k < i; ++k) {
                if (attributes_[i] == attributes_[k]) {
                    fail(attributes_[i].data(),
                         "Attribut „" + std::string(attributes_[i]) + "“ kommt mehrfach vor");
                }
            }
        }
        return;
    }
    // Many attributes: sorted by name, then position, each repeat directly follows its first
    // occurrence; the repeat that comes first in the text is reported.
    std::vector<std::string_view> sorted(attributes_);
    std::sort(sorted.begin(), sorted.end(), [](std::string_view a, std::string_view b) {
        return a != b ? a < b : a.data() < b.data();
    });
    const char* first = nullptr;
    std::string_view repeated;
    // For the names b a a b the sorted order is a(1) a(2) b(0) b(3), with positions in brackets.
    // The repeats are a(2) and b(3), and the smaller address selects a(2).
    for (std::size_t i = 1; i < count; ++i) {
        if (sorted[i] == sorted[i - 1] && (first == nullptr || sorted[i].data() < first)) {
            first = sorted[i].data();
            repeated = sorted[i];
        }
    }
    if (first != nullptr) {
        fail(first, "Attribut „" + std::string(repeated) + "“ kommt mehrfach vor");
    }
}

/// Past the rest of an attribute value in `quote`s that begins at `p`; `unterminated` is the
/// failure when the quote does not come.
const char* WellFormednessCheck::attributeValue(const char* p, char quote,
                                                const char* unterminated) const {
    // `p` must directly follow the opening quote, so that an unterminated value is reported at the
    // quote rather than at the end of the text.
    const char* start = p - 1;
    for (;;) {
        p = quote == '"' ? findNotable<'"', '<', '&'>(p, end_)
                         : findNotable<'\'', '<', '&'>(p, end_);
        if (p == end_) {
            fail(start, unterminated);
        }
        if (*p == quote) {
            return p + 1;
        }
        if (*p == '<') {
            fail(p, "„<“ in einem Attributwert");
        }
        // A reference is checked and passed over as a whole. Its replacement is never looked at,
        // so &lt; is allowed where a bare "<" is not.
        p = *p == '&' ? reference(p) : notableChar(p);
    }
}

const char* WellFormednessCheck::endTag(const char* p) {
    // The parser takes an end tag only when it holds the name of its start tag, which was
    // checked, and white space: here only the characters XML allows nowhere are looked for.
    const char* q = p + 2;
    for (;;) {
        q = findNotable<'>', '<'>(q, end_);
        // Stopping at "<" keeps an end tag that lacks its ">" from swallowing the next tag: "</a
        // <b>" fails at the start of "</a".
        if (q == end_ || *q == '<') {
            fail(p, "Fehlerhaftes End-Tag");
        }
        if (*q == '>') {
            break;
        }
        q = notableChar(q);
    }
    if (depth_ == 0) {
        fail(p, "End-Tag ohne Start-Tag");
    }
    // Lowered before the observer is told, so that the depth again counts only the enclosing
    // elements: 1 means a child of the root has just closed, 0 the root itself. rootChild gets the
    // position past the ">", rootEnd that of the "</".
    --depth_;
    if (observer_ != nullptr) {
        if (depth_ == 1) {
            observer_->rootChild(offsetOf(childBegin_), offsetOf(q + 1));
        } else if (depth_ == 0) {
            observer_->rootEnd(offsetOf(p));
        }
    }
    return q + 1;
}

const char* WellFormednessCheck::reference(const char* p) const {
    const char* q = p + 1;
    if (at(q, '#')) {
        ++q;
        // Only a small "x" introduces hexadecimal digits; after a capital one no decimal digit is
        // found and the reference fails.
        const bool hex = at(q, 'x');
        q += hex ? 1 : 0;
        const char* digits = q;
        char32_t code = 0;
        // Builds the value digit by digit: "&#x41;" gives 4, then 4 * 16 + 1 = 65. Because it is
        // capped at 0x110000 each time, the next multiplication cannot overflow 32 bits.
        for (; q < end_; ++q) {
            int digit;
            if (*q >= '0' && *q <= '9') {
                digit = *q - '0';
            } else if (hex && *q >= 'a' && *q <= 'f') {
                digit = *q - 'a' + 10;
            } else if (hex && *q >= 'A' && *q <= 'F') {
                digit = *q - 'A' + 10;
            } else {
                break;
            }
            // Past the last code point the value stays there, however many digits follow.
            code =
                std::min<char32_t>(code * (hex ? 16 : 10) + static_cast<char32_t>(digit), 0x110000);
        }
        // Catches a reference without digits, such as "&#;", and one whose digits are not followed
        // by ";".
        if (q == digits || !at(q, ';')) {
            fail(p, "Fehlerhafter Zeichenverweis");
        }
        if (!isXmlChar(code)) {
            fail(p, "Zeichenverweis auf ein in XML nicht erlaubtes Zeichen");
        }
        return q + 1;
    }
    // Text escaped by its writer holds little else than these.
    for (const std::string_view predefined : {"lt;", "gt;", "amp;", "quot;", "apos;"}) {
        if (startsWith(q, predefined)) {
            return q + predefined.size();
        }
    }
    const char* nameEnd = scanName(q, true);
    // Also the way a bare "&" in text such as "a & b" fails: no name begins at the blank after it.
    if (nameEnd == q || !at(nameEnd, ';')) {
        fail(p, "„&“ ohne Entitätsverweis (als Text „&amp;“)");
    }
    const std::string_view entity(q, static_cast<std::size_t>(nameEnd - q));
    if (entity == "lt" || entity == "gt" || entity == "amp" || entity == "apos" ||
        entity == "quot") {
        return nameEnd + 1;
    }
    undeclaredEntity(p, entity, "Die Entität „");
}

/// Entity declarations are refused before any reference could use one, so a parameter entity
/// reference names an entity the document does not declare.
void WellFormednessCheck::parameterEntityReference(const char* p) const {
    const char* nameEnd = name(p + 1, kBadDoctype);
    if (!at(nameEnd, ';')) {
        fail(p, kBadDoctype);
    }
    undeclaredEntity(p, std::string_view(p + 1, static_cast<std::size_t>(nameEnd - p - 1)),
                     "Die Parameter-Entität „");
}

void WellFormednessCheck::undeclaredEntity(const char* p, std::string_view name,
                                           const char* kind) const {
    // Only an external DTD, which tramkel does not read, could declare it.
    if (externalSubset_ && !standalone_) {
        fail(p, kind + std::string(name) + "“ ist nur in einer externen DTD deklariert", true);
    }
    fail(p, kind + std::string(name) + "“ ist nicht deklariert");
}

const char* WellFormednessCheck::comment(const char* p) const {
    // Begins after "<!--", so the hyphens of the opening cannot also serve for the closing:
    // "<!-->" is still open.
    const char* q = p + 4;
    for (;;) {
        q = findNotable<'-'>(q, end_);
        if (q == end_) {
            fail(p, "Fehlerhafter Kommentar");
        }
        if (*q != '-') {
            q = notableChar(q);
        } else if (!at(q + 1, '-')) {
            // A single hyphen is ordinary text. Two must be followed by ">", so a comment ending
            // in "--->" fails at the first of the three.
            ++q;
        } else if (at(q + 2, '>')) {
            return q + 3;
        } else {
            fail(q, "„--“ in einem Kommentar");
        }
    }
}

const char* WellFormednessCheck::processingInstruction(const char* p) const {
    const char* target = p + 2;
    const char* q = name(target, "Fehlerhafte Verarbeitungsanweisung");
    // Setting bit 0x20 ignores case, so "XML" and "Xml" are refused as well. The length is tested
    // first, which lets longer targets such as "xml-stylesheet" through.
    if (q - target == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
        (target[2] | 0x20) == 'l') {
        fail(p, "XML-Deklaration nicht am Anfang des Dokuments");
    }
    if (startsWith(q, "?>")) {
        return q + 2;
    }
    q = requireSpace(q, "Fehlerhafte Verarbeitungsanweisung");
    for (;;) {
        q = findNotable<'?'>(q, end_);
        if (q == end_) {
            fail(p, "Fehlerhafte Verarbeitungsanweisung");
        }
        if (*q != '?') {
            q = notableChar(q);
        } else if (at(q + 1, '>')) {
            return q + 2;
        } else {
            ++q;
        }
    }
}

const char* WellFormednessCheck::cdataSection(const char* p) const {
    // Skips the nine bytes of "<![CDATA[". Inside the section "<" and "&" are plain text and are
    // not searched for; only "]]>" ends it.
    const char* q = p + 9;
    for (;;) {
        q = findNotable<']'>(q, end_);
        if (q == end_) {
            fail(p, "Fehlerhafter CDATA-Abschnitt");
        }
        if (*q != ']') {
            q = notableChar(q);
        } else if (startsWith(q, "]]>")) {
            return q + 3;
        } else {
            ++q;
        }
    }
}

const char* WellFormednessCheck::doctype(const char* p) {
    const char* q = requireSpace(p + 9, kBadDoctype);
    const char* nameEnd = name(q, kBadDoctype);
    q = skipSpace(nameEnd);
    if ((startsWith(q, "SYSTEM") || startsWith(q, "PUBLIC")) && q > nameEnd) {
        q = skipSpace(externalId(q, false));
        // Has to be set before the internal subset is read, because a parameter entity reference
        // in there already depends on it.
        externalSubset_ = true;
    }
    if (at(q, '[')) {
        q = skipSpace(internalSubset(q + 1));
    }
    if (!at(q, '>')) {
        fail(q, kBadDoctype);
    }
    doctypeSeen_ = true;
    return q + 1;
}

/// Past `SYSTEM "uri"` or `PUBLIC "id" "uri"` at `p`; a notation may leave out the uri.
const char* WellFormednessCheck::externalId(const char* p, bool systemLiteralOptional) const {
    if (startsWith(p, "SYSTEM")) {
        return quoted(requireSpace(p + 6, kBadDoctype), kBadDoctype);
    }
    const char* q = requireSpace(p + 6, kBadDoctype);
    if (!at(q, '"') && !at(q, '\'')) {
        fail(q, kBadDoctype);
    }
    const char quote = *q;
    constexpr std::string_view kPublicIdChars =
        " \r\nabcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-'()+,./:=?;!*#@$_%";
    // at() is false at the end of the text, so the end is tested before the byte is read. The
    // apostrophe is in the permitted set, but in an identifier quoted with apostrophes it closes
    // the literal first.
    for (++q; !at(q, quote); ++q) {
        if (q == end_ || kPublicIdChars.find(*q) == std::string_view::npos) {
            fail(q, kBadDoctype);
        }
    }
    ++q;
    const char* s = skipSpace(q);
    // Only a notation may end here. The position directly after the identifier is returned,
    // leaving any blanks to the caller.
    if (systemLiteralOptional && (s == q || (!at(s, '"') && !at(s, '\'')))) {
        return q;
    }
    return quoted(requireSpace(q, kBadDoctype), kBadDoctype);
}

const char* WellFormednessCheck::internalSubset(const char* p) {
    // At the end of the text none of the openings match, so the last branch fails and the loop
    // cannot run on. The parameter entity branch does not return either.
    for (;;) {
        p = skipSpace(p);
        if (at(p, ']')) {
            return p + 1;
        }
        if (at(p, '%')) {
            parameterEntityReference(p);
        }
        if (startsWith(p, "<!--")) {
            p = comment(p);
        } else if (startsWith(p, "<?")) {
            p = processingInstruction(p);
        } else if (startsWith(p, "<!ELEMENT")) {
            p = elementDeclaration(p);
        } else if (startsWith(p, "<!ATTLIST")) {
            p = attributeListDeclaration(p);
        } else if (startsWith(p, "<!ENTITY")) {
            // Refused at the keyword, without reading the rest of the declaration, so even a
            // malformed entity declaration is reported as unsupported.
            fail(p, "Entitätsdeklarationen werden nicht unterstützt", true);
        } else if (startsWith(p, "<!NOTATION")) {
            p = notationDeclaration(p);
        } else {
            fail(p, kBadDoctype);
        }
    }
}

const char* WellFormednessCheck::elementDeclaration(const char* p) const {
    // Reads from the inside out: a blank, the element name, another blank.
    const char* q = requireSpace(name(requireSpace(p + 9, kBadDoctype), kBadDoctype), kBadDoctype);
    if (startsWith(q, "EMPTY")) {
        q += 5;
    } else if (startsWith(q, "ANY")) {
        q += 3;
    } else if (at(q, '(')) {
        q = contentParticles(q);
    } else {
        fail(q, kBadDoctype);
    }
    // Also rejects a keyword with something attached: after "EMPTYx" the next byte is "x" rather
    // than ">".
    q = skipSpace(q);
    if (!at(q, '>')) {
        fail(q, kBadDoctype);
    }
    return q + 1;
}

/// Past the content model in parentheses at `p`: mixed content, or nested choices and sequences,
/// read with a stack of their separators rather than by recursion.
const char* WellFormednessCheck::contentParticles(const char* p) const {
    const auto repetition = [&](const char* q) {
        return (at(q, '?') || at(q, '*') || at(q, '+')) ? q + 1 : q;
    };
    const char* q = skipSpace(p + 1);
    // Mixed content has its own form: "(#PCDATA)" may stand with or without "*", but once names
    // are listed, as in "(#PCDATA|a)*", the "*" is required.
    if (startsWith(q, "#PCDATA")) {
        q = skipSpace(q + 7);
        bool names = false;
        while (at(q, '|')) {
            q = skipSpace(name(skipSpace(q + 1), kBadDoctype));
            names = true;
        }
        if (!at(q, ')')) {
            fail(q, kBadDoctype);
        }
        if (at(q + 1, '*')) {
            return q + 2;
        }
        if (names) {
            fail(q, kBadDoctype);
        }
        return q + 1;
    }
    // In "(a,(b|c)*)" the outer group records ",", the inner one is pushed and records "|", and
    // its ")" removes it again. The last ")" empties the stack, which ends the model.
    std::vector<char> separators{0};  // one per open group: none yet, '|' or ','
    for (;;) {
        // A particle: a name or a group.
        q = skipSpace(q);
        if (at(q, '(')) {
            separators.push_back(0);
            ++q;
            // A group must begin with a particle, so reading starts over there; an empty "()"
            // fails because no name begins at ")".
            continue;
        }
        q = repetition(name(q, kBadDoctype));
        // What follows it: a separator, or the end of one or more groups.
        for (;;) {
            q = skipSpace(q);
            if (at(q, ')')) {
                separators.pop_back();
                q = repetition(q + 1);
                if (separators.empty()) {
                    return q;
                }
                // A closed group is itself a particle of the group around it, so a separator or
                // another ")" has to follow, not a new particle.
                continue;
            }
            if (!at(q, '|') && !at(q, ',')) {
                fail(q, kBadDoctype);
            }
            // One group may not mix separators: in "(a|b,c)" the recorded "|" differs from the
            // ",".
            if (separators.back() != 0 && separators.back() != *q) {
                fail(q, kBadDoctype);
            }
            separators.back() = *q;
            ++q;
            break;
        }
    }
}

const char* WellFormednessCheck::attributeListDeclaration(const char* p) const {
    const char* q = name(requireSpace(p + 9, kBadAttributeList), kBadAttributeList);
    // A well-formed default value is refused once the whole declaration has been read, so that a
    // broken one is named as broken.
    const char* defaultValue = nullptr;
    for (;;) {
        // `q` is left before the blanks, so that requireSpace below can insist on a blank ahead of
        // each further attribute definition.
        const char* s = skipSpace(q);
        if (at(s, '>')) {
            if (defaultValue != nullptr) {
                // A default value would change what the document says wherever it leaves the
                // attribute out.
                fail(defaultValue, "Standardwerte für Attribute werden nicht unterstützt", true);
            }
            return s + 1;
        }
        q = requireSpace(name(requireSpace(q, kBadAttributeList), kBadAttributeList),
                         kBadAttributeList);
        // The type: a keyword, or a list of names or name tokens in parentheses.
        if (startsWith(q, "NOTATION") || at(q, '(')) {
            const bool notation = *q == 'N';
            if (notation) {
                q = requireSpace(q + 8, kBadAttributeList);
                if (!at(q, '(')) {
                    fail(q, kBadAttributeList);
                }
            }
            // The first round steps over "(", later ones over "|". At least one entry is needed,
            // since the body runs before the test.
            do {
                q = skipSpace(q + 1);
                q = skipSpace(notation ? name(q, kBadAttributeList)
                                       : nmtoken(q, kBadAttributeList));
            } while (at(q, '|'));
            if (!at(q, ')')) {
                fail(q, kBadAttributeList);
            }
            ++q;
        } else {
            const char* keyword = q;
            // Takes the whole run of capitals before comparing, so "IDREFS" is not mistaken for
            // "ID" with something left over.
            while (q < end_ && *q >= 'A' && *q <= 'Z') {
                ++q;
            }
            const std::string_view type(keyword, static_cast<std::size_t>(q - keyword));
            if (type != "CDATA" && type != "ID" && type != "IDREF" && type != "IDREFS" &&
                type != "ENTITY" && type != "ENTITIES" && type != "NMTOKEN" && type != "NMTOKENS") {
                fail(keyword, kBadAttributeList);
            }
        }
        q = requireSpace(q, kBadAttributeList);
        if (startsWith(q, "#REQUIRED")) {
            q += 9;
        } else if (startsWith(q, "#IMPLIED")) {
            q += 8;
        } else {
            const char* value = q;
            if (startsWith(q, "#FIXED")) {
                q = requireSpace(q + 6, kBadAttributeList);
            }
            if (!at(q, '"') && !at(q, '\'')) {
                fail(q, kBadAttributeList);
            }
            // Applies the rules for values in start tags, so "<" and undeclared entities fail here
            // ahead of the refusal of defaults.
            q = attributeValue(q + 1, *q, kBadAttributeList);
            // Keeps the first default only, so the refusal points at the earliest one; for
            // "#FIXED" that is the keyword.
            if (defaultValue == nullptr) {
                defaultValue = value;
            }
        }
    }
}

const char* WellFormednessCheck::notationDeclaration(const char* p) const {
    const char* q = requireSpace(name(requireSpace(p + 10, kBadDoctype), kBadDoctype), kBadDoctype);
    if (!startsWith(q, "SYSTEM") && !startsWith(q, "PUBLIC")) {
        fail(q, kBadDoctype);
    }
    q = skipSpace(externalId(q, true));
    if (!at(q, '>')) {
        fail(q, kBadDoctype);
    }
    return q + 1;
}

bool isSpace(char c) {
    return (classOf(c) & kSpace) != 0;
}

}  // namespace

std::optional<XmlDeclaration> readXmlDeclaration(std::string_view text) {
    // The blank after "<?xml" tells a declaration from an instruction such as "<?xml-stylesheet".
    // "<?xml?>" is no declaration either, and run() then refuses it as a misplaced one.
    if (!text.starts_with("<?xml") || text.size() < 6 || !isSpace(text[5])) {
        return std::nullopt;
    }
    XmlDeclaration declaration;
    std::size_t pos = 5;
    // `pos` is captured by reference, so the fault points to where reading had got to. What was
    // read before it stays in the result.
    const auto fail = [&](const char* reason) {
        declaration.fault = XmlFault{reason, pos};
        return declaration;
    };
    // Tells whether it skipped anything, which is how the code below knows that two
    // pseudo-attributes are separated.
    const auto skipSpace = [&] {
        const std::size_t before = pos;
        while (pos < text.size() && isSpace(text[pos])) {
            ++pos;
        }
        return pos > before;
    };
    // One pseudo-attribute: its name, "=" between optional blanks and a value in quotes.
    const auto value = [&](std::string_view name) -> std::optional<std::string_view> {
        // `pos` never exceeds the size of the text, which substr requires; at the very end it
        // yields an empty view and the comparison fails.
        if (text.substr(pos, name.size()) != name) {
            return std::nullopt;
        }
        pos += name.size();
        skipSpace();
        if (pos >= text.size() || text[pos] != '=') {
            return std::nullopt;
        }
        ++pos;
        skipSpace();
        if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\'')) {
            return std::nullopt;
        }
        const std::size_t end = text.find(text[pos], pos + 1);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view result = text.substr(pos + 1, end - pos - 1);
        pos = end + 1;
        return result;
    };
    constexpr const char* kBad = "Fehlerhafte XML-Deklaration";

    skipSpace();
    if (text.substr(pos, 7) != "version") {
        return fail("XML-Deklaration ohne Version");
    }
    const auto version = value("version");
    // Accepts "1." followed by digits only: "1.0" and "1.10" pass, while "1." is too short and
    // "2.0" has the wrong start.
    if (!version || version->size() < 3 || !version->starts_with("1.") ||
        version->find_first_not_of("0123456789", 2) != std::string_view::npos) {
        return fail(kBad);
    }
    declaration.version = *version;
    // encoding and standalone are optional but tied to this order, each after a blank. If the
    // blank is missing or the order differs, the part is not consumed and the test for "?>" at the
    // end fails on it.
    bool spaced = skipSpace();
    if (spaced && text.substr(pos, 8) == "encoding") {
        const auto encoding = value("encoding");
        const auto isLetter = [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        };
        if (!encoding || encoding->empty() || !isLetter(encoding->front()) ||
            !std::all_of(encoding->begin(), encoding->end(), [&](char c) {
                return isLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
            })) {
            return fail(kBad);
        }
        declaration.encoding = *encoding;
        // Replaces the earlier answer, since standalone now needs a blank after the encoding.
        // Without an encoding the blank after the version still counts.
        spaced = skipSpace();
    }
    if (spaced && text.substr(pos, 10) == "standalone") {
        const auto standalone = value("standalone");
        if (!standalone || (*standalone != "yes" && *standalone != "no")) {
            return fail(kBad);
        }
        declaration.standalone = *standalone == "yes";
        skipSpace();
    }
    if (text.substr(pos, 2) != "?>") {
        return fail(kBad);
    }
    // Offset of the first byte after "?>", where run() takes up the text.
    declaration.end = pos + 2;
    return declaration;
}

std::optional<XmlFault> findWellFormednessFault(std::string_view text, XmlRootObserver* observer) {
    try {
        // The observer is called while the check is still running, so it may already have been
        // given children when a fault further on is returned. Exceptions other than Fault pass
        // through to the caller.
        WellFormednessCheck(text, observer).run();
    } catch (Fault& fault) {
        // Caught by non-const reference so that the message can be moved out instead of copied.
        return std::move(fault.fault);
    }
    return std::nullopt;
}

}  // namespace tramkel
