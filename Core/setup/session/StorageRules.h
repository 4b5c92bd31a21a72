#pragma once
// The rules of the storage pages without any window: which naming rows a
// naming scheme shows, how typed numbers are limited, how a picked storage
// file name gives back the user-defined part, the split limits, the DTM file
// types offered and the DTM name that follows a type change, and the rows of
// the automatic recording and transfer grids. These rules decide where every
// recording goes and under which name, so they are tested as tables here and
// the Qt pages only move values between cells and these functions.
#include "platform/mfc/CString.h"
#include "platform/win32/SystemTime.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CAutoSurvey;
class CBackup;

namespace Rux::SessionSetup
{
// A drop-down list: texts with the item data of each entry.
struct sChoice
{
    std::string text;
    int value = 0;
};
using ChoiceList = std::vector<sChoice>;
// The value of the entry whose text equals `text` without case; -1 for none.
int ChoiceValue(const ChoiceList& list, const std::string& text);
// The text of the entry that carries `value`; empty for none.
std::string ChoiceText(const ChoiceList& list, int value);

// The leading integer of a text as atoi reads it (sign, digits), 0 for none,
// limited to the 32-bit range.
std::int32_t LeadingInteger(const std::string& text);

// --- Storage database naming ------------------------------------------------

// Rows of the naming grid.
enum eStorageNameRow : int
{
    kNameRowScheme = 0,
    kNameRowSeparator1,
    kNameRowPrefix,
    kNameRowCounter,
    kNameRowUserDefined,
    kNameRowSeparator2,
    kNameRowFile,
    kNameRowFileButton,
    kNameRowCount
};
// The display name of a naming scheme; outside 0..6 "[ User Defined ]".
std::string NamingSchemeName(int scheme);
// The schemes offered, in list order.
const ChoiceList& NamingSchemeChoices();
// Which naming rows scheme `scheme` shows.
std::array<bool, kNameRowCount> StorageNameRowsShown(int scheme);
// The scheme a typed naming text gives: a text that names no offered scheme
// keeps the stored one (a scheme of -1 would name files by an empty template).
int ReadNamingScheme(const std::string& text, int stored);
// A typed prefix number or counter: below 1 or above 9999 becomes 1.
int ClampNamingNumber(const std::string& text);
// The arrow buttons: up (true) or down from the stored value; counting up
// from 9999 wraps to 1, counting down stops at 1.
int StepNamingNumber(int stored, bool up);
// The user-defined name a picked storage file name (without folder) gives
// under a scheme: the file-number suffix " - NNNN", the prefix "NNNN - " of
// scheme 2 and the date-time "YYYYmmdd_HHMMSS - " of scheme 4 are taken off,
// then the extension.
std::string UserNameFromPickedFile(const std::string& fileName, int scheme);

// --- Storage control ----------------------------------------------------------

inline constexpr std::int32_t kMinSplitSize = 105472; // 0x19C00 bytes
// The split methods offered: "DTM File Size" (3) only when the DTM file can
// be split by size (not for types 2 and 4).
ChoiceList SplitModeChoices(int dtmFileType);
// "Time Threshold:": the leading number truncated, made positive, at least 1.
std::int32_t ReadSplitMinutes(const std::string& text);
// "File Size Limit:" in MB: computed in 64 bits, at least 105472 bytes and
// at most what the 32-bit field holds.
std::int32_t ReadSplitSize(const std::string& text);
// "%.1lf [MB]" of a byte count (kilobytes in whole numbers, then MB).
std::string SplitSizeText(std::int32_t bytes);

// Rows of the automatic recording grid.
enum eAutoRecordingRow : int
{
    kAutoRowMethod = 0,
    kAutoRowStartFix,
    kAutoRowStartDsol,
    kAutoRowStartMp,
    kAutoRowStartDate,
    kAutoRowStartTime,
    kAutoRowStopFix,
    kAutoRowStopDeol,
    kAutoRowStopMp,
    kAutoRowStopDate,
    kAutoRowStopTime,
    kAutoRowOfftrack,
    kAutoRowHeading,
    kAutoRowWait,
    kAutoRowAreaRules,
    kAutoRowCount
};
struct sAutoRowState
{
    bool shown = false;
    bool valueEnabled = true;
};
std::array<sAutoRowState, kAutoRowCount> AutoRecordingRows(const CAutoSurvey& autoSurvey);
// The method list in its order.
const ChoiceList& AutoRecordingMethodChoices();
// The area-rule summary: rules with an action and at least three points.
std::string AreaRuleSummary(const CAutoSurvey& autoSurvey);
// A start time before `now` becomes `now`; a stop time not after the start
// becomes the start. Times are local.
void NormaliseTimes(CAutoSurvey& autoSurvey, const SYSTEMTIME& now);

// Rows of the transfer grid.
enum eBackupRow : int
{
    kBackupRowMethod = 0,
    kBackupRowDbFolderGrey,
    kBackupRowDbFolder,
    kBackupRowSeparator1,
    kBackupRowIncludeDtm,
    kBackupRowDtmFolderGrey,
    kBackupRowDtmFolder,
    kBackupRowSeparator2,
    kBackupRowIncludeXtf,
    kBackupRowXtfFolderGrey,
    kBackupRowXtfFolder,
    kBackupRowSeparator3,
    kBackupRowLogFile,
    kBackupRowCount
};
inline constexpr std::uint32_t kBackupIncludeDtm = 0x2;
inline constexpr std::uint32_t kBackupIncludeXtf = 0x10;
std::array<bool, kBackupRowCount> BackupRowsShown(const CBackup& backup);

// --- DTM file -----------------------------------------------------------------

// The entries of the "Format:" list. In batch mode with a user-defined name
// the processed-data types are not offered and a current one becomes 3.
ChoiceList DtmFileTypeChoices(bool batchMode, int dtmOption, bool allowLegacy, int autoSplitMode, int& dtmFileType);
const ChoiceList& DtmNamingChoices();
const ChoiceList& FlaggedFootprintChoices();
// The type the "Format:" row shows (the processed-data types show as 14).
int DtmFormatRowType(int dtmFileType);
bool IsFlaggedFootprintType(int dtmFileType);
// The DTM name after a type or naming change: the base's file name without
// extension, characters that no file name may hold replaced by blanks, the
// type's extension.
std::string DtmNameAfterChange(const std::string& base, int dtmFileType);
// Whether the WSV header section shows: a WSV project (quality standard 2)
// and a DTM file type that writes the binary MBES file's kin.
bool WsvHeaderShown(int qualityStandard, int dtmFileType);
// A layer name as stored: blanks trimmed, the first 11 characters.
std::string DtmLayerName(const std::string& text);
} // namespace Rux::SessionSetup

namespace Rux::SessionSetup
{
// The XTF sonar types: "NN - " and a description, with the format's code.
ChoiceList GetXtfSonarTypeOptions();
} // namespace Rux::SessionSetup
