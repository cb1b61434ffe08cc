#include "page/script_text.h"

#include <cstddef>

#include "page/html_text.h"
#include "platform/utf8.h"

namespace tramkel {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void appendHex4(std::string& out, char32_t unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += kHex[(unit >> shift) & 0xF];
    }
}

}  // namespace

void appendScriptString(std::string& out, std::string_view text) {
    std::size_t plainFrom = 0;
    const auto flushPlain = [&](std::size_t upTo) {
        out.append(text, plainFrom, upTo - plainFrom);
    };
    for (std::size_t pos = 0; pos < text.size();) {
        const auto c = static_cast<unsigned char>(text[pos]);
        const bool plain =
            c >= 0x20 && c < 0x7F && c != '\\' && c != '"' &&
            !(c == '<' && pos + 1 < text.size() && (text[pos + 1] == '/' || text[pos + 1] == '!'));
        if (plain) {
            ++pos;
            continue;
        }
        flushPlain(pos);
        if (c == '<') {
            out += "<\\";  // "<\/" and "<\!" read as "</" and "<!"
            ++pos;
        } else if (c < 0x80) {
            switch (c) {
                case '\\':
                    out += "\\\\";
                    break;
                case '"':
                    out += "\\\"";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    out += "\\x";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
            }
            ++pos;
        } else {
            const Utf8Char next = decodeUtf8(text.substr(pos));
            if (next.broken) {
                appendHex4(out, kReplacementCodePoint);
                pos += next.length;
            } else if (next.code > 0xFFFF) {
                appendHex4(out, 0xD800 + ((next.code - 0x10000) >> 10));
                appendHex4(out, 0xDC00 + ((next.code - 0x10000) & 0x3FF));
                pos += next.length;
            } else {
                appendHex4(out, next.code);
                pos += next.length;
            }
        }
        plainFrom = pos;
    }
    flushPlain(text.size());
}

void appendLayerNameString(std::string& out, std::string_view title) {
    std::string markup;
    appendHtmlEscaped(markup, title);
    appendScriptString(out, markup);
}

void writePieces(LineSink& out, std::span<const TextPiece> pieces) {
    std::string longLine;
    for (const TextPiece& piece : pieces) {
        if (piece.endsLine && longLine.empty()) {
            out.writeLine(piece.text);
            continue;
        }
        longLine += piece.text;
        if (piece.endsLine) {
            out.writeLine(longLine);
            longLine.clear();
        }
    }
    if (!longLine.empty()) {
        out.writeLine(longLine);
    }
}

}  // namespace tramkel
