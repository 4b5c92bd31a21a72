/*
 * Builds the paths a recording writes to, checks whether such a path can be used and searches for
 * a counter whose name is still free. For the storage database, a template chosen by naming type
 * receives the user's text, has its # and % specifiers expanded, is cleaned, and then gets its
 * counter, folder and extension. The DTM name is derived from a finished path instead, with old
 * numbers removed before new ones are added. The one piece of shared state is the name time, which
 * is kept between calls under a mutex so that later parts of a recording can carry the time of the
 * first.
 */
#include "Core/app/RecordingNames.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <mutex>
#include <utility>

#include "libraries/util/Paths.h"

namespace Rux::App
{
namespace
{
std::mutex g_nameTimeMutex;
// Empty until the first storage name is made and again after ResetNameTime. It is read and written
// only with g_nameTimeMutex held.
std::optional<CRUXTime> g_nameTime;

std::string TrimNameSpaces(const std::string& s)
{
    size_t b = 0, e = s.size();
    // The cast matters for UTF-8 text: isspace is undefined for the negative values a plain char
    // may hold. A string of spaces only ends with b equal to e and gives an empty result.
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

bool EndsWithNoCase(const std::string& s, const std::string& tail)
{
    if (s.size() < tail.size())
        return false;
    // The length check above keeps this start iterator inside the string.
    return std::equal(tail.begin(), tail.end(), s.end() - long(tail.size()), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

void ReplaceEvery(std::string& s, const std::string& what, const std::string& with)
{
    // The search goes on behind the inserted text, so a replacement that itself contains the
    // searched text is not replaced again. The searched text must not be empty, or the loop would
    // not end.
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

// Four characters that are all digits and give a number above 0.
bool IsFourDigitNumber(const std::string& s, size_t at)
{
    if (at + 4 > s.size())
        return false;
    int value = 0;
    for (size_t i = at; i < at + 4; ++i)
    {
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
        value = value * 10 + (s[i] - '0');
    }
    return value > 0;
}

std::string Number4(unsigned value)
{
    char text[16];
    // Four digits are the minimum, not a limit: 7 gives "0007" but 12345 gives "12345", which the
    // four-digit tests in this source do not recognise as a number suffix.
    std::snprintf(text, sizeof text, "%04u", value);
    return text;
}

std::string FileNameWithoutExtension(const std::string& path)
{
    // The folder is cut off before the dot is looked for, so "/data/v1.2/line" gives "line" and
    // not "/data/v1". Only the last extension goes: "a.b.db" gives "a.b".
    std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}
} // namespace

std::string NamingTemplate(int namingType)
{
    switch (namingType)
    {
    case 0: return "#L";
    case 1: return "#Q - #L";
    case 2: return "#Q - [UDF]";
    case 3: return "%Y%m%d_%H%M%S - #L";
    case 4: return "%Y%m%d_%H%M%S - [UDF]";
    case 6: return "#C - [UDF]";
    // Type 5 and unknown types consist of the user's text alone.
    default: return "[UDF]";
    }
}

bool NamingHasOwnCounter(int namingType, const std::string& userName)
{
    if (namingType == 6)
        return true;
    // These are the types whose user text can bring a counter of its own. The text must be passed
    // unexpanded, since "#C" is gone after expansion. A true result means that no " - 0001" suffix
    // is added.
    if (namingType == 2 || namingType == 4 || namingType == 5)
        return userName.find("#C") != std::string::npos || userName.find("#c") != std::string::npos;
    return false;
}

std::string DtmFileExtension(int dtmType)
{
    switch (dtmType)
    {
    case 1:
    case 3:
    case 9:
    case 11: return "pts";
    case 2: return "pro";
    case 4: return "sds";
    case 5:
    case 7:
    case 12:
    case 13:
    case 14: return "kvt";
    case 6: return "fau";
    case 10: return "mbes";
    default: return {};
    }
}

// These are the types DtmFileExtension knows, except 2 and 4, the two that DtmFolderKind sends to
// folders of their own. A new type has to be considered in all three functions.
bool IsQualityReportedDtmType(int dtmType)
{
    switch (dtmType)
    {
    case 1:
    case 3:
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14: return true;
    default: return false;
    }
}

DWORD DtmFolderKind(int dtmType)
{
    if (dtmType == 2)
        return kProjectFolderMapping;
    if (dtmType == 4)
        return kProjectFolderGridData;
    return kProjectFolderDtmData;
}

std::string MakeCounterWildcard(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot in a folder name is not an extension, so it counts only behind the last slash.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExtension ? path.substr(0, dot) : path;
    // Seven characters are " - " and four digits. The size is tested first because the
    // subtractions are unsigned and would wrap on a shorter stem.
    if (stem.size() < 7 || stem.compare(stem.size() - 7, 3, " - ") != 0 || !IsFourDigitNumber(stem, stem.size() - 4))
        return path;
    std::string out = stem.substr(0, stem.size() - 4) + "????";
    if (hasExtension)
        out += "." + path.substr(dot + 1);
    return out;
}

Rux::FormatSpecifier::FormatSpecifierSet MakeDocumentSpecifierSet(const CRecordingNameSource* source)
{
    using namespace Rux::FormatSpecifier;
    const FormatSpecifierSet::List list{
        std::make_shared<PrefixSequenceNumber>(),
        std::make_shared<LineName>(),
        std::make_shared<VesselName>(),
        std::make_shared<SteeredNodeName>(),
        std::make_shared<GridName>(),
        std::make_shared<Grid2Name>(),
        std::make_shared<EchosounderControlSettings>(),
        std::make_shared<UserName>(),
        std::make_shared<JobNumber>(),
        // "#P": user-defined names and the status view name the project too.
        std::make_shared<ProjectName>(),
        std::make_shared<CounterNumber>(),
        std::make_shared<JulianDay>(),
        std::make_shared<DayNumber>(),
        std::make_shared<MonthNumber>(),
        std::make_shared<YearNumberNoCentury>(),
        std::make_shared<YearNumberWithCentury>(),
        std::make_shared<WeekdayNameAbbreviated>(),
        std::make_shared<WeekdayName>(),
        std::make_shared<MonthNameAbbreviated>(),
        std::make_shared<MonthName>(),
        std::make_shared<HoursIn24Format>(),
        std::make_shared<HoursIn12Format>(),
        std::make_shared<Minutes>(),
        std::make_shared<Seconds>(),
        std::make_shared<AmPmIndicator>(),
        std::make_shared<WeekdayNumber>(),
        std::make_shared<WeekNumberStartingMonday>(),
        std::make_shared<WeekNumberStartingSunday>(),
    };
    return FormatSpecifierSet(list, source);
}

// After this the next storage name takes its own time, whatever its counter.
void ResetNameTime()
{
    std::lock_guard<std::mutex> g(g_nameTimeMutex);
    g_nameTime.reset();
}

namespace
{
// The storage database's path, named at the source's name time.
std::string ExpandStorageDatabaseName(const sNamingInput& naming, CRecordingNameSource& source,
                                      const Rux::IProjectFolders& folders)
{
    std::string name = NamingTemplate(naming.namingType);
    std::string udf = naming.userDefinedName;
    // Type 5 has nothing but the user's text, so without this placeholder the name would be empty.
    if (naming.namingType == 5 && udf.empty())
        udf = "no_name_defined";
    // Done before the expansion below, so specifiers typed into the user's text are expanded too.
    ReplaceEvery(name, "[UDF]", udf);
    source.counter = naming.counter;
    source.prefixSequence = naming.prefixSequence;
    const auto specifiers = MakeDocumentSpecifierSet(&source);
    name = specifiers.Expand(name);
    name = TrimNameSpaces(MakeValidFileName(CString(name), true, '_').str());
    // An extension typed by the user would end up in front of the counter: "Line.db" with counter
    // 2 becomes "Line - 0002.db", not "Line.db - 0002.db".
    if (name.size() > 3 && EndsWithNoCase(name, ".db"))
        name.erase(name.size() - 3);
    const std::string suffix =
        NamingHasOwnCounter(naming.namingType, udf) ? std::string() : " - " + Number4(naming.counter);
    return folders.GetFolder(kProjectFolderDatabase, true).str() + name + suffix + ".db";
}
} // namespace

std::string MakeStorageDatabaseName(const sNamingInput& naming, CRecordingNameSource& source,
                                    const Rux::IProjectFolders& folders, const CRUXTime& now)
{
    {
        std::lock_guard<std::mutex> g(g_nameTimeMutex);
        // Counter 1 starts a new time and higher counters keep it: with type 3, a first part named
        // at 10:00:00 and a second at 11:00:00 both carry 100000 and differ by their suffix. Type
        // 5 takes the present time on each call.
        if (!g_nameTime || !g_nameTime->IsValid() || naming.counter == 1 || naming.namingType == 5)
            g_nameTime = now;
        source.nameTime = g_nameTime;
    }
    return ExpandStorageDatabaseName(naming, source, folders);
}

// The source is taken by value and the kept name time is left alone, so a preview cannot change
// the names of a running recording. Its time is the one passed in, which may differ from that of
// the real name.
std::string PreviewStorageDatabaseName(const sNamingInput& naming, CRecordingNameSource source,
                                       const Rux::IProjectFolders& folders, const CRUXTime& now)
{
    source.nameTime = now;
    return ExpandStorageDatabaseName(naming, source, folders);
}

// Returns the first problem found as text for a message, or an empty string when there is none.
// Only the text of the path is examined, not the disk.
std::string RecordingFileNameProblem(const std::string& path)
{
    // What every file system here takes: a name of at most NAME_MAX bytes in
    // a path below PATH_MAX. Bytes, not characters: a letter of UTF-8 may
    // take two or more.
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameLength = slash == std::string::npos ? path.size() : path.size() - slash - 1;
    char text[160];
    if (nameLength > std::size_t(NAME_MAX))
    {
        std::snprintf(text, sizeof text,
                      "the recording's file name would have %zu bytes, more than the %d bytes a file name may have",
                      nameLength, NAME_MAX);
        return text;
    }
    // PATH_MAX includes the terminating zero, hence the >= here and the PATH_MAX - 1 in the
    // message.
    if (path.size() >= std::size_t(PATH_MAX))
    {
        std::snprintf(text, sizeof text,
                      "the recording's path would have %zu bytes, more than the %d bytes a path may have", path.size(),
                      PATH_MAX - 1);
        return text;
    }
    // A control character (a newline, a tab ...) makes a file that listings,
    // scripts and the suite's other programs cannot name.
    if (std::string problem = ControlCharacterProblem(path.substr(slash == std::string::npos ? 0 : slash + 1));
        !problem.empty())
        return "the recording's file name " + problem;
    return {};
}

std::string MakeDtmFileName(const std::string& currentDtmPath, const std::string& storagePath, int dtmType,
                            int dtmNamingMode, const sNamingInput& naming, const Rux::IProjectFolders& folders)
{
    // Mode 0 follows the storage database and mode 1 keeps the present DTM name; other modes start
    // from an empty base and so become "Untitled".
    std::string base = dtmNamingMode == 0 ? storagePath : dtmNamingMode == 1 ? currentDtmPath : std::string();
    base = TrimNameSpaces(MakeValidFileName(CString(FileNameWithoutExtension(base)), true, ' ').str());
    if (base.empty())
        base = "Untitled";
    const std::string extension = DtmFileExtension(dtmType);
    const std::string folder = folders.GetFolder(DtmFolderKind(dtmType), true).str();
    // The storage name already carries its prefix and counter, so adding them again would double
    // them.
    if (dtmNamingMode == 0)
        return folder + base + "." + extension;

    // Old numbering goes: a leading "0007 - " and a trailing " - 0002".
    if (base.size() >= 8 && base.compare(4, 3, " - ") == 0 && IsFourDigitNumber(base, 0))
        base.erase(0, 7);
    if (base.size() >= 8 && base.compare(base.size() - 7, 3, " - ") == 0 && IsFourDigitNumber(base, base.size() - 4))
        base.erase(base.size() - 7);
    // Types 1 and 2 are those whose storage template starts with "#Q". A negative sequence is
    // raised to 0 first, as the unsigned conversion would turn it into a huge number.
    const std::string prefix = naming.namingType == 1 || naming.namingType == 2
                                   ? Number4(unsigned(std::max(naming.prefixSequence, 0))) + " - "
                                   : std::string();
    const std::string suffix = NamingHasOwnCounter(naming.namingType, naming.userDefinedName)
                                   ? std::string()
                                   : " - " + Number4(naming.counter);
    return folder + prefix + base + suffix + "." + extension;
}
// Counts up from the given counter until its name is not taken: starting at 3 with 3 and 4 taken
// gives 5. There is no value when the counters run out or cannot change the name.
std::optional<unsigned> FirstFreeRecordingCounter(unsigned counter, const std::function<std::string(unsigned)>& nameOf,
                                                  const std::function<bool(const std::string&)>& taken)
{
    std::string name = nameOf(counter);
    while (taken(name))
    {
        // Checked before the increment, so the last counter is itself still tried but not
        // exceeded.
        if (counter >= kLastRecordingCounter)
            return std::nullopt;
        std::string next = nameOf(++counter);
        // A name that stays the same does not depend on the counter, and counting on would only
        // test the same taken name again.
        if (next == name)
            return std::nullopt;
        name = std::move(next);
    }
    return counter;
}
} // namespace Rux::App
