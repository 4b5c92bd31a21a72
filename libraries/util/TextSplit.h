#pragma once
// Splitting, fields, padding, case-insensitive comparison and unique names,
// on CString (string arrays are std::vector<CString>) and, in namespace Rux,
// on standard strings.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

using CStringArray = std::vector<CString>;
using CDWordArray = std::vector<DWORD>;

CString LoadResourceString(UINT id);
// "text (detail)", or the text alone when the detail is null.
CString FormatWithDetail(const char* text, const char* detail);
// The characters strictly between the first open and the first close character.
CString TextBetween(const CString& text, char open, char close);
CString GetField(const CString& text, int index, char separator);
int CountChar(const CString& text, char c);
int SplitString(const CString& text, CStringArray& parts, char separator, bool skipEmpty);
int SplitStringAny(const CString& text, CStringArray& parts, const char* separators, bool keepEmpty, bool trim);
// Guesses the column separator of a text of numbers; false when nothing but numbers is there.
bool GuessSeparator(char& separator, const CString& text);
// Hex digits to a value; other characters are not rejected. The second form expects upper case.
std::uint32_t HexTextToInt(const CString& text);
std::uint32_t HexTextToIntUpper(const CString& text);
int CompareNoCase(const CString& a, const CString& b);
int FindNoCase(const CString& text, const CString& sub);
CString PadText(const CString& text, int width, bool force, bool rightAlign);
CString TruncateAtWord(const CString& text, int maxLength);
CString MakeUniqueName(const CStringArray& names, bool caseSensitive, const CString& base);
std::vector<std::string> ToStdStringVector(const CStringArray& array);
void ToCStringArray(const std::vector<std::string>& strings, CStringArray& array);
void SortStringsWithData(CStringArray& names, CDWordArray& data, bool keepFirst);

namespace Rux
{
int count_char(const std::string& s, char c);
std::vector<std::string> split(const std::string& s, char separator);
std::vector<std::string> split_any(const std::string& s, const std::string& separators);
int compare_no_case(const std::string& a, const std::string& b);
std::string to_binary_string(std::uint32_t value);
} // namespace Rux
