#pragma once
// The output field catalogue: the fixed, numbered vocabulary of every value an
// output template can name. Templates store a field by its name; items keep
// the index. The flag bits say which formats a field's value gets, which
// defaults apply and where it is placed. The names, including their case and
// blanks, are part of the template file format and never change.
#include "platform/mfc/CString.h"

#include <cstdint>

// Number of catalogue entries (indices 0 to kFieldCount - 1).
inline constexpr int kFieldCount = 773;

// Catalogue flag bits acted on by the output templates.
enum TaboluFieldFlag : uint32_t
{
    kFieldText = 0x8,              // the value gets a text format
    kFieldNumber = 0x10,           // a number format
    kFieldInteger = 0x20,          // an integer number format ("%d")
    kFieldTime = 0x40,             // a time format
    kFieldGeographic = 0x100,      // a latitude or longitude: a geographic format
    kFieldKeepsTextFormat = 0x200, // comments: the template's text defaults are not copied
    kFieldFilePath = 0x400,        // a fixed text that names a file keeps only its file name
    kFieldDeskewDefault = 0x800,   // the template's deskew default applies
    kFieldHeight = 0x1000,         // heights start at the chart datum level
    kFieldNorthDefault = 0x2000,   // the template's north-reference default applies
    kFieldCmODefault = 0x4000,     // the template's computed-minus-observed default applies
    kFieldKeepsStaleAge = 0x40000, // a new item keeps the template's stale age
    kFieldSpeed = 0x100000,        // unit metres per second
    kFieldAngle = 0x200000,        // unit degrees
    kFieldRateOfTurn = 0x400000,   // unit degrees per minute
    kFieldProduction = 0x1000000,  // unit in situ cubic metres per second
    kFieldBackground = 0x8000000,  // the display background: ordered last
};

// The full name of an entry; empty for -1 and for the reserved entry 18,
// "Unknown" for the separators and any number outside the table.
CString GetFieldName(int index);
// The catalogue flags of an entry; 0 for -1, the separators and any number
// outside the table.
uint32_t GetFieldFlags(int index);
