/*
 * Keeps which part of a database is replayed: all of it, a range of fix numbers or a span of
 * times. SetDatabaseBounds supplies the limits, and Validate pulls the chosen range inside them
 * and may fall back to the entire database. The selection travels through an archive or the
 * registry, both of which carry times as SYSTEMTIME. Neither loading path checks the range or
 * touches the limits, so SetDatabaseBounds or Validate has to run after loading before the range
 * is relied on.
 */
#include "Core/session/ReplayDef.h"

#include <cstring>

#include "Core/session/SessionRegistry.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/core/TimeText.h"

namespace
{
constexpr const char* kReplaySubSection = "ReplayDef";

// Times compare by whole days and seconds, as the database gives them.
double TimeDifference(const CRUXTime& a, const CRUXTime& b)
{
    // Gives a minus b in seconds, across midnight too: day 60001 at 10 s against day 60000 at
    // 86390 s is 86400 - 86380 = 20.
    return static_cast<double>(a.m_day - b.m_day) * 86400.0 + (a.m_seconds - b.m_seconds);
}

// Exact comparison without tolerance. SYSTEMTIME resolves only milliseconds, so a time with a
// finer fraction no longer compares equal after being stored and loaded.
bool SameTime(const CRUXTime& a, const CRUXTime& b)
{
    return a.m_day == b.m_day && a.m_seconds == b.m_seconds;
}

// An invalid time is stored as a SYSTEMTIME of zeros.
SYSTEMTIME ToSystemTime(const CRUXTime& t)
{
    SYSTEMTIME st;
    std::memset(&st, 0, sizeof st);
    if (t.IsValid())
        st = CRUXTimeToSystemTime(t);
    return st;
}

// Counterpart of ToSystemTime: sixteen zero bytes become a default CRUXTime again instead of being
// converted as a date.
CRUXTime FromSystemTime(const SYSTEMTIME& st)
{
    static const SYSTEMTIME kZero = {};
    if (std::memcmp(&st, &kZero, sizeof st) == 0)
        return CRUXTime();
    return CRUXTime(SystemTimeToMjdTime(st));
}

// The fields go out by name in alphabetical order, not in the memory order of SYSTEMTIME. LoadTime
// must read them in this same order; the registry values use the memory layout instead.
void StoreTime(CArchive& ar, const CRUXTime& t)
{
    SYSTEMTIME st = ToSystemTime(t);
    ar << st.wDay << st.wDayOfWeek << st.wHour << st.wMilliseconds << st.wMinute << st.wMonth << st.wSecond << st.wYear;
}

CRUXTime LoadTime(CArchive& ar)
{
    SYSTEMTIME st = {};
    ar >> st.wDay >> st.wDayOfWeek >> st.wHour >> st.wMilliseconds >> st.wMinute >> st.wMonth >> st.wSecond >> st.wYear;
    return FromSystemTime(st);
}
} // namespace

// Returns the selection to the entire database with both ends open. The database bounds stay,
// which lets the loading methods call this without losing them.
void CReplayDef::Reset()
{
    m_nSchema = kSchema;
    Mode = 0;
    From = 0;
    To = 0;
    FromFix = 0;
    ToFix = 0;
    FromTime = CRUXTime();
    ToTime = CRUXTime();
    Flags = 0;
}

// The database bounds count as well, although they are not saved, so equal selections on different
// databases differ.
bool CReplayDef::operator!=(const CReplayDef& o) const
{
    if (&o == this)
        return false;
    return m_nSchema != o.m_nSchema || Mode != o.Mode || From != o.From || To != o.To || FromFix != o.FromFix ||
           ToFix != o.ToFix || !SameTime(FromTime, o.FromTime) || !SameTime(ToTime, o.ToTime) || Flags != o.Flags ||
           m_dbFirstFix != o.m_dbFirstFix || m_dbLastFix != o.m_dbLastFix ||
           !SameTime(m_dbStartTime, o.m_dbStartTime) || !SameTime(m_dbEndTime, o.m_dbEndTime);
}

// All four bounds must be in place before Validate reads them. Mode may be 0 afterwards if the
// range had to be corrected.
void CReplayDef::SetDatabaseBounds(int32_t firstFix, int32_t lastFix, const CRUXTime& startTime,
                                   const CRUXTime& endTime)
{
    m_dbFirstFix = firstFix;
    m_dbLastFix = lastFix;
    m_dbStartTime = startTime;
    m_dbEndTime = endTime;
    Validate(true);
}

// Corrects both ranges whatever the mode is, but only a correction to the range that Mode uses can
// reset it. With resetMode false the values are still corrected and Mode stays.
void CReplayDef::Validate(bool resetMode)
{
    const int32_t f = m_dbFirstFix;
    const int32_t l = m_dbLastFix;
    bool fixChanged = false;
    if (f <= l)
    {
        // FromFix may equal the first fix but not the last, and ToFix the reverse, so a valid
        // range is never empty. If both bounds are equal no value passes, and mode 1 counts as
        // changed.
        if (FromFix < f || FromFix >= l)
            FromFix = f, fixChanged = true;
        if (ToFix > l || ToFix <= f)
            ToFix = l, fixChanged = true;
        // Catches ends that are each in bounds but in the wrong order: with bounds 100 to 500, a
        // range of 300 to 200 becomes 300 to 500.
        if (ToFix <= FromFix)
            ToFix = l, fixChanged = true;
    }
    else
    {
        // Fix numbers running down.
        if (FromFix > f || FromFix <= l)
            FromFix = f, fixChanged = true;
        if (ToFix < l || ToFix >= f)
            ToFix = l, fixChanged = true;
        if (ToFix >= FromFix)
            ToFix = l, fixChanged = true;
    }
    bool changed = fixChanged && Mode == 1;

    bool timeChanged = false;
    // Same half-open rule as for the fixes: start <= FromTime < end and start < ToTime <= end.
    if (TimeDifference(FromTime, m_dbStartTime) < 0 || TimeDifference(FromTime, m_dbEndTime) >= 0)
        FromTime = m_dbStartTime, timeChanged = true;
    if (TimeDifference(ToTime, m_dbEndTime) > 0 || TimeDifference(ToTime, m_dbStartTime) <= 0)
        ToTime = m_dbEndTime, timeChanged = true;
    if (TimeDifference(ToTime, FromTime) <= 0)
        ToTime = m_dbEndTime, timeChanged = true;
    changed = changed || (timeChanged && Mode == 2);

    // An end whose flag is off follows the database bound. This comes after the change test, so it
    // does not itself reset Mode.
    if (!From)
    {
        FromFix = f;
        FromTime = m_dbStartTime;
    }
    if (!To)
    {
        ToFix = l;
        ToTime = m_dbEndTime;
    }
    if (resetMode && changed)
        Mode = 0;
}

// A partial mode needs bounds that differ; the test is for inequality because fix numbers may also
// run down.
bool CReplayDef::IsModeAvailable(int mode) const
{
    switch (mode)
    {
    case 0: return true;
    case 1: return m_dbFirstFix != m_dbLastFix;
    case 2: return TimeDifference(m_dbStartTime, m_dbEndTime) != 0;
    default: return false;
    }
}

CString CReplayDef::GetModeName(int mode)
{
    switch (mode)
    {
    case 0: return "Entire Database";
    case 1: return "Partial (Fixrange)";
    case 2: return "Partial (Timespan)";
    default: return CString();
    }
}

int CReplayDef::FillModeCombo(IModeCombo& combo)
{
    combo.ResetContent();
    // The mode is attached to the index AddString returns, so the item data stays right even if
    // the combo box orders its entries differently.
    for (int mode = 0; mode < 3; ++mode)
        combo.SetItemData(combo.AddString(GetModeName(mode)), static_cast<DWORD>(mode));
    return combo.GetCount();
}

// Passing -1 describes the current mode. With both ends open, any mode reads as the entire
// database. An open end shows the database bound: From set with FromFix 120, To off and last fix
// 900 gives "between Fixnumber 120 and 900".
CString CReplayDef::GetDescription(int mode) const
{
    int m = mode == -1 ? Mode : mode;
    if (!From && !To)
        m = 0;
    CString text;
    switch (m)
    {
    case 0: return "Replay Entire Database";
    case 1:
        text.Format("Partial Replay between Fixnumber %d and %d", From ? FromFix : m_dbFirstFix,
                    To ? ToFix : m_dbLastFix);
        return text;
    case 2: {
        CString start = FormatTime(From ? FromTime : m_dbStartTime, "%H:%M:%S");
        CString end = FormatTime(To ? ToTime : m_dbEndTime, "%H:%M:%S");
        text.Format("Partial Replay between %s and %s", start.GetString(), end.GetString());
        return text;
    }
    default: return CString();
    }
}

void CReplayDef::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << kSchema << Mode << From << To << FromFix << ToFix;
        StoreTime(ar, FromTime);
        StoreTime(ar, ToTime);
        ar << Flags;
        return;
    }
    // Resetting first means a wrong schema, which throws below, also leaves the defaults behind.
    Reset();
    int32_t schema = 0;
    ar >> schema;
    if (schema != kSchema)
        throw CArchiveException(CArchiveException::badSchema,
                                "File " + ar.m_strFileName.str() + ": (CReplayDef class)");
    // Read into a copy, so that a stream that ends early leaves the defaults.
    CReplayDef read(*this);
    // The order must match the storing branch. The copy also carries the database bounds, so
    // assigning it back keeps them.
    ar >> read.Mode >> read.From >> read.To >> read.FromFix >> read.ToFix;
    read.FromTime = LoadTime(ar);
    read.ToTime = LoadTime(ar);
    ar >> read.Flags;
    *this = read;
}

int CReplayDef::ReadRegistry(ISettingsProvider& settings)
{
    Reset();
    auto registry = Rux::session::OpenSubSection(settings, kReplaySubSection);
    DWORD value = 0;
    struct
    {
        const char* name;
        int32_t* target;
    } const numbers[] = {{"Mode", &Mode}, {"Flags", &Flags},     {"From", &From},
                         {"To", &To},     {"FromFix", &FromFix}, {"ToFix", &ToFix}};
    // A value that cannot be read keeps its default from Reset.
    for (const auto& n : numbers)
        if (registry->ReadDWord(n.name, value))
            *n.target = static_cast<int32_t>(value);
    SYSTEMTIME st;
    static_assert(sizeof st == 16);
    std::memset(&st, 0, sizeof st);
    if (registry->ReadBinary("FromTime", reinterpret_cast<BYTE*>(&st), sizeof st))
        FromTime = FromSystemTime(st);
    // Cleared again so that nothing of FromTime remains in the buffer for ToTime.
    std::memset(&st, 0, sizeof st);
    if (registry->ReadBinary("ToTime", reinterpret_cast<BYTE*>(&st), sizeof st))
        ToTime = FromSystemTime(st);
    return 1;
}

int CReplayDef::WriteRegistry(ISettingsProvider& settings) const
{
    auto registry = Rux::session::OpenSubSection(settings, kReplaySubSection);
    registry->WriteDWord("Mode", static_cast<DWORD>(Mode));
    registry->WriteDWord("Flags", static_cast<DWORD>(Flags));
    // Only the values the mode uses are written, and none are removed here, so those of an earlier
    // partial replay can remain and be read back by ReadRegistry.
    if (Mode == 1 || Mode == 2)
    {
        registry->WriteDWord("From", static_cast<DWORD>(From));
        registry->WriteDWord("To", static_cast<DWORD>(To));
    }
    if (Mode == 1)
    {
        registry->WriteDWord("FromFix", static_cast<DWORD>(FromFix));
        registry->WriteDWord("ToFix", static_cast<DWORD>(ToFix));
    }
    if (Mode == 2)
    {
        SYSTEMTIME from = ToSystemTime(FromTime);
        SYSTEMTIME to = ToSystemTime(ToTime);
        registry->WriteBinary("FromTime", reinterpret_cast<const BYTE*>(&from), sizeof from);
        registry->WriteBinary("ToTime", reinterpret_cast<const BYTE*>(&to), sizeof to);
    }
    return 1;
}
