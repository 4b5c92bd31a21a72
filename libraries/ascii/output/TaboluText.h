#pragma once
// Text conversions shared by the output template classes: stored numbers are
// read as a leading decimal number (0 when there is none) without regard to
// the process locale, and stored lists are split with empty parts dropped.
#include "platform/mfc/CString.h"

#include <string>
#include <vector>

namespace Rux::Tabolu
{
// A leading integer after blanks ("12abc" gives 12, "abc" 0), limited to the
// 32-bit range.
int ReadInt(const std::string& text);
// A leading floating-point number after blanks; 0 when there is none.
double ReadDouble(const std::string& text);
// The parts of a text between any of the separator characters, empty parts dropped.
std::vector<std::string> SplitParts(const std::string& text, const char* separators);
bool EqualNoCase(const std::string& a, const std::string& b);
std::string ToUpper(std::string text);
std::string ToLower(std::string text);
} // namespace Rux::Tabolu
