#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "platform/win32.h"

namespace tramkel {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Large inputs are converted piece by piece, so no UTF-16 copy of the whole file is ever held.
constexpr std::size_t kPieceSize = 1 << 20;

std::size_t firstNonAscii(std::string_view s) {
    std::size_t pos = 0;
    for (; pos + 8 <= s.size(); pos += 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, s.data() + pos, 8);
        if (chunk & 0x8080808080808080ULL) {
            break;
        }
    }
    for (; pos < s.size(); ++pos) {
        if (static_cast<unsigned char>(s[pos]) >= 0x80) {
            return pos;
        }
    }
    return std::string_view::npos;
}

/// The largest end at or before `end` that does not split a character of `codePage` that starts
/// at or after `begin`.
std::size_t characterBoundary(std::string_view s, std::size_t begin, std::size_t end, UINT codePage,
                              const CPINFO& info) {
    if (end >= s.size() || info.MaxCharSize == 1) {
        return end;
    }
    if (codePage == CP_UTF8) {
        std::size_t boundary = end;
        while (boundary > begin && (static_cast<unsigned char>(s[boundary]) & 0xC0) == 0x80) {
            --boundary;
        }
        return boundary > begin ? boundary : end;
    }
    // Double-byte code pages: a trail byte can look like a lead byte, so walk forward.
    std::size_t pos = begin;
    while (pos < end) {
        const std::size_t next =
            pos + (::IsDBCSLeadByteEx(codePage, static_cast<BYTE>(s[pos])) ? 2 : 1);
        if (next > end) {
            return pos > begin ? pos : next;
        }
        pos = next;
    }
    return pos;
}

void appendUtf16AsUtf8(std::string& out, const std::wstring& wide) {
    if (wide.empty()) {
        return;
    }
    const int wideSize = static_cast<int>(wide.size());
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, nullptr, 0, nullptr, nullptr);
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(size));
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, out.data() + start, size, nullptr,
                          nullptr);
}

void appendDecoded(std::string& out, std::wstring& wide, std::string_view piece, UINT codePage) {
    const int pieceSize = static_cast<int>(piece.size());
    wide.resize(static_cast<std::size_t>(
        ::MultiByteToWideChar(codePage, 0, piece.data(), pieceSize, nullptr, 0)));
    ::MultiByteToWideChar(codePage, 0, piece.data(), pieceSize, wide.data(),
                          static_cast<int>(wide.size()));
    appendUtf16AsUtf8(out, wide);
}

/// No ANSI code page holds a character beyond U+FFFF; each such character becomes one "?", not
/// one for each of its two UTF-16 units.
void replaceSurrogatePairs(std::wstring& wide) {
    const auto isHigh = [](wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; };
    const auto isLow = [](wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
    std::size_t to = 0;
    for (std::size_t from = 0; from < wide.size(); ++from) {
        if (isHigh(wide[from]) && from + 1 < wide.size() && isLow(wide[from + 1])) {
            wide[to++] = L'?';
            ++from;
        } else {
            wide[to++] = wide[from];
        }
    }
    wide.resize(to);
}

}  // namespace

void decodeInputToUtf8(std::string& bytes) {
    if (std::string_view(bytes).starts_with(kUtf8ByteOrderMark)) {
        bytes.erase(0, kUtf8ByteOrderMark.size());
    }
    const std::size_t first = firstNonAscii(bytes);
    if (first == std::string_view::npos) {
        return;  // ASCII reads the same in every ANSI code page and in UTF-8
    }
    const UINT codePage = ::GetACP();
    CPINFO info{};
    if (!::GetCPInfo(codePage, &info)) {
        info.MaxCharSize = 1;
    }

    std::string decoded;
    decoded.reserve(bytes.size() + (bytes.size() - first) / 2);
    decoded.append(bytes, 0, first);
    std::wstring wide;
    const std::string_view text(bytes);
    for (std::size_t pos = first; pos < text.size();) {
        const std::size_t end =
            characterBoundary(text, pos, std::min(text.size(), pos + kPieceSize), codePage, info);
        appendDecoded(decoded, wide, text.substr(pos, end - pos), codePage);
        pos = end;
    }
    bytes = std::move(decoded);
}

void appendInSystemCodePage(std::string& out, std::string_view utf8) {
    const UINT codePage = ::GetACP();
    if (codePage == CP_UTF8 || firstNonAscii(utf8) == std::string_view::npos) {
        out.append(utf8);
        return;
    }
    std::wstring wide;
    const int utf8Size = static_cast<int>(utf8.size());
    wide.resize(static_cast<std::size_t>(
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), utf8Size, nullptr, 0)));
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), utf8Size, wide.data(),
                          static_cast<int>(wide.size()));
    if (wide.empty()) {
        return;
    }
    replaceSurrogatePairs(wide);
    // No "best fit": a character the code page lacks must not turn into a look-alike, least of
    // all a quote, slash or backslash that then means something in the page or a path.
    const int wideSize = static_cast<int>(wide.size());
    const int size = ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), wideSize,
                                           nullptr, 0, "?", nullptr);
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(size));
    ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), wideSize, out.data() + start,
                          size, "?", nullptr);
}

std::string_view systemCodePageCharset() {
    switch (::GetACP()) {
        case 874:
            return "windows-874";
        case 932:
            return "shift_jis";
        case 936:
            return "gbk";
        case 949:
            return "euc-kr";
        case 950:
            return "big5";
        case 1250:
            return "windows-1250";
        case 1251:
            return "windows-1251";
        case 1252:
            return "windows-1252";
        case 1253:
            return "windows-1253";
        case 1254:
            return "windows-1254";
        case 1255:
            return "windows-1255";
        case 1256:
            return "windows-1256";
        case 1257:
            return "windows-1257";
        case 1258:
            return "windows-1258";
        case CP_UTF8:
            return "utf-8";
        default:
            return {};
    }
}

}  // namespace tramkel
