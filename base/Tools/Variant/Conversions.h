#pragma once

#include <string>
#include <string_view>

// Number-to-text and text-to-number conversions of the media engine's tools.
// They never depend on the user's locale: a decimal point is always ".".
namespace ZvTools {

std::string ToString(bool value);
std::string ToString(long value);
std::string ToString(unsigned long value);
std::string ToString(long long value);
// Whole numbers print without a fraction; others as "%.4f", or "%e" when
// very large (> 1e9) or very small (< 0.005).
std::string ToString(double value);

double ToDouble(bool value);
double ToDouble(long value);
double ToDouble(unsigned long value);
double ToDouble(double value);

// The leading number of the text as the C library's strtod reads it in the
// "C" locale (blanks, sign, decimal or hexadecimal, inf, nan); 0 when there is none.
double StringToDouble(std::string_view text);

} // namespace ZvTools
