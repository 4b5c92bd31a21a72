#pragma once
// What the profile export keeps and offers: the three exchange formats
// with their file-dialog filters and default names, the profile range
// (current only, all to one file, all to separate files), the record-type-0
// properties of the NODEF-1 format with their code lists, and the choices
// kept per user in the settings store's "STANAG" section.
#include "libraries/core/SettingsProvider.h"
#include "libraries/svp/ProfileWriters.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Rux::Echosounder
{
struct sExportFormat
{
    int id;
    const char* text;
    const char* filter;
    const char* defaultName;
};
// In list order (also their sorted order): ASCII 10, CARIS 14, NODEF 12.
const std::vector<sExportFormat>& ExportFormats();
const sExportFormat* FindExportFormat(int id);

// The range radio buttons against the stored switches.
int RangeOfSwitches(int exportAll, int oneFile);
void SwitchesOfRange(int range, int& exportAll, int& oneFile);

struct sExportChoices
{
    int exportAll = 0;
    int oneFile = 0;
    Svp::sNodefMetaData metaData;
};
inline constexpr const char* kStanagSection = "STANAG";
inline constexpr int kStanagProduct = 2;
inline constexpr int kStanagComponent = 8;
inline constexpr size_t kMetaDataBytes = 40;
// Absent values keep the defaults; a metadata value of another size is ignored.
sExportChoices ReadExportChoices(ISettingsProvider& settings);
void WriteExportChoices(ISettingsProvider& settings, const sExportChoices& choices);
// The metadata as ten little-endian 32-bit integers, and back.
std::vector<uint8_t> PackMetaData(const Svp::sNodefMetaData& metaData);
Svp::sNodefMetaData UnpackMetaData(const uint8_t* bytes);

// The name part of the last export path (after the last separator), or the
// format's default name when that is empty.
std::string ExportFileName(const std::string& lastPath, int formatId);
// The number a text starts with (after blanks and a sign), 0 when none.
int32_t LeadingNumber(const std::string& text);
// The report after an export of n profiles (empty when nothing was written).
std::string ExportReport(int written, bool oneFile, bool exportAll, const std::string& path);

// A NODEF-1 code list: texts in list order and their stored codes.
struct sCodeList
{
    const char* label;
    std::vector<std::pair<std::string, int>> items;
};
// Country, instrument, classification, determination, accuracy,
// digitisation, interpolation, in that order.
const std::vector<sCodeList>& StanagCodeLists();
// The metadata field each list sets, in the same order.
int32_t& StanagField(Svp::sNodefMetaData& metaData, int list);
} // namespace Rux::Echosounder
