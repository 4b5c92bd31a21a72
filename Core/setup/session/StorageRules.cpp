/*
 * Holds the rules of the storage and DTM pages as functions without windows. One group turns
 * settings into choice lists and shown rows; the other turns typed text back into numbers and
 * names, replacing unusable input by a bound, a default or the stored value instead of reporting
 * an error. Lists that never vary are built once on first use and returned by reference, while
 * those that depend on other settings are built on each call. Most functions leave their arguments
 * alone, but NormaliseTimes and DtmFileTypeChoices may correct the setting passed in.
 */
#include "Core/setup/session/StorageRules.h"

#include "Core/app/RecordingNames.h"
#include "Core/session/AutoSurvey.h"
#include "Core/session/Backup.h"
#include "Core/setup/session/PlanningSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace Rux::SessionSetup
{
namespace
{
bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter: tolower is undefined for a negative char, which accented
               // letters can be.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::size_t SkipBlanks(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    return i;
}

// The caller must make sure that from + count lies within the text; nothing is checked here.
bool IsDigits(const std::string& text, std::size_t from, std::size_t count)
{
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                       text.begin() + static_cast<std::ptrdiff_t>(from + count),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Characters that no file name on a vessel's disk may hold.
bool IsReservedInFileName(char c)
{
    return c == '\\' || c == '?' || c == '*' || c == '/' || c == '&' || c == ':' || c == '>' || c == '<' || c == '"' ||
           c == '|';
}

std::string WithoutFolder(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithoutExtension(const std::string& name)
{
    // Only the last dot counts: "a.b.db" gives "a.b".
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}
} // namespace

// Compares without regard to case and gives -1 for a text not in the list, so -1 cannot serve as a
// choice's own value.
int ChoiceValue(const ChoiceList& list, const std::string& text)
{
    for (const sChoice& c : list)
        if (EqualNoCase(c.text, text))
            return c.value;
    return -1;
}

std::string ChoiceText(const ChoiceList& list, int value)
{
    for (const sChoice& c : list)
        if (c.value == value)
            return c.text;
    return {};
}

std::int32_t LeadingInteger(const std::string& text)
{
    std::size_t i = SkipBlanks(text);
    // from_chars accepts a minus sign but no plus sign, so a plus is stepped over by hand.
    if (i < text.size() && text[i] == '+')
        ++i;
    // Parsed in 64 bits so that a number too big for 32 can still be clamped: "3000000000" becomes
    // 2147483647.
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    (void)end;
    // Beyond 64 bits from_chars leaves value untouched, so the bound is chosen from the sign in
    // the text.
    if (ec == std::errc::result_out_of_range)
        return text.find('-') == i ? std::numeric_limits<std::int32_t>::min()
                                   : std::numeric_limits<std::int32_t>::max();
    // Text that doesn't start with a number, the empty text included, counts as 0.
    if (ec != std::errc())
        return 0;
    return static_cast<std::int32_t>(std::clamp<long long>(value, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

// --- Storage database naming ------------------------------------------------

std::string NamingSchemeName(int scheme)
{
    switch (scheme)
    {
    case 0: return "LINE NAME";
    case 1: return "PREFIX NR - LINE NAME";
    case 2: return "PREFIX NR - [ User Defined ]";
    case 3: return "DATE_TIME - LINE NAME";
    case 4: return "DATE_TIME - [ User Defined ]";
    case 6: return "COUNTER - [ User Defined ]";
    // Takes in scheme 5 and every number without a case of its own.
    default: return "[ User Defined ]";
    }
}

const ChoiceList& NamingSchemeChoices()
{
    static const ChoiceList list = [] {
        ChoiceList l;
        // The order is the list's display order. Scheme 0 is not offered, so ReadNamingScheme
        // returns it only when it was already stored.
        for (int scheme : {1, 2, 3, 4, 6, 5})
            l.push_back({NamingSchemeName(scheme), scheme});
        return l;
    }();
    return list;
}

std::array<bool, kNameRowCount> StorageNameRowsShown(int scheme)
{
    // The schemes with a user-defined part show the name row and the file button; the others show
    // the file row instead, so the two file rows never appear together.
    const bool userDefined = scheme == 2 || scheme == 4 || scheme == 5 || scheme == 6;
    std::array<bool, kNameRowCount> shown{};
    shown[kNameRowScheme] = true;
    shown[kNameRowSeparator1] = true;
    shown[kNameRowPrefix] = scheme != 0 && scheme != 3 && scheme != 6;
    shown[kNameRowCounter] = scheme == 5 || scheme == 6;
    shown[kNameRowUserDefined] = userDefined;
    shown[kNameRowSeparator2] = true;
    shown[kNameRowFile] = !userDefined;
    shown[kNameRowFileButton] = userDefined;
    return shown;
}

int ReadNamingScheme(const std::string& text, int stored)
{
    const int scheme = ChoiceValue(NamingSchemeChoices(), text);
    return scheme == -1 ? stored : scheme;
}

// A number out of range becomes 1, not the nearest bound: "12000" gives 1, as do "0" and text
// without a number, while "0042" gives 42.
int ClampNamingNumber(const std::string& text)
{
    const std::int32_t value = LeadingInteger(text);
    return value < 1 || value > 9999 ? 1 : value;
}

// Steps up wrap round, from 9999 to 1, but steps down stop at 1.
int StepNamingNumber(int stored, bool up)
{
    int value = up ? stored + 1 : stored - 1;
    if (value <= 0)
        value = 1;
    return value > 9999 ? 1 : value;
}

// Strips what the naming scheme adds, so that the picked name can serve as the user-defined part
// again without doubling it. With scheme 2, "0012 - Quay - 0003.db" becomes "0012 - Quay.db", then
// "Quay.db" and finally "Quay". The file number goes first and leaves the extension in place for
// the last step. The size checks keep at least one character and must come before the compare
// calls, whose positions would otherwise lie outside the name.
std::string UserNameFromPickedFile(const std::string& fileName, int scheme)
{
    std::string name = fileName;
    // " - 0003.db": the file number in front of the extension.
    if (name.size() > 10 && name.compare(name.size() - 10, 3, " - ") == 0)
        name.erase(name.size() - 10, 7);
    // "0012 - ": the prefix number.
    if (scheme == 2 && name.size() >= 8 && name.compare(4, 3, " - ") == 0)
        name.erase(0, 7);
    // "20260314_101500 - ": the date and time the scheme's template writes.
    if (scheme == 4 && name.size() > 18 && name.compare(15, 3, " - ") == 0 && IsDigits(name, 0, 8) && name[8] == '_' &&
        IsDigits(name, 9, 6))
        name.erase(0, 18);
    return WithoutExtension(name);
}

// --- Storage control ----------------------------------------------------------

ChoiceList SplitModeChoices(int dtmFileType)
{
    static const CAutoSurvey names;
    ChoiceList list;
    // Split mode 3 is left out for DTM file types 2 and 4. DtmFileTypeChoices keeps the matching
    // rule for type 2, so a change to one list has to be made in the other.
    for (int mode = 0; mode < 4; ++mode)
        if (mode != 3 || (dtmFileType != 2 && dtmFileType != 4))
            list.push_back({names.GetSplitModeName(mode).GetString(), mode});
    return list;
}

std::int32_t ReadSplitMinutes(const std::string& text)
{
    // The sign and the fraction are dropped: "-2.7" gives 2, and "0.5" gives the minimum of 1.
    const double minutes = std::fabs(std::trunc(LeadingNumber(text)));
    if (minutes < 1.0)
        return 1;
    // Compared while still a double, since converting a value outside the integer's range is
    // undefined.
    return minutes >= double(std::numeric_limits<std::int32_t>::max()) ? std::numeric_limits<std::int32_t>::max()
                                                                       : static_cast<std::int32_t>(minutes);
}

std::int32_t ReadSplitSize(const std::string& text)
{
    const double mb = std::fabs(LeadingNumber(text));
    constexpr double kMax = double(std::numeric_limits<std::int32_t>::max());
    // The text is in megabytes and the result in bytes: "1.5" is 1572864 before the lower bound
    // kMinSplitSize is applied. The upper bound is tested first, ahead of the integer conversion.
    const double bytes = std::trunc(mb * 1024.0 * 1024.0);
    if (bytes >= kMax)
        return std::numeric_limits<std::int32_t>::max();
    const std::int64_t value = static_cast<std::int64_t>(bytes);
    return static_cast<std::int32_t>(std::max<std::int64_t>(value, kMinSplitSize));
}

std::string SplitSizeText(std::int32_t bytes)
{
    CString text;
    // The first division is a whole-number one and drops any part of a kilobyte; 1572864 becomes
    // 1536 and prints as "1.5 [MB]".
    text.Format("%.1lf [MB]", double(bytes / 1024) / 1024.0);
    return text.GetString();
}

// In each pair the first value mainly follows the recording method and the second the start and
// stop switches. The start and stop rows of the chosen method therefore keep a true first value
// while their switch is off, and only the second turns false.
std::array<sAutoRowState, kAutoRowCount> AutoRecordingRows(const CAutoSurvey& a)
{
    const bool start = a.StartRecording != 0;
    // Method 5 works by area rules, so a StopRecording left over from another method is ignored.
    const bool stop = a.StopRecording != 0 && a.Type != 5;
    const bool positional = a.Type == 1 || a.Type == 2 || a.Type == 3;
    std::array<sAutoRowState, kAutoRowCount> rows{};
    rows[kAutoRowMethod] = {true, true};
    rows[kAutoRowStartFix] = {a.Type == 1, start};
    rows[kAutoRowStartDsol] = {a.Type == 2, start};
    rows[kAutoRowStartMp] = {a.Type == 3, start};
    rows[kAutoRowStartDate] = {a.Type == 4, start};
    rows[kAutoRowStartTime] = {a.Type == 4, start};
    rows[kAutoRowStopFix] = {a.Type == 1, stop};
    rows[kAutoRowStopDeol] = {a.Type == 2, stop};
    rows[kAutoRowStopMp] = {a.Type == 3, stop};
    rows[kAutoRowStopDate] = {a.Type == 4, stop};
    rows[kAutoRowStopTime] = {a.Type == 4, stop};
    rows[kAutoRowOfftrack] = {positional && (start || stop), a.UseOfftrackWindow != 0 && (start || stop)};
    rows[kAutoRowHeading] = {positional && (start || stop), true};
    rows[kAutoRowWait] = {positional && stop && a.NextLineSelType != 0, true};
    rows[kAutoRowAreaRules] = {a.Type == 5, true};
    return rows;
}

const ChoiceList& AutoRecordingMethodChoices()
{
    static const ChoiceList list = [] {
        const CAutoSurvey names;
        ChoiceList l;
        // Display order, not numeric order; each entry carries its type number, so the order can
        // change without touching stored settings.
        for (int type : {0, 5, 2, 3, 1, 4})
            l.push_back({names.GetTypeName(type).GetString(), type});
        return l;
    }();
    return list;
}

std::string AreaRuleSummary(const CAutoSurvey& a)
{
    int valid = 0;
    // A rule counts only when it has an action and an outline of at least three points, the fewest
    // that can enclose an area.
    for (const sAreaRule& rule : a.GetAreaRules())
        if (rule.What != 0 && rule.Where.Outline.GetCount() >= 3)
            ++valid;
    if (valid == 0)
        return "No valid area rules have been defined yet";
    if (valid == 1)
        return "1 valid area rule is defined";
    return std::to_string(valid) + " valid area rules are defined";
}

// The start must be settled before the stop, which is compared with the corrected start. At 10:00,
// a start of 09:00 and a stop of 09:30 both become 10:00. Times are converted for the comparison
// because SYSTEMTIME has no ordering of its own.
void NormaliseTimes(CAutoSurvey& a, const SYSTEMTIME& now)
{
    if (CAutoSurvey::LocalToUnix(a.StartTime) < CAutoSurvey::LocalToUnix(now))
        a.StartTime = now;
    if (CAutoSurvey::LocalToUnix(a.StopTime) <= CAutoSurvey::LocalToUnix(a.StartTime))
        a.StopTime = a.StartTime;
}

// Each folder has a grey row and a normal row, and the backup method picks between them. The
// database folder always shows one of the two; the DTM and XTF folders show one only while their
// include flag is set.
std::array<bool, kBackupRowCount> BackupRowsShown(const CBackup& b)
{
    const bool method = b.BackupMethod != 0;
    const bool dtm = (b.BackupFlag & kBackupIncludeDtm) != 0;
    const bool xtf = (b.BackupFlag & kBackupIncludeXtf) != 0;
    std::array<bool, kBackupRowCount> shown{};
    shown[kBackupRowMethod] = true;
    shown[kBackupRowDbFolderGrey] = !method;
    shown[kBackupRowDbFolder] = method;
    shown[kBackupRowSeparator1] = true;
    shown[kBackupRowIncludeDtm] = true;
    shown[kBackupRowDtmFolderGrey] = !method && dtm;
    shown[kBackupRowDtmFolder] = method && dtm;
    shown[kBackupRowSeparator2] = true;
    shown[kBackupRowIncludeXtf] = true;
    shown[kBackupRowXtfFolderGrey] = !method && xtf;
    shown[kBackupRowXtfFolder] = method && xtf;
    shown[kBackupRowSeparator3] = true;
    shown[kBackupRowLogFile] = true;
    return shown;
}

// --- DTM file -----------------------------------------------------------------

ChoiceList DtmFileTypeChoices(bool batchMode, int dtmOption, bool allowLegacy, int autoSplitMode, int& dtmFileType)
{
    // dtmFileType goes in and out: in a batch run with user-defined names, a type that is not
    // offered there is changed to 3, so the caller must read it again after the call.
    ChoiceList list{{"Disabled", 0}};
    if (batchMode && dtmOption == 1)
    {
        // A batch run names user-defined DTM files itself; the processed-data
        // file needs the recording's own name.
        if (dtmFileType == 5 || dtmFileType == 7 || dtmFileType == 12 || dtmFileType == 13 || dtmFileType == 14)
            dtmFileType = 3;
    }
    else
    {
        list.push_back({"*.kvt - Dorvu Processing", 14});
        if (allowLegacy)
        {
            list.push_back({"*.kvt - **LEGACY** Dorvu Processing old format", 12});
            list.push_back({"*.kvt - **LEGACY** Dorvu Processing old format (Reduced)", 13});
        }
    }
    list.push_back({"*.pts - ASCII Grid (East North Depth)", 3});
    list.push_back({"*.pts - ASCII Grid (Extended Format)", 1});
    list.push_back({"*.pts - ASCII Geo (Lat, Lon, Depth)", 9});
    list.push_back({"*.pts - ASCII Grid (East North Height Intensity Quality)", 11});
    // Counterpart of the rule in SplitModeChoices: split mode 3 and this type exclude each other
    // from either side.
    if (autoSplitMode != 3)
        list.push_back({"*.pro - Dorvu Mapping", 2});
    list.push_back({"*.fau - Binary FAU", 6});
    list.push_back({"*.mbes - Binary WSV", 10});
    return list;
}

const ChoiceList& DtmNamingChoices()
{
    static const ChoiceList list{{"Use Database storage name", 0}, {"User-defined name", 1}};
    return list;
}

const ChoiceList& FlaggedFootprintChoices()
{
    // These values are DTM file types themselves, so choosing a footprint rule replaces the type.
    static const ChoiceList list{
        {"All footprints are stored, flagged footprints are inactive (Recommended)", 14},
        {"All footprints are stored, flagged footprints are active", 5},
        {"Flagged footprints are not stored", 7},
    };
    return list;
}

bool IsFlaggedFootprintType(int t)
{
    return t == 5 || t == 7 || t == 14;
}

// Types 5 and 7 have no entry in the format list, so they are shown as 14, and the footprint
// choice tells the three apart: 7 gives 14, while 3 stays 3.
int DtmFormatRowType(int t)
{
    return IsFlaggedFootprintType(t) ? 14 : t;
}

std::string DtmNameAfterChange(const std::string& base, int dtmFileType)
{
    std::string name = WithoutExtension(WithoutFolder(base));
    std::replace_if(name.begin(), name.end(), IsReservedInFileName, ' ');
    return name + "." + Rux::App::DtmFileExtension(dtmFileType);
}

bool WsvHeaderShown(int qualityStandard, int t)
{
    return qualityStandard == 2 && Rux::App::IsQualityReportedDtmType(t);
}

std::string DtmLayerName(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    // A text that is empty or all blanks gives an empty name; without this test the substr below
    // would start outside the text and throw.
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(' ');
    // Blanks are trimmed before the cut, so leading ones don't use up any of the 11 characters.
    return text.substr(first, last - first + 1).substr(0, 11);
}
} // namespace Rux::SessionSetup

namespace Rux::SessionSetup
{
ChoiceList GetXtfSonarTypeOptions()
{
    // The format numbers sonar kinds up to 80; the texts name the code
    // only, since the operator picks the code the sonar's manual gives.
    ChoiceList list;
    list.push_back({"00 - Unknown or none", 0});
    // Code 0 was added above, so an entry's position equals its code, from 0 to 80. Codes are
    // padded to two digits in front only: 7 reads "07 - Sonar type 7".
    for (int code = 1; code <= 80; ++code)
    {
        char text[40];
        std::snprintf(text, sizeof text, "%02d - Sonar type %d", code, code);
        list.push_back({text, code});
    }
    return list;
}
} // namespace Rux::SessionSetup
