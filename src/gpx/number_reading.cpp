#include "gpx/number_reading.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/error.h"

namespace tramkel {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void notANumber(std::string_view text, char decimalSeparator) {
    std::string shown(text);
    for (char& c : shown) {
        if (c == '.') {
            c = decimalSeparator;
        }
    }
    throw Error("'" + visibleText(shown) + "' ist kein gültiger Gleitkommawert");
}

}  // namespace

double readNumber(std::string_view text, char decimalSeparator) {
    // After "." has become the separator, both the file's points and its own separators are
    // separators; the parsed form uses "." for them, which std::from_chars reads in any locale.
    const auto isSeparator = [&](char c) { return c == '.' || c == decimalSeparator; };

    std::size_t pos = 0;
    std::size_t end = text.size();
    while (pos < end && text[pos] == ' ') {
        ++pos;
    }
    while (end > pos && text[end - 1] == ' ') {
        --end;
    }

    std::string canonical;  // short coordinate texts stay in the small-string buffer
    bool negative = false;
    if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (negative) {
        canonical += '-';
    }

    std::size_t digits = 0;
    std::size_t separators = 0;
    int leadingExponent = 0;  // decimal position of the first significant digit, roughly
    bool significant = false;
    for (; pos < end && (isDigit(text[pos]) || isSeparator(text[pos])); ++pos) {
        if (isSeparator(text[pos])) {
            if (++separators > 1) {
                notANumber(text, decimalSeparator);
            }
            canonical += '.';
            continue;
        }
        ++digits;
        if (text[pos] != '0') {
            significant = true;
        }
        if (separators == 0 && significant) {
            ++leadingExponent;
        } else if (separators == 1 && !significant) {
            --leadingExponent;
        }
        canonical += text[pos];
    }
    if (digits == 0) {
        notANumber(text, decimalSeparator);
    }

    long exponent = 0;
    if (pos < end && (text[pos] == 'e' || text[pos] == 'E')) {
        canonical += 'e';
        ++pos;
        bool negativeExponent = false;
        if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
            negativeExponent = text[pos] == '-';
            canonical += text[pos++];
        }
        const std::size_t exponentStart = pos;
        for (; pos < end && isDigit(text[pos]); ++pos) {
            canonical += text[pos];
            if (exponent < 100000) {
                exponent = exponent * 10 + (text[pos] - '0');
            }
        }
        if (pos == exponentStart) {
            notANumber(text, decimalSeparator);
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    if (pos != end) {
        notANumber(text, decimalSeparator);
    }

    double value = 0;
    const char* first = canonical.data() + (negative ? 1 : 0);
    const char* last = canonical.data() + canonical.size();
    const auto [stop, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range && significant && leadingExponent + exponent < 0) {
        value = 0;  // too small to be told from zero: still a number
    } else if (error != std::errc() || stop != last || !std::isfinite(value)) {
        notANumber(text, decimalSeparator);
    }
    return negative ? -value : value;
}

}  // namespace tramkel
