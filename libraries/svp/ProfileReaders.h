#pragma once
// Readers of sound-velocity profile files: the text line formats chosen by a
// format id (1 to 20), the instruments' own text and binary files, and files in
// a user-defined ASCII layout. Readers store depth and velocity as the file
// gives them and pressure in bar; a line that matches no pattern is skipped.
#include <string>
#include <string_view>

#include "libraries/ascii/format/Layout.h"
#include "libraries/core/RUXTime.h"
#include "libraries/svp/VelocityProfile.h"

namespace Rux::Svp
{
// Built-in format ids with their own readers.
enum ProfileFormatId : int
{
    kFormatValeport000 = 15,
    kFormatMiniSvp = 16,
    kFormatBaseX = 19,
    kFormatValeportBinary = 20,
};

// Reads a file of a built-in format into the (reset) profile; false when the
// file cannot be opened or a reader failed. The samples read so far stay.
bool ReadProfileFile(CVelocityProfile& profile, const std::string& path, int formatId);
// One text line of a line format into a sample; unit receives a unit header's
// code (1 metres, 2 feet) for format 13 and 0 otherwise.
bool ParseProfileLine(int formatId, const std::string& line, CVelocityProfileItem& sample, int& unit);
// The same line read by the format's scanf pattern alone. ParseProfileLine
// gives the same answer for every line, taking a quicker way where it can.
bool ParseProfileLineByPattern(int formatId, const std::string& line, CVelocityProfileItem& sample, int& unit);
bool ReadUserFormatFile(CVelocityProfile& profile, const std::string& path, const Format::ASCII::CLayout& layout);
// Whether a user layout can give depth (or pressure) and velocity (or what it is computed from).
bool IsUserFormatUsable(const Format::ASCII::CLayout& layout);
// The number after key in line, or fallback when the key does not occur;
// throws std::invalid_argument or std::out_of_range when no number follows.
double ValueAfterKey(const std::string& key, const std::string& line, double fallback);
// The leading number of a field as strtod reads it, 0 when there is none.
double LeadingNumberOf(std::string_view token);
// Seconds since 1970 of a valid time, 0 for an invalid one.
double ToUnixSeconds(const CRUXTime& time);

bool ReadValeport000File(CVelocityProfile& profile, const std::string& path);
bool ReadMiniSvpFile(CVelocityProfile& profile, const std::string& path);
bool ReadBaseXFile(CVelocityProfile& profile, const std::string& path);
bool ReadValeportBinaryFile(CVelocityProfile& profile, const std::string& path);

// Layout of the binary instrument file's header block, from the byte after the
// first CR LF; the block is at least kHeaderBlockBytes long.
namespace ValeportBinary
{
inline constexpr size_t kHeaderLengthOffset = 0;
inline constexpr size_t kCenturyOffset = 5;
inline constexpr size_t kLatitudeOffset = 12;
inline constexpr size_t kLongitudeOffset = 16;
inline constexpr size_t kIdentOffset = 24;
inline constexpr size_t kPressureOffsetOffset = 64;
inline constexpr size_t kOffsetSwitchOffset = 108;
inline constexpr size_t kHeaderBlockBytes = 110;
inline constexpr size_t kRecordBytes = 16;
// Firmware up to this key wrote a header length 50 bytes too large.
inline constexpr const char* kLastLongHeaderFirmware = "734B5";
static_assert(sizeof(float) == 4, "records are IEEE binary32");
} // namespace ValeportBinary
} // namespace Rux::Svp
