/*
 * Turns numbers into decimal text, and text into forms that URLs and JavaScript literals can
 * carry, working character by character. The number formatters share Digits, which expects a
 * magnitude that is not negative, so each caller widens to 64 bits and deals with the sign itself.
 * TruncateToInt is the common gate from floating point to int32. AppendJsArrayItem and
 * CloseJsArray keep their whole state in the caller's string, which must start empty and be closed
 * once after the last item.
 */
#include "foundation/text.h"

#include <cmath>
#include <cstdio>

namespace ZRK {

namespace {

// Decimal digits of a magnitude, most significant first; at least one digit.
std::string Digits(int64_t magnitude) {
    std::string text;
    do {
        // Remainders arrive lowest digit first, so each goes in at the front: 305 grows as "5",
        // "05", "305".
        text.insert(text.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude > 0);
    return text;
}

// Lower-case digits give -1, so PercentDecode accepts "%2F" but rejects "%2f".
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

int32_t TruncateToInt(double x) {
    // NaN is the one value unequal to itself. It and the out-of-range values must be caught before
    // the cast, whose result would be undefined for them.
    if (!(x == x)) return 0;
    if (x >= 2147483647.0) return 2147483647;
    if (x <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int32_t>(x);
}

std::string IntToString(int32_t value) {
    int64_t wide = value;
    // Negated in 64 bits because the magnitude of -2147483648 does not fit an int32.
    if (wide < 0) return "-" + Digits(-wide);
    return Digits(wide);
}

std::string IntToStringPadded(int32_t value, uint8_t minDigits) {
    int64_t wide = value;
    std::string text = Digits(wide < 0 ? -wide : wide);
    // The zeros go in before the sign, so -7 with three digits becomes "-007".
    if (text.size() < minDigits) text.insert(0, minDigits - text.size(), '0');
    if (wide < 0) text.insert(text.begin(), '-');
    return text;
}

std::string FloatToString(uint8_t decimals, float value, bool keepZeroFraction) {
    // Magnitudes of 2^31 and more are whole numbers in a float: their digits,
    // and no fraction (zeros when it is kept). Infinities say so.
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (std::fabs(value) >= 2147483648.0f) {
        char text[64];
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
        std::string whole = text;
        if (decimals > 0 && keepZeroFraction) whole += "." + std::string(decimals, '0');
        return whole;
    }
    int32_t whole = TruncateToInt(value);
    if (decimals == 0) return IntToString(whole);
    // Taken as a magnitude, since the sign is written separately below.
    float fraction = std::fabs(value - static_cast<float>(whole));
    float scale = 1.0f;
    for (int i = 0; i < decimals; ++i) scale = scale * 10.0f;
    // For 3.25 with two decimals the scale is 100 and the digits are 25. NaN also gets here and
    // yields 0, so it prints as "0".
    int32_t digits = TruncateToInt(static_cast<double>(scale) * static_cast<double>(fraction));
    if (digits == 0 && !keepZeroFraction) return IntToString(whole);
    std::string fractionText = IntToString(digits);
    // Restores the zeros an integer loses: 1.0625 with two decimals has digits 6, padded to "06"
    // for "1.06".
    if (fractionText.size() < decimals) fractionText.insert(0, decimals - fractionText.size(), '0');
    int64_t wholeMagnitude = whole;
    if (wholeMagnitude < 0) wholeMagnitude = -wholeMagnitude;
    // The sign comes from value, because whole is 0 for -0.5 and would lose the minus.
    std::string text = value < 0 ? "-" : "";
    return text + Digits(wholeMagnitude) + "." + fractionText;
}

std::string BoolToYesNo(bool value) { return value ? "Yes" : "No"; }

std::string BoolToTrueFalse(bool value) { return value ? "true" : "false"; }

std::string UrlEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (char c : text) {
        // A plain char may be signed; without the cast, bytes from 128 up would give a negative
        // index into kHex.
        unsigned char byte = static_cast<unsigned char>(c);
        bool plain = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
        if (plain) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 15];
        }
    }
    return encoded;
}

std::string PercentDecode(const std::string& text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // Both digits must lie inside the text. A caller cannot tell this failure from an empty
        // input by the result alone.
        if (i + 2 >= text.size()) return std::string();
        int high = HexDigitValue(text[i + 1]);
        int low = HexDigitValue(text[i + 2]);
        if (high < 0 || low < 0) return std::string();
        decoded += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own step passes the percent sign.
        i += 2;
    }
    return decoded;
}

std::string EscapeJsString(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\'':
            case '"':
            case '\\':
            // JavaScript reads "\/" as "/", so the value is unchanged while "</script>" no longer
            // appears in the text.
            case '/':
                escaped += '\\';
                escaped += c;
                break;
            // A raw line break ends a JavaScript string literal with a syntax error.
            case '\n':
                escaped += "\\n";
                break;
            case '\r':
                escaped += "\\r";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

void AppendJsArrayItem(std::string& array, const std::string& item) {
    if (array.empty())
        array = "[";
    else
        array += ",";
    // "a" and then "b c" give "['a','b%20c'". The encoding leaves no quote or comma that could end
    // the item early.
    array += "'" + UrlEncode(item) + "'";
}

void CloseJsArray(std::string& array) {
    if (array.empty()) array = "[";
    array += "]";
}

int32_t RoundToInt(float x) {
    // Shifted in double, because in float 0.49999997 + 0.5 would already round up to 1. -2.5
    // shifts to -3.0 and gives -3.
    double shifted = x >= 0 ? static_cast<double>(x) + 0.5 : static_cast<double>(x) - 0.5;
    return TruncateToInt(shifted);
}

float WrapToRange(float value, float minimum, float period) {
    // A zero period has no range to wrap into (fmod would give NaN).
    if (period == 0.0f) return value;
    float offset = value - minimum;
    float r = minimum + std::fmod(offset, period);
    // fmod keeps the sign of the offset: -30 with minimum 0 and period 360 leaves -30, which one
    // added period turns into 330.
    if (r < minimum) r = r + period;
    return r;
}

float SqrtF(float x) { return std::sqrt(x); }

}  // namespace ZRK
