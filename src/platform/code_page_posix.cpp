#include <errno.h>
#include <iconv.h>

#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "platform/utf8.h"

namespace tramkel {
namespace {

/// A conversion descriptor of iconv, closed when it goes.
class Converter {
  public:
    Converter(const char* to, const char* from) : handle_(::iconv_open(to, from)) {}
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() {
        if (valid()) {
            ::iconv_close(handle_);
        }
    }

    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() const { return handle_; }

  private:
    iconv_t handle_;
};

/// Whether `encoding` names Shift_JIS, under any of the names browsers know it by. What Windows
/// programs write as "Shift_JIS" is code page 932 (Windows-31J), and browsers read every such
/// name so: 0x5C is "\\" and 0x7E "~" there, where glibc's strict table has "¥" and "‾" and so
/// breaks every address with a "~" in it.
bool isShiftJis(std::string_view encoding) {
    std::string name(encoding);
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return name == "shift_jis" || name == "shift-jis" || name == "sjis" || name == "x-sjis" ||
           name == "ms_kanji" || name == "csshiftjis" || name == "ms932" || name == "windows-31j";
}

}  // namespace

// The system code page is UTF-8: the parser passes the bytes through untouched, and what the
// output takes from them is repaired on the way out, a small part of the whole file.
void decodeUndeclaredInput(std::string&) {}

// glibc's iconv knows the encodings, and their aliases, that the declarations of XML files name.
bool decodeDeclaredInput(std::string& bytes, const std::string& encoding) {
    const bool shiftJis = isShiftJis(encoding);
    const Converter converter("UTF-8", shiftJis ? "CP932" : encoding.c_str());
    if (!converter.valid()) {
        return false;
    }
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string decoded(bytes.size() + bytes.size() / 2 + 16, '\0');
    std::size_t used = 0;
    char* in = bytes.data();
    std::size_t inLeft = bytes.size();
    bool flushed = false;
    while (!flushed) {
        // Room for what iconv writes, and for a replacement character.
        if (decoded.size() - used < 64) {
            decoded.resize(decoded.size() * 2);
        }
        char* out = decoded.data() + used;
        std::size_t outLeft = decoded.size() - used;
        // Once the input is used up, a last call brings a stateful encoding back to its start.
        const bool flushing = inLeft == 0;
        const std::size_t result = ::iconv(converter.handle(), flushing ? nullptr : &in,
                                           flushing ? nullptr : &inLeft, &out, &outLeft);
        const int error = errno;
        used = static_cast<std::size_t>(out - decoded.data());
        if (result != static_cast<std::size_t>(-1)) {
            flushed = flushing;
            continue;
        }
        if (error == E2BIG) {
            decoded.resize(decoded.size() * 2);
            continue;
        }
        if (flushing) {
            break;
        }
        // A byte that starts no character (EILSEQ), or a character cut off by the end of the file
        // (EINVAL): one U+FFFD for the byte, or for the cut-off rest, and on after it. In
        // Shift_JIS a lead byte whose pair has no character takes its second byte along unless
        // that is ASCII, as browsers read it: the second byte would otherwise begin a character
        // that was never in the file.
        decoded.replace(used, kReplacement.size(), kReplacement);
        used += kReplacement.size();
        const auto lead = static_cast<unsigned char>(in[0]);
        const bool pairWithoutCharacter =
            shiftJis && error == EILSEQ && inLeft >= 2 &&
            ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) &&
            static_cast<unsigned char>(in[1]) >= 0x80;
        const std::size_t skipped = error == EINVAL ? inLeft : pairWithoutCharacter ? 2 : 1;
        in += skipped;
        inLeft -= skipped;
    }
    decoded.resize(used);
    bytes = std::move(decoded);
    return true;
}

}  // namespace tramkel
