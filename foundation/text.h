// Number formatting and text encoding with fixed rules: integers and floats are
// formatted digit by digit (fractions truncated, never rounded), so the texts on
// screen, in file names and in the calls to the editor pages are the same on
// every run. No locale is consulted; bytes are unsigned.
#pragma once

#include <cstdint>
#include <string>

namespace ZRK {

// Decimal text: no plus sign, no grouping.
std::string IntToString(int32_t value);
// Decimal text with leading zeros up to minDigits digits (the sign is not counted).
std::string IntToStringPadded(int32_t value, uint8_t minDigits);
// Fixed-point text with the fraction truncated to the given number of decimals;
// a zero fraction is left out unless keepZeroFraction is set.
std::string FloatToString(uint8_t decimals, float value, bool keepZeroFraction = false);
// "Yes" or "No".
std::string BoolToYesNo(bool value);
// "true" or "false".
std::string BoolToTrueFalse(bool value);
// Every byte other than 0-9, A-Z and a-z becomes "%" and two upper-case hex digits.
std::string UrlEncode(const std::string& text);
// Undoes the "%XX" escapes (upper-case hex digits only); the empty string when an
// escape is malformed.
std::string PercentDecode(const std::string& text);
// Makes the text safe inside a JavaScript string literal in single or double
// quotes: quotes, backslash and slash get a backslash, line feed and carriage
// return become \n and \r.
std::string EscapeJsString(const std::string& text);
// Appends one item to a JavaScript array literal under construction: "[" when
// the text is still empty, a "," after an earlier item, then the item
// percent-encoded between single quotes.
void AppendJsArrayItem(std::string& array, const std::string& item);
// Ends the array literal with "]" ("[]" when no item was appended).
void CloseJsArray(std::string& array);
// Truncation toward zero that saturates at the int32 range instead of
// overflowing; NaN gives 0.
int32_t TruncateToInt(double x);
// Nearest integer, halves away from zero.
int32_t RoundToInt(float x);
// The value wrapped into [minimum, minimum + period) for a positive period.
float WrapToRange(float value, float minimum, float period);
// Single-precision square root.
float SqrtF(float x);

}  // namespace ZRK
