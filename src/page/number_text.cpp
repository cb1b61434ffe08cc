#include "page/number_text.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>

namespace tramkel {

namespace {

constexpr int kSignificantDigits = 15;

// The longest exact decimal expansion of a double has 767 significant digits.
constexpr int kExactFractionDigits = 766;

}  // namespace

void appendNumberText(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    if (value == 0) {
        out += '0';
        return;
    }

    // The exact expansion, so that the sixteenth digit decides the rounding on its own: a 5 there
    // rounds up even where the value lies exactly halfway, which to_chars would round to even.
    char exact[kExactFractionDigits + 16];
    auto [end, error] = std::to_chars(exact, exact + sizeof exact, std::fabs(value),
                                      std::chars_format::scientific, kExactFractionDigits);
    if (error != std::errc{}) {
        out += '0';  // cannot happen: the buffer holds every double's expansion
        return;
    }
    std::string_view text(exact, static_cast<std::size_t>(end - exact));
    std::size_t exponentAt = text.find('e');
    int exponent = 0;
    std::from_chars(text.data() + exponentAt + (text[exponentAt + 1] == '+' ? 2 : 1), end,
                    exponent);

    // digits holds d1 d2 ... of 0.d1d2... x 10^scale.
    char digits[kSignificantDigits + 1];
    digits[0] = text[0];
    for (int i = 1; i <= kSignificantDigits; ++i) {
        digits[i] = text[static_cast<std::size_t>(i) + 1];
    }
    int scale = exponent + 1;
    int count = kSignificantDigits;
    if (digits[kSignificantDigits] >= '5') {
        int i = kSignificantDigits - 1;
        while (i >= 0 && digits[i] == '9') {
            digits[i--] = '0';
        }
        if (i >= 0) {
            ++digits[i];
        } else {
            digits[0] = '1';
            ++scale;
        }
    }
    while (digits[count - 1] == '0') {
        --count;
    }
    const std::string_view significant(digits, static_cast<std::size_t>(count));

    if (value < 0) {
        out += '-';
    }
    if (scale >= -3 && scale <= 15) {
        if (scale <= 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-scale), '0');
            out += significant;
        } else if (count <= scale) {
            out += significant;
            out.append(static_cast<std::size_t>(scale - count), '0');
        } else {
            out += significant.substr(0, static_cast<std::size_t>(scale));
            out += '.';
            out += significant.substr(static_cast<std::size_t>(scale));
        }
        return;
    }
    out += significant[0];
    if (count > 1) {
        out += '.';
        out += significant.substr(1);
    }
    out += 'E';
    char exponentText[8];
    auto written = std::to_chars(exponentText, exponentText + sizeof exponentText, scale - 1);
    out.append(exponentText, written.ptr);
}

void appendCoordinateText(std::string& out, std::string_view text, double value) {
    std::size_t digits = 0;
    std::size_t points = 0;
    bool plain = true;
    for (std::size_t i = 0; i < text.size() && plain; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.') {
            plain = ++points == 1;
        } else {
            plain = c == '-' && i == 0;
        }
    }
    if (plain && digits > 0) {
        out += text;
    } else {
        appendNumberText(out, value);
    }
}

std::string numberText(double value) {
    std::string text;
    appendNumberText(text, value);
    return text;
}

}  // namespace tramkel
