#include "support/packed_page.h"

#include <stdexcept>

#include "platform/deflate.h"

namespace tramkel::test {

std::string decodeBase64(std::string_view text) {
    constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (const char c : text) {
        if (c == '=') {
            break;
        }
        if (c == '\r' || c == '\n') {
            continue;
        }
        const std::size_t value = kAlphabet.find(c);
        if (value == std::string_view::npos) {
            return "";
        }
        bits = (bits << 6) | static_cast<unsigned>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

std::string carriedRows(const std::string& page) {
    constexpr std::string_view kStart =
        "<script type=\"application/octet-stream\" id=\"tramkel-rows\">";
    const std::size_t start = page.find(kStart);
    const std::size_t end = page.find("</script>", start);
    if (start == std::string::npos || end == std::string::npos) {
        throw std::runtime_error("the page carries no packed rows");
    }
    const std::size_t from = start + kStart.size();
    return inflateBytes(decodeBase64(std::string_view(page).substr(from, end - from)));
}

}  // namespace tramkel::test
