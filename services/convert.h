#pragma once
// Conversions the whole program shares.
#include <windows.h>

#include <string>

namespace convert {

// Numeric reading of a text: the number its leading numeric part forms (an
// optional sign, digits, one "." whatever the locale, an optional exponent;
// blanks ignored); 0 when it does not begin with a number.
double Val(const std::string& text);

// Nearest whole number, ties to the even neighbour.
double RoundHalfEven(double v);

// v rounded half to even into a signed 32-bit number; false (and *out 0)
// when it lies outside that range.
bool ToLong(double v, long* out);

// A number in the pattern "###0.#0": rounded to two decimal places, no digit
// grouping, the user's decimal separator.
std::string FormatSizeNumber(double v);

// A number as text the way the platform turns numbers into text for the
// user's locale (the user's decimal separator, no grouping).
std::string NumberToText(double v);

// Reads text as a date with the platform's date conversion for the user's
// locale (date texts in the locale's forms, or a plain number of days after
// 30 December 1899); false when it is no date.
bool TextToDate(const std::string& text, SYSTEMTIME* out);

std::string ToLower(const std::string& s);
std::string Trim(const std::string& s);  // leading and trailing blanks
// Every occurrence of what replaced by with, left to right.
std::string Replace(const std::string& s, const std::string& what, const std::string& with);

}  // namespace convert
