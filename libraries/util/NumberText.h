#pragma once
// Numbers, byte sizes and distances as the operator sees them, and tests and
// extractors for typed numeric text.
#include <cstdint>

#include "platform/mfc/CString.h"

// The user's decimal separator; "." when the locale has none.
CString GetDecimalSeparator();

// Kilobytes: compact "1.5MB", else the rounded-up kilobytes grouped by the locale ("1,234KB").
CString FormatKilobytes(std::uint32_t bytes, bool compact);
CString FormatKilobytes(std::uint64_t bytes, bool compact);
CString FormatByteSize(double bytes);            // "1023 bytes", "1.0 KB", ...
CString FormatByteSizeShort(std::int32_t bytes); // "12.00 B", "1.50 KB", "2.00 MB"

int GetAutoDecimals(double value);

constexpr int kDistanceNauticalMiles = 0;
constexpr int kDistanceMetres = 1;
constexpr int kDistanceKilometres = 2;
constexpr int kDistanceAuto = 3;
// decimals -1 picks them from the distance in nautical miles.
CString FormatDistance(double nauticalMiles, int decimals, int unit);
CString FormatValueWithUnit(double value, int decimals, const CString& unit);
// A value with a fixed number of decimals (0..15) as the operator reads it:
// one that rounds to zero there shows as "0.0", not "-0.0" (a height that
// went through a conversion comes back as -1e-9 or -0.0).
CString FormatFixed(double value, int decimals);

void TrimTrailingZeros(CString& text, int minimumDecimals);
CString FormatDoubleTrimmed(double value, int minimumDecimals);
CString FormatFloatTrimmed(float value, int minimumDecimals);
// Hectometres, then the metres: 12.345 with 3 decimals gives "123+45.000".
CString FormatStation(double value, int decimals);
void RoundNumberText(CString& text, int& decimals);

bool IsNumberText(const char* text);
bool HasOnlyIntegerChars(const char* text);
// The first number in a text ("depth=-12.5m" gives -12.5); output untouched on failure.
bool ExtractNumber(const char* text, double& value);
