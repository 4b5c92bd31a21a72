#pragma once
// Format codes of layout fields: per value type, which numbers name which
// notation of a value (decimals of a real, the pattern of a time or date, the
// notation of a coordinate, the colour notation), the names the layout editor
// offers, the rule that replaces an invalid code by the type's default, and the
// conversion of codes from the older numbering.
#include <map>
#include <string>

namespace Rux::Format::ASCII
{
// The kind of value a category holds; stored in layout files as its number.
enum ValueType : int
{
    Skip = 0,
    Integer = 1,
    Real = 2,
    Text = 3,
    Time = 4,
    Date = 5,
    Latitude = 6,
    Longitude = 7,
    Array = 8,
    Color = 9,
};

// Adds the display names of the type's codes; true when the map holds any entry afterwards.
bool GetFormatTypeNames(int valueType, std::map<int, std::string>& names);
// Adds the printf/strftime notations of the type's codes; codes without one get no entry.
bool GetFormatTypeStrings(int valueType, std::map<int, std::string>& notations);
// The code itself when valid for the type, else the type's default (0 for types without codes).
int NormaliseFormatType(int valueType, int code);
// The current code of an older one; false (out unchanged) when the code has none.
bool ConvertLegacyFormatType(int code, int& current);
} // namespace Rux::Format::ASCII
