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

/// Code pages whose characters hold state from earlier bytes, or that IsDBCSLeadByteEx cannot
/// cut: they are converted whole.
bool convertedWhole(UINT codePage, const CPINFO& info) {
    return info.MaxCharSize > 2 || (codePage >= 50220 && codePage <= 50229) || codePage == 52936 ||
           codePage == 54936 || codePage == 65000;
}

struct NamedCodePage {
    std::string_view name;  // lower case
    UINT codePage;
};

// Windows converts by code page number; these are the names and aliases XML files give for them
// (the IANA charset registry's). ISO-8859-1, windows-1252, UTF-8, UTF-16 and US-ASCII are read
// without the system.
constexpr NamedCodePage kNamedCodePages[] = {
    {"shift_jis", 932},     {"shift-jis", 932},     {"sjis", 932},          {"x-sjis", 932},
    {"ms_kanji", 932},      {"csshiftjis", 932},    {"windows-31j", 932},   {"cp932", 932},
    {"ms932", 932},         {"euc-jp", 20932},      {"eucjp", 20932},       {"x-euc-jp", 20932},
    {"iso-2022-jp", 50220}, {"csiso2022jp", 50220}, {"gb2312", 936},        {"gbk", 936},
    {"cp936", 936},         {"euc-cn", 936},        {"x-gbk", 936},         {"gb18030", 54936},
    {"big5", 950},          {"cp950", 950},         {"euc-kr", 949},        {"ks_c_5601-1987", 949},
    {"cp949", 949},         {"iso-2022-kr", 50225}, {"koi8-r", 20866},      {"cskoi8r", 20866},
    {"koi8-u", 21866},      {"iso-8859-2", 28592},  {"iso-8859-3", 28593},  {"iso-8859-4", 28594},
    {"iso-8859-5", 28595},  {"iso-8859-6", 28596},  {"iso-8859-7", 28597},  {"iso-8859-8", 28598},
    {"iso-8859-9", 28599},  {"iso-8859-13", 28603}, {"iso-8859-15", 28605}, {"latin2", 28592},
    {"latin-2", 28592},     {"latin5", 28599},      {"latin-9", 28605},     {"windows-1250", 1250},
    {"windows-1251", 1251}, {"windows-1253", 1253}, {"windows-1254", 1254}, {"windows-1255", 1255},
    {"windows-1256", 1256}, {"windows-1257", 1257}, {"windows-1258", 1258}, {"cp1250", 1250},
    {"cp1251", 1251},       {"cp1253", 1253},       {"cp1254", 1254},       {"cp1255", 1255},
    {"cp1256", 1256},       {"cp1257", 1257},       {"cp1258", 1258},       {"windows-874", 874},
    {"tis-620", 874},       {"ibm866", 866},        {"cp866", 866},         {"ibm850", 850},
    {"cp850", 850},         {"ibm437", 437},        {"cp437", 437},         {"macintosh", 10000},
    {"x-mac-roman", 10000}, {"utf-7", 65000},       {"ibm037", 37},         {"cp037", 37},
    {"ebcdic-cp-us", 37},   {"ibm500", 500},        {"cp500", 500},
};

/// The code page of `encoding`, or 0 when Windows has none of that name.
UINT codePageNamed(std::string_view encoding) {
    std::string name(encoding);
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    // "iso8859-2" and "iso_8859-2" are the same as "iso-8859-2".
    if (name.starts_with("iso8859-") || name.starts_with("iso_8859-")) {
        name = "iso-8859-" + name.substr(name.find('-') + 1);
    }
    for (const NamedCodePage& named : kNamedCodePages) {
        if (named.name == name) {
            return ::IsValidCodePage(named.codePage) ? named.codePage : 0;
        }
    }
    return 0;
}

/// `text` decoded from `codePage`, piece by piece where the code page allows it.
std::string decodedByCodePage(std::string_view text, std::size_t first, UINT codePage) {
    CPINFO info{};
    if (!::GetCPInfo(codePage, &info)) {
        info.MaxCharSize = 1;
    }
    const std::size_t pieceSize = convertedWhole(codePage, info) ? text.size() : kPieceSize;
    std::string decoded;
    decoded.reserve(text.size() + (text.size() - first) / 2);
    decoded.append(text, 0, first);
    std::wstring wide;
    for (std::size_t pos = first; pos < text.size();) {
        const std::size_t end =
            characterBoundary(text, pos, std::min(text.size(), pos + pieceSize), codePage, info);
        appendDecoded(decoded, wide, text.substr(pos, end - pos), codePage);
        pos = end;
    }
    return decoded;
}

}  // namespace

bool decodeDeclaredInput(std::string& bytes, const std::string& encoding) {
    const UINT codePage = codePageNamed(encoding);
    if (codePage == 0) {
        return false;
    }
    // Stateful code pages may begin with a shift even before the first byte beyond ASCII.
    bytes = decodedByCodePage(bytes, 0, codePage);
    return true;
}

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
    bytes = decodedByCodePage(bytes, first, codePage);
}

}  // namespace tramkel
