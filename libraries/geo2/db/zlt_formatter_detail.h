#pragma once
// What the steps of the zlt formatter share: the record ids they write, the message prefix, the
// bounded text copy of the stored layouts and the catalogue number of a model id.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "libraries/geo2/epsg/model_entries.h"

namespace Rux::geo2::db::detail
{

inline constexpr int32_t kRecordEllipsoid = 13;
inline constexpr int32_t kRecordProjection = 16;
inline constexpr int32_t kRecordSurveyUnit = 153;
inline constexpr int32_t kRecordShiftExtension = 188;
inline constexpr int32_t kRecordDatumShift = 206;
inline constexpr int32_t kRecordChartDatum = 228;
inline constexpr int32_t kRecordLocalGrid = 236;
inline constexpr int32_t kRecordEpochRates = 246;
inline constexpr int32_t kRecordEpochExtension = 247;

inline constexpr double kDegreesInRadian = 57.29577951308232;
inline constexpr const char* kFormatterPrefix = "Rux::geo2::db::zlt_formatter::";

// Copies at most `limit` - 1 characters (and never more than the field less its last byte);
// the rest of the field is zero.
template <size_t N> void put_text(char (&field)[N], const std::string& text, size_t limit = N)
{
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min({text.size(), N - 1, limit - 1}));
}

// One line on the error stream (a problem) or the log stream (a part left out by rule):
// the formatter prefix, the operation's name, the text.
void error_line(const char* operation, const std::string& text);
void log_line(const char* operation, const std::string& text);

// A catalogue id as the 32-bit number the records hold: the id when it is below 2147483647,
// else 2147483647.
int32_t catalogue_number(const wkt::model_id& id);

} // namespace Rux::geo2::db::detail
