#include <errno.h>
#include <iconv.h>

#include <string>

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

}  // namespace

// The system code page is UTF-8: the parser passes the bytes through untouched, and what the
// output takes from them is repaired on the way out, a small part of the whole file.
void decodeUndeclaredInput(std::string&) {}

// glibc's iconv knows the encodings, and their aliases, that the declarations of XML files name.
bool decodeDeclaredInput(std::string& bytes, const std::string& encoding) {
    const Converter converter("UTF-8", encoding.c_str());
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
        used = static_cast<std::size_t>(out - decoded.data());
        if (result != static_cast<std::size_t>(-1)) {
            flushed = flushing;
            continue;
        }
        if (errno == E2BIG) {
            decoded.resize(decoded.size() * 2);
            continue;
        }
        if (flushing) {
            break;
        }
        // A byte that starts no character (EILSEQ), or a character cut off by the end of the file
        // (EINVAL): one U+FFFD for the byte, or for the cut-off rest, and on after it.
        decoded.replace(used, kReplacement.size(), kReplacement);
        used += kReplacement.size();
        const std::size_t skipped = errno == EINVAL ? inLeft : 1;
        in += skipped;
        inLeft -= skipped;
    }
    decoded.resize(used);
    bytes = std::move(decoded);
    return true;
}

}  // namespace tramkel
