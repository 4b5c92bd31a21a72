#pragma once
// The standard string functions of the program: number/text conversions that
// take a fallback and never throw, printf-style formatting, substrings,
// comparisons and searches with optional case folding, replacement, path text
// normalisation and joining.
//
// Narrow strings hold UTF-8; wide strings are UTF-16 (std::u16string). Number
// texts always use the "C" conventions ('.' as decimal point), whatever the
// process locale is.
#include <cstdarg>
#include <ios>
#include <string>
#include <vector>

namespace Rux
{
// ---- Numbers to text (classic locale) ----
std::string to_string_fixed(double value, int decimals);
std::string to_string_fixed(float value, int decimals);
// floatfield: std::ios_base::scientific, std::ios_base::fixed, or anything else
// for the default notation (precision then counts significant digits).
std::string to_string(double value, int precision, std::ios_base::fmtflags floatfield);
std::string to_string(float value, int precision, std::ios_base::fmtflags floatfield);
std::string to_string(int value);
std::string to_string(long long value);

std::u16string to_u16string_fixed(double value, int decimals);
std::u16string to_u16string(double value, int precision, std::ios_base::fmtflags floatfield);
std::u16string to_u16string(int value);
std::u16string to_u16string(long long value);

// ---- Text to numbers: leading white space and a sign are taken, text after
// the number is ignored; no number or a value out of range gives the fallback.
int to_int(const std::string& text, int fallback);
unsigned to_unsigned(const std::string& text, unsigned fallback); // parsed as to_int
long long to_int64(const std::string& text, long long fallback);
double to_double(const std::string& text, double fallback);
int to_int(const std::u16string& text, int fallback);
unsigned to_unsigned(const std::u16string& text, unsigned fallback);
long long to_int64(const std::u16string& text, long long fallback);
double to_double(const std::u16string& text, double fallback);
// The value of the last run of decimal digits ("ITRF2005" gives 2005). A line
// break before that run, or no digits at all, gives the fallback.
int last_number(const std::string& text, int fallback);

// ---- Substrings (clamped, never throw) ----
std::string left(const std::string& s, size_t n);
std::string right(const std::string& s, size_t n);
std::string mid(const std::string& s, size_t pos, size_t count);
std::string mid(const std::string& s, size_t pos);

// ---- Formatting, independent of the process locale ----
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format_v(const char* fmt, va_list args) __attribute__((format(printf, 1, 0)));
// Wide forms: the format is UTF-16; %s arguments are narrow UTF-8 texts.
std::u16string format(const char16_t* fmt, ...);
std::u16string format_v(const char16_t* fmt, va_list args);

// ---- Comparisons and searches (narrow). ignore_case folds both sides with
// the upper-case mapping of the global C++ locale.
bool equals(const std::string& a, const std::string& b, bool ignore_case);
// On copies: removes blanks (space class) and/or punctuation before comparing.
bool equals(const std::string& a, const std::string& b, bool ignore_case, bool ignore_blanks, bool ignore_punctuation);
bool contains(const std::string& s, const std::string& part, bool ignore_case);
// all: every part occurs (true for none); otherwise at least one (false for none).
bool contains_all_or_any(const std::string& s, const std::vector<std::string>& parts, bool all, bool ignore_case);
bool starts_with(const std::string& s, const std::string& prefix, bool ignore_case);
bool starts_with_any(const std::string& s, const std::vector<std::string>& prefixes, bool ignore_case);
bool ends_with(const std::string& s, const std::string& suffix, bool ignore_case);
bool ends_with_any(const std::string& s, const std::vector<std::string>& suffixes, bool ignore_case);

// ---- Changing text ----
// Left to right; replaced text is not searched again. An empty `from` does nothing.
void replace_all(std::string& s, const std::string& from, const std::string& to);
void replace_all(std::u16string& s, const std::u16string& from, const std::u16string& to);
// Replaces a case-insensitive ending; false (and no change) when it is absent.
bool replace_suffix(std::string& s, const std::string& suffix, const std::string& replacement);
bool replace_suffix(std::u16string& s, const std::u16string& suffix, const std::u16string& replacement);
// Only 'A' to 'Z' change.
std::string to_lower(const std::string& s);
std::u16string to_lower(const std::u16string& s);

// ---- Path texts (nothing touches the file system) ----
// Trims blanks, turns '\' into '/', and adds or removes one final '/'.
std::string normalize_path(const std::string& path, bool trailing_slash);
std::u16string normalize_path(const std::u16string& path, bool trailing_slash);
// base + separator + name; the base unchanged when it already ends in that name
// as its last component (or equals it), ignoring case.
std::string join_path(const std::string& base, const std::string& name);
std::u16string join_path(const std::u16string& base, const std::u16string& name);

// ---- UTF-8 and wide text; malformed input throws std::range_error ----
std::string to_utf8(const std::u16string& text);
std::u16string from_utf8(const std::string& text);
} // namespace Rux
