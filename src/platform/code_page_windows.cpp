#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "platform/utf8.h"
#include "platform/win32.h"

namespace tramkel {
namespace {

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

}  // namespace

void decodeUndeclaredInput(std::string& bytes) {
    const std::size_t first = firstNonAscii(bytes);
    if (first == std::string_view::npos) {
        return;  // ASCII reads the same in every ANSI code page and in UTF-8
    }
    const UINT codePage = ::GetACP();
    // Text that is well-formed UTF-8 is read as UTF-8, as everywhere else: the same GPX file then
    // gives the same output on every system. In an ANSI code page, text that is not meant as
    // UTF-8 but holds letters outside ASCII is hardly ever well-formed UTF-8.
    if (codePage == CP_UTF8 ||
        firstInvalidUtf8(std::string_view(bytes).substr(first)) == std::string_view::npos) {
        return;
    }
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

}  // namespace tramkel
