/*
 * Holds the settings of automatic recording, saves and loads them, and judges from them whether a
 * position, fix or time should be recorded. Loading from the archive or the registry starts from
 * SetDefaults, so that values missing in the source keep their default, and the backup settings
 * travel along both ways. The Check* methods and EvaluateAreaRules only read this state; which of
 * them to call is left to the caller. The split timer is different: IsSplitTimeDue changes
 * m_lastSplit, which is neither stored nor taken over by Copy.
 */
#include "Core/session/AutoSurvey.h"

#include <chrono>
#include <cmath>
#include <cstring>

#include "Core/session/SessionRegistry.h"
#include "libraries/geometry/PolygonPredicates.h"
#include "libraries/core/Numeric.h"
#include "platform/win32/Clock.h"

namespace
{
constexpr const char* kSubSection = "AutoSurvey";

// CheckTime, UpdateTimeWindow and the split timer all take the time from here, so they agree on
// one clock.
time_t NowSeconds()
{
    return std::chrono::system_clock::to_time_t(Rux::platform::GetClockService().Now());
}

// Only the reads of a failed stream are lost; the version check raises the
// archive's own bad-schema error so that callers see one kind of failure.
[[noreturn]] void BadSchema(CArchive& ar)
{
    throw CArchiveException(CArchiveException::badSchema, "File " + ar.m_strFileName.str() + ": (CAutoSurvey class)");
}

// Assigns only when the read succeeds, so a missing value leaves the default in target. The cast
// brings negative numbers back: -5 is written as the DWORD 4294967291 and read as -5 again.
void ReadInt(CRUXRegistry& registry, const char* name, int32_t& target)
{
    DWORD value = 0;
    if (registry.ReadDWord(name, value))
        target = static_cast<int32_t>(value);
}

// Follows the same rule for values kept as four raw bytes instead of a DWORD. Reader and writer
// must use the same form for a name, so a value moved from WriteBin4 to WriteDWord needs its read
// changed too.
void ReadBin4(CRUXRegistry& registry, const char* name, int32_t& target)
{
    int32_t value = 0;
    if (registry.ReadBinary(name, reinterpret_cast<BYTE*>(&value), sizeof value))
        target = value;
}

void WriteBin4(CRUXRegistry& registry, const char* name, int32_t value)
{
    registry.WriteBinary(name, reinterpret_cast<const BYTE*>(&value), sizeof value);
}
} // namespace

// Sets every stored setting, but leaves m_refs and m_lastSplit alone, since those belong to the
// running session.
void CAutoSurvey::SetDefaults()
{
    m_nVersion = kVersion;
    Type = 0;
    LineBearingType = 1;
    NextLineSelType = 1;
    StartRecording = StopRecording = 0;
    StartFix = StopFix = StartDSOL = StopDEOL = StartMP = StopMP = 0;
    // Local time: every check converts these as local calendar times.
    GetLocalTime(&StartTime);
    // Equal times make a window of zero seconds until the user sets one.
    StopTime = StartTime;
    UseOfftrackWindow = 0;
    OfftrackWindow = 25;
    SelectNextLine = 1;
    WaitSeconds = 5;
    HeadingCheck = 1;
    AreaRulesFlag = 0;
    AutoSplitMode = 3;
    // 104857600 is 100 * 1024 * 1024, which GetSplitDescription shows as 100.0 MB.
    MaxSizeDb = 104857600;
    MaxSizeDTM = 104857600;
    MaxPeriodMin = 60;
    Reserved = 0;
    m_rules.clear();
    Backup.Reset();
}

// Serves the copy constructor, the assignment and the end of Serialize. The members are listed by
// hand, so a new member has to be added here or copies silently keep their old value.
void CAutoSurvey::Copy(const CAutoSurvey& other)
{
    if (&other == this)
        return;
    // In a copy constructor this is the 0 from the member initializer, so a newly constructed copy
    // starts with an unset timer, while an assigned object keeps its own.
    const time_t lastSplit = m_lastSplit;
    m_nVersion = other.m_nVersion;
    Type = other.Type;
    LineBearingType = other.LineBearingType;
    NextLineSelType = other.NextLineSelType;
    StartRecording = other.StartRecording;
    StopRecording = other.StopRecording;
    StartFix = other.StartFix;
    StopFix = other.StopFix;
    StartDSOL = other.StartDSOL;
    StopDEOL = other.StopDEOL;
    StartMP = other.StartMP;
    StopMP = other.StopMP;
    StartTime = other.StartTime;
    StopTime = other.StopTime;
    UseOfftrackWindow = other.UseOfftrackWindow;
    OfftrackWindow = other.OfftrackWindow;
    SelectNextLine = other.SelectNextLine;
    WaitSeconds = other.WaitSeconds;
    HeadingCheck = other.HeadingCheck;
    AreaRulesFlag = other.AreaRulesFlag;
    AutoSplitMode = other.AutoSplitMode;
    MaxSizeDb = other.MaxSizeDb;
    MaxSizeDTM = other.MaxSizeDTM;
    MaxPeriodMin = other.MaxPeriodMin;
    Reserved = other.Reserved;
    Backup = other.Backup;
    m_rules = other.m_rules;
    m_refs = other.m_refs;
    m_lastSplit = lastSplit; // run-time state of this copy's own timer
}

// Stores the current version, or loads any version from 1 to 4. The order of the fields is the
// format: both branches must stay in step, and later versions add fields only behind a version
// test.
void CAutoSurvey::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // The object may still carry the older version number it was loaded with; what is written
        // is always the current layout.
        m_nVersion = kVersion;
        ar << m_nVersion << Type << LineBearingType << NextLineSelType << StartRecording << StopRecording << StartFix
           << StopFix << StartDSOL << StopDEOL << StartMP << StopMP;
        ar.WriteRaw(&StartTime, sizeof StartTime);
        ar.WriteRaw(&StopTime, sizeof StopTime);
        ar << UseOfftrackWindow << OfftrackWindow << SelectNextLine << WaitSeconds << AutoSplitMode << MaxSizeDb
           << MaxSizeDTM << MaxPeriodMin << Reserved;
        Backup.Serialize(ar);
        // HeadingCheck stands behind the backup block, apart from its neighbours, because streams
        // before version 3 do not have it.
        ar << HeadingCheck;
        // Only bit 0 is stored, and the reader masks it the same way.
        ar << static_cast<int32_t>(AreaRulesFlag & 1);
        ar << static_cast<int32_t>(m_rules.size());
        for (const sAreaRule& r : m_rules)
        {
            ar << r.What << r.When << r.Else << r.ReservedInt << r.ReservedReal << r.Where.Id;
            ar << r.Where.File << r.Where.Line;
        }
        return;
    }

    // Read into a copy: a stream that fails half-way leaves this object as it
    // was, and the caller learns of the failure from the exception.
    CAutoSurvey read;
    // Copy takes m_refs from its source, so without this line a load would empty the list of this
    // object.
    read.m_refs = m_refs;
    read.m_lastSplit = m_lastSplit;
    int32_t version = 0;
    ar >> version;
    // Checked before anything else is read, because the version decides which fields follow.
    if (version < 1 || version > 4)
        BadSchema(ar);
    read.m_nVersion = version;
    ar >> read.Type >> read.LineBearingType >> read.NextLineSelType >> read.StartRecording >> read.StopRecording >>
        read.StartFix >> read.StopFix >> read.StartDSOL >> read.StopDEOL >> read.StartMP >> read.StopMP;
    ar.ReadRaw(&read.StartTime, sizeof read.StartTime);
    ar.ReadRaw(&read.StopTime, sizeof read.StopTime);
    ar >> read.UseOfftrackWindow >> read.OfftrackWindow >> read.SelectNextLine >> read.WaitSeconds >>
        read.AutoSplitMode >> read.MaxSizeDb >> read.MaxSizeDTM >> read.MaxPeriodMin >> read.Reserved;
    // A version 1 stream ends before the backup block. What an old stream lacks keeps the default
    // of the fresh object: HeadingCheck 1, AreaRulesFlag 0 and no rules.
    if (version >= 2)
        read.Backup.Serialize(ar);
    if (version >= 3)
        ar >> read.HeadingCheck;
    // The flags lie between HeadingCheck and the rule count. A version 3 stream goes straight from
    // one to the other, so this block cannot move behind the count.
    if (version >= 4)
    {
        int32_t flags = 0;
        ar >> flags;
        read.AreaRulesFlag = flags & 1;
    }
    if (version >= 3)
    {
        int32_t count = 0;
        ar >> count;
        // Each rule takes at least 30 bytes; the count is checked by the reads
        // themselves, which fail at the end of the stream.
        for (int32_t i = 0; i < count; ++i)
        {
            sAreaRule r;
            ar >> r.What >> r.When >> r.Else >> r.ReservedInt >> r.ReservedReal >> r.Where.Id;
            ar >> r.Where.File >> r.Where.Line;
            read.m_rules.push_back(std::move(r));
        }
    }
    // Reached only when every read succeeded. m_nVersion now holds the version of the stream until
    // the object is stored again.
    Copy(read);
}

// Resets everything first, then overwrites the values that are present. The rule list is emptied
// by the reset, so the rules read below do not pile up on repeated calls.
bool CAutoSurvey::ReadRegistry(ISettingsProvider& settings)
{
    SetDefaults();
    auto reg = Rux::session::OpenSubSection(settings, kSubSection);
    ReadBin4(*reg, "Type", Type);
    ReadBin4(*reg, "LineBearingType", LineBearingType);
    ReadBin4(*reg, "NextLineSelType", NextLineSelType);
    ReadInt(*reg, "StartRecording", StartRecording);
    ReadInt(*reg, "StopRecording", StopRecording);
    ReadInt(*reg, "StartFix", StartFix);
    ReadInt(*reg, "StopFix", StopFix);
    ReadInt(*reg, "StartDSOL", StartDSOL);
    ReadInt(*reg, "StopDEOL", StopDEOL);
    ReadInt(*reg, "StartMP", StartMP);
    ReadInt(*reg, "StopMP", StopMP);
    SYSTEMTIME st{};
    // A shorter stored value fills only the leading bytes: start from zeros.
    if (reg->ReadBinary("StopTime", reinterpret_cast<BYTE*>(&st), sizeof st))
        StopTime = st;
    // Cleared again, so that bytes of the stop time cannot remain in a shorter start time.
    st = SYSTEMTIME{};
    if (reg->ReadBinary("StartTime", reinterpret_cast<BYTE*>(&st), sizeof st))
        StartTime = st;
    ReadInt(*reg, "UseOfftrackWindow", UseOfftrackWindow);
    ReadInt(*reg, "OfftrackWindow", OfftrackWindow);
    ReadInt(*reg, "SelectNextLine", SelectNextLine);
    ReadInt(*reg, "WaitSeconds", WaitSeconds);
    ReadInt(*reg, "HeadingCheck", HeadingCheck);
    ReadBin4(*reg, "AutoSplitMode", AutoSplitMode);
    LONG size = 0;
    if (reg->ReadLong("MaxSizeDb", size))
        MaxSizeDb = static_cast<int32_t>(size);
    if (reg->ReadLong("MaxSizeDTM", size))
        MaxSizeDTM = static_cast<int32_t>(size);
    ReadInt(*reg, "MaxPeriodMin", MaxPeriodMin);
    Backup.ReadRegistry(settings);
    DWORD count = 0;
    reg->ReadDWord("AreaRulesCount", count);
    DWORD flag = 0;
    if (reg->ReadDWord("AreaRulesFlag", flag))
        AreaRulesFlag = static_cast<int32_t>(flag & 1);
    for (DWORD i = 0; i < count; ++i)
    {
        CString prefix;
        // The 0 is literal and not padding: index 3 gives AreaRule03_ and index 12 gives
        // AreaRule012_. WriteRegistry must build the same names.
        prefix.Format("AreaRule0%d_", static_cast<int>(i));
        sAreaRule r;
        ReadBin4(*reg, (prefix + "what").GetString(), r.What);
        ReadBin4(*reg, (prefix + "when").GetString(), r.When);
        ReadBin4(*reg, (prefix + "else").GetString(), r.Else);
        ReadInt(*reg, (prefix + "where_id").GetString(), r.Where.Id);
        reg->ReadString((prefix + "where_file").GetString(), r.Where.File);
        reg->ReadString((prefix + "where_line").GetString(), r.Where.Line);
        m_rules.push_back(std::move(r));
    }
    return true;
}

bool CAutoSurvey::WriteRegistry(ISettingsProvider& settings) const
{
    // Deleting the section first removes the rules of a longer earlier list: after going from five
    // rules to two, AreaRule02_ to AreaRule04_ would otherwise remain.
    Rux::session::DeleteSubSection(settings, kSubSection);
    auto reg = Rux::session::OpenSubSection(settings, kSubSection);
    WriteBin4(*reg, "Type", Type);
    WriteBin4(*reg, "LineBearingType", LineBearingType);
    WriteBin4(*reg, "NextLineSelType", NextLineSelType);
    const struct
    {
        const char* name;
        int32_t value;
    } numbers[] = {{"StartRecording", StartRecording},
                   {"StopRecording", StopRecording},
                   {"StartFix", StartFix},
                   {"StopFix", StopFix},
                   {"StartDSOL", StartDSOL},
                   {"StopDEOL", StopDEOL},
                   {"StartMP", StartMP},
                   {"StopMP", StopMP}};
    for (const auto& n : numbers)
        reg->WriteDWord(n.name, static_cast<DWORD>(n.value));
    reg->WriteBinary("StopTime", reinterpret_cast<const BYTE*>(&StopTime), sizeof StopTime);
    reg->WriteBinary("StartTime", reinterpret_cast<const BYTE*>(&StartTime), sizeof StartTime);
    const struct
    {
        const char* name;
        int32_t value;
    } more[] = {{"UseOfftrackWindow", UseOfftrackWindow},
                {"OfftrackWindow", OfftrackWindow},
                {"SelectNextLine", SelectNextLine},
                {"WaitSeconds", WaitSeconds},
                {"HeadingCheck", HeadingCheck}};
    for (const auto& n : more)
        reg->WriteDWord(n.name, static_cast<DWORD>(n.value));
    WriteBin4(*reg, "AutoSplitMode", AutoSplitMode);
    reg->WriteLong("MaxSizeDb", MaxSizeDb);
    reg->WriteLong("MaxSizeDTM", MaxSizeDTM);
    reg->WriteDWord("MaxPeriodMin", static_cast<DWORD>(MaxPeriodMin));
    // Backup opens its own section from the same settings, so deleting the section above does not
    // touch it.
    Backup.WriteRegistry(settings);
    reg->WriteDWord("AreaRulesFlag", static_cast<DWORD>(AreaRulesFlag & 1));
    reg->WriteDWord("AreaRulesCount", static_cast<DWORD>(m_rules.size()));
    for (size_t i = 0; i < m_rules.size(); ++i)
    {
        const sAreaRule& r = m_rules[i];
        CString prefix;
        prefix.Format("AreaRule0%d_", static_cast<int>(i));
        WriteBin4(*reg, (prefix + "what").GetString(), r.What);
        WriteBin4(*reg, (prefix + "when").GetString(), r.When);
        WriteBin4(*reg, (prefix + "else").GetString(), r.Else);
        reg->WriteDWord((prefix + "where_id").GetString(), static_cast<DWORD>(r.Where.Id));
        reg->WriteString((prefix + "where_file").GetString(), r.Where.File);
        reg->WriteString((prefix + "where_line").GetString(), r.Where.Line);
    }
    return true;
}

// The returned index is the one GetAreaRule takes, and stays right until the list is changed or
// replaced.
int CAutoSurvey::AddAreaRule(const sAreaRule& rule)
{
    m_rules.push_back(rule);
    return static_cast<int>(m_rules.size()) - 1;
}

// An index outside the list returns false and leaves rule untouched.
bool CAutoSurvey::GetAreaRule(int index, sAreaRule& rule) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_rules.size())
        return false;
    rule = m_rules[static_cast<size_t>(index)];
    return true;
}

CString CAutoSurvey::GetTypeName(int type) const
{
    // -1 stands for the setting of this object, here and in the three methods below; other numbers
    // let a caller name a choice that is not set.
    switch (type == -1 ? Type : type)
    {
    case 1: return "Fix based";
    case 2: return "Distance based";
    case 3: return "MP based";
    case 4: return "Time based";
    case 5: return "Area based";
    default: return "Disabled";
    }
}

CString CAutoSurvey::GetNextLineSelName(int index) const
{
    switch (index == -1 ? NextLineSelType : index)
    {
    case 0: return "Disabled";
    case 1: return "Planning";
    case 2: return "Dynamic";
    default: return CString();
    }
}

CString CAutoSurvey::GetSplitModeName(int mode) const
{
    switch (mode == -1 ? AutoSplitMode : mode)
    {
    case 0: return "Disabled or Manual (F11)";
    case 1: return "Time";
    case 2: return "Db File Size";
    case 3: return "DTM File Size";
    default: return CString();
    }
}

// Gives a sentence only for the modes 1 to 3; mode 0 and unknown modes give an empty text.
CString CAutoSurvey::GetSplitDescription(int mode) const
{
    CString text;
    switch (mode == -1 ? AutoSplitMode : mode)
    {
    case 1:
        if (MaxPeriodMin == 1)
            text = "Splitted every minute";
        else if (MaxPeriodMin == 60)
            text = "Splitted every hour";
        else
            text.Format("Splitted every %d minutes", MaxPeriodMin);
        break;
    // The integer division drops bytes below a full kilobyte before the conversion: 104857600 /
    // 1024 is 102400, times 1/1024 gives "100.0 MB".
    case 2: text.Format("Splitted when storage file exceeds %.1lf MB", (MaxSizeDb / 1024) * (1.0 / 1024)); break;
    case 3: text.Format("Splitted when DTM file exceeds %.1lf MB", (MaxSizeDTM / 1024) * (1.0 / 1024)); break;
    default: break;
    }
    return text;
}

time_t CAutoSurvey::LocalToUnix(const SYSTEMTIME& local)
{
    // A zeroed SYSTEMTIME has year 0 and therefore gives 0, a time long past, instead of a
    // negative tm_year.
    if (local.wYear < 1900)
        return 0;
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0: June 2024 becomes year 124 and month 5.
    // Milliseconds are dropped.
    tm.tm_year = local.wYear - 1900;
    tm.tm_mon = local.wMonth - 1;
    tm.tm_mday = local.wDay;
    tm.tm_hour = local.wHour;
    tm.tm_min = local.wMinute;
    tm.tm_sec = local.wSecond;
    tm.tm_isdst = -1; // the system decides on daylight saving
    return std::mktime(&tm);
}

// Moves a start time in the past to now, then pulls a stop time that is not later up to the start.
// At 12:00 a window from 10:00 to 14:00 becomes 12:00 to 14:00, and one from 10:00 to 11:00
// becomes empty at 12:00.
void CAutoSurvey::UpdateTimeWindow()
{
    const time_t now = NowSeconds();
    if (LocalToUnix(StartTime) < now)
    {
        std::tm tm{};
        localtime_r(&now, &tm);
        StartTime.wYear = static_cast<WORD>(tm.tm_year + 1900);
        StartTime.wMonth = static_cast<WORD>(tm.tm_mon + 1);
        StartTime.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
        StartTime.wDay = static_cast<WORD>(tm.tm_mday);
        StartTime.wHour = static_cast<WORD>(tm.tm_hour);
        StartTime.wMinute = static_cast<WORD>(tm.tm_min);
        StartTime.wSecond = static_cast<WORD>(tm.tm_sec);
        StartTime.wMilliseconds = 0;
    }
    // Has to follow the correction of StartTime, since a stop time later than the old start may be
    // earlier than the new one.
    if (LocalToUnix(StopTime) <= LocalToUnix(StartTime))
        StopTime = StartTime;
}

// Gives 7200 for 12:00 to 14:00, and a negative number when the stop lies before the start;
// calling UpdateTimeWindow first rules that out.
int32_t CAutoSurvey::GetTimeWindowSeconds() const
{
    return static_cast<int32_t>(LocalToUnix(StopTime) - LocalToUnix(StartTime));
}

// Returns true once per period and restarts the timer as it does, so one call per check is enough
// and a second call right after gives false. AutoSplitMode is not looked at here. With m_lastSplit
// still 0, the first call reports a split as due for any ordinary period; RestartSplitTimer
// prevents that.
bool CAutoSurvey::IsSplitTimeDue()
{
    // Computed in 64 bits, as 35791395 minutes or more would overflow 32 bits when turned into
    // seconds.
    const int64_t period = static_cast<int64_t>(MaxPeriodMin) * 60;
    const time_t now = NowSeconds();
    if (static_cast<int64_t>(now - m_lastSplit) < period)
        return false;
    m_lastSplit = now;
    // A period of zero or less passes the test above on an ordinary clock, but must not cause a
    // split on each call.
    return period > 0;
}

void CAutoSurvey::RestartSplitTimer()
{
    m_lastSplit = NowSeconds();
}

// With both limits set, their order gives the direction and increasing is ignored. The stop fix
// itself is no longer recorded: for 100 to 200, fix 99 is BeforeStart, 100 to 199 are Record and
// 200 is PastStop. For 200 to 100, recording runs from 200 down to 101.
int CAutoSurvey::CheckFix(int32_t n, bool increasing) const
{
    const int32_t s = StartFix;
    const int32_t e = StopFix;
    if (StartSet() && StopSet())
    {
        if (s < e)
            return n < s ? BeforeStart : n >= e ? PastStop : Record;
        return n > s ? BeforeStart : n <= e ? PastStop : Record;
    }
    // With a single limit there is no order to tell the direction, so the caller has to supply it.
    if (StartSet())
        return (increasing ? n >= s : n <= s) ? Record : BeforeStart;
    if (StopSet())
        return (increasing ? n < e : n > e) ? Record : PastStop;
    return Record;
}

// The start is tested first and wins when both limits are passed. With StartDSOL 10, a fromStart
// of -11 gives -1 and so BeforeStart, while -10 gives 0 and records.
int CAutoSurvey::CheckDistance(double fromStart, double toEnd) const
{
    if (StartSet() && StartDSOL + fromStart < 0)
        return BeforeStart;
    if (StopSet() && StopDEOL + toEnd < 0)
        return PastStop;
    return Record;
}

// Works like CheckFix, except that the stop value itself still records: for 100 to 200, x = 200 is
// Record and 200.1 is PastStop.
int CAutoSurvey::CheckMP(double x, bool increasing) const
{
    const double s = StartMP;
    const double e = StopMP;
    if (StartSet() && StopSet())
    {
        if (s < e)
            return x < s ? BeforeStart : x > e ? PastStop : Record;
        return x > s ? BeforeStart : x < e ? PastStop : Record;
    }
    if (StartSet())
        return (increasing ? x < s : x > s) ? BeforeStart : Record;
    if (StopSet())
        return (increasing ? x > e : x < e) ? PastStop : Record;
    return Record;
}

// Both ends are included: the second of StartTime and the second of StopTime still record.
int CAutoSurvey::CheckTime() const
{
    const time_t now = NowSeconds();
    if (StartSet() && LocalToUnix(StartTime) > now)
        return BeforeStart;
    if (StopSet() && now > LocalToUnix(StopTime))
        return PastStop;
    return Record;
}

// Returns 1 when the position is acceptable or the test does not apply, 0 when it is too far off.
// The sign of x does not matter: with a window of 25, both 25 and -25 pass and 25.1 does not.
int CAutoSurvey::CheckOfftrack(double x) const
{
    if (Type == TimeBased || Type == AreaBased || UseOfftrackWindow == 0 || OfftrackWindow <= 0 ||
        OfftrackWindow >= std::fabs(x))
        return 1;
    return 0;
}

// Returns 1 as well when the test does not apply, which is the case for every type other than
// distance and MP.
int CAutoSurvey::CheckHeading(double h, double b) const
{
    if (HeadingCheck == 0 || (Type != DistanceBased && Type != MPBased) ||
        (LineBearingType != 1 && LineBearingType != 2))
        return 1;
    // The difference is normalized before the comparison because headings wrap at north: 350
    // against 10 differs by 340 as plain numbers but only by 20 as directions. Exactly 90 degrees
    // fails.
    return std::fabs(NormalizeAngle180(h - b)) < 90.0 ? 1 : 0;
}

// Goes through the rules in list order and lets later ones override earlier ones, so the order of
// the rules is part of their meaning.
int CAutoSurvey::EvaluateAreaRules(double e, double n) const
{
    int r = 0;
    const sPolygonPoint p(e, n, 0.0);
    for (const sAreaRule& rule : m_rules)
    {
        // Outlines are filled at run time; a rule whose outline has fewer than three points has no
        // say at all, not even through its Else.
        if (rule.What == 0 || rule.Where.Outline.GetCount() < 3)
            continue;
        const bool inside = PointInPolygon(rule.Where.Outline, p, 0) != 0;
        const bool holds = rule.When == 0 ? inside : !inside;
        if (AreaRulesFlag & 1)
        {
            // The last rule that holds wins, while an Else counts only as long as nothing is
            // decided. If the first rule fails with Else 3 and the second holds with What 1, r
            // goes from 0 to 3 to 1; a third one that fails leaves it at 1.
            if (holds)
                r = rule.What;
            else if (r == 0)
                r = rule.Else;
        }
        else if (rule.What == 1)
        {
            // In the simple mode several start areas act as one: outside the first, r becomes 3,
            // and inside the second it turns to 1. Only a position outside all of them keeps the
            // 3. Rules with another What act only when they hold.
            if (holds)
                r = 1;
            else if (r == 0)
                r = 3;
        }
        else if (holds)
            r = rule.What;
    }
    return r;
}
