/*
 * Holds the rules for how numbered fixes are generated and moves them between memory and four
 * stored forms: an archive, a 28-byte record, a file holding that record, and a settings section.
 * The binary paths go through the conversions to and from the record, so the file image and the
 * one handed to other code stay alike. The loading paths for the record and the settings end by
 * settling conflicting flags. The rest turns a definition into text for lists, descriptions and
 * dumps. A new field has to be added by hand to the defaults, copy, compare and storage methods.
 */
#include "libraries/database/FixDef.h"

#include <cmath>
#include <cstring>

#include "libraries/core/RUXRegistry.h"
#include "libraries/core/SettingsProvider.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "platform/suite/UnitLibrary.h"
#include "platform/win32/LocaleService.h"

namespace
{
// Indexed directly by the eFixMode value, so the order must follow the enum and kModeCount must
// match the number of entries.
const char* const kModeNames[] = {
    "Manual (F9)", "Time", "Trigger", "Distance Sailed", "Distance Along", "Distance Seismic", "Distance Preload"};
constexpr int kModeCount = 7;

// The archive exception with the class's own text in place of the generic one.
class CFixDefSchemaException : public CArchiveException
{
public:
    // The base constructor runs first, and m_text is an inherited member, so the text is replaced
    // in the body instead of the initialiser list.
    CFixDefSchemaException(const CString& path, const CString& text)
        : CArchiveException(CArchiveException::badSchema, path.GetString())
    {
        m_text = text.GetString();
    }
};

const char* YesNo(bool value)
{
    return value ? "Yes" : "No";
}

} // namespace

// Example: "10.0000000000" has its separator at 2, so decimals start at 3 and trimming stops at
// length 6, giving "10.000". "0.0625000000" becomes "0.0625", and "2.5" stays as it is because
// nothing is padded.
CString TrimDecimals(CString text)
{
    int separator = -1;
    const std::string& localeSeparator = Rux::GetLocaleService()->Data().decimalSeparator;
    if (!localeSeparator.empty())
        separator = text.Find(localeSeparator.c_str());
    if (separator < 0)
        separator = text.Find('.');
    // Without a separator the zeros belong to the whole number, so "100" must come back unchanged.
    if (separator < 0)
        return text;
    // The length to step over depends on which separator matched: the locale one may be longer
    // than one byte, the fallback "." is exactly one.
    const int decimalsStart =
        separator + int(localeSeparator.empty() || text.Find(localeSeparator.c_str()) < 0 ? 1 : localeSeparator.size());
    int end = text.GetLength();
    while (end > decimalsStart + 3 && text[end - 1] == '0')
        --end;
    return text.Left(end);
}

CFixDef::CFixDef()
{
    SetDefaults();
}

void CFixDef::SetDefaults()
{
    m_nVersion = 1;
    m_nMode = FIX_MODE_TIME;
    m_nSOLFix = 100;
    m_nIncrement = 1;
    m_nPortNumber = 0;
    m_dInterval = 10.0;
    m_dPreloadTime = 0.0;
    m_dTriggerTimeout = 5.0;
    m_nFlags = 0;
}

// Only reports; it changes nothing, and the loading methods here do not call it, so a caller has
// to ask before using loaded values.
BOOL CFixDef::IsValid() const
{
    if (m_nMode < FIX_MODE_MANUAL || m_nMode > FIX_MODE_DISTANCE_PRELOAD || m_nIncrement == 0)
        return FALSE;
    // The record keeps the port in one byte, so a value outside 0 to 255 would not survive
    // ToFixRecord.
    if (m_nPortNumber < 0 || m_nPortNumber > 255)
        return FALSE;
    // Manual and trigger modes do not count an interval, so a zero or non-finite interval does not
    // make them invalid.
    const bool counted = m_nMode == FIX_MODE_TIME || m_nMode >= FIX_MODE_DISTANCE_SAILED;
    if (counted && !(std::isfinite(m_dInterval) && m_dInterval > 0.0))
        return FALSE;
    for (double t : {m_dPreloadTime, m_dTriggerTimeout})
        if (!std::isfinite(t) || t < 0.0)
            return FALSE;
    return TRUE;
}

// Generating unique numbers wins over resetting on record when both are set, and the one-time
// reset request is dropped. Example: flags 11 (1 + 2 + 8) become 8.
void CFixDef::ApplyFlagRules()
{
    if ((m_nFlags & FIX_FLAG_RESET_ON_RECORD) && (m_nFlags & FIX_FLAG_GENERATE_UNIQUE))
        m_nFlags &= ~FIX_FLAG_RESET_ON_RECORD;
    m_nFlags &= ~FIX_FLAG_RESET_UNIQUE;
}

// The load order must mirror the store order, because the archive carries values without names.
void CFixDef::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << m_nVersion << m_nMode << m_nSOLFix << m_nIncrement << m_nPortNumber << m_dInterval << m_dPreloadTime
           << m_dTriggerTimeout << m_nFlags;
        return;
    }
    // Defaults go in before the version is checked, so a rejected archive leaves the object with
    // usable values and not a mix.
    SetDefaults();
    int version = 0;
    ar >> version;
    if (version != 1)
    {
        CString path = ar.GetFile() ? ar.GetFile()->GetFilePath() : CString();
        CString text;
        text.Format("File %s: (CFixDef class)", path.GetString());
        throw CFixDefSchemaException(path, text);
    }
    m_nVersion = version;
    ar >> m_nMode >> m_nSOLFix >> m_nIncrement >> m_nPortNumber >> m_dInterval >> m_dPreloadTime >> m_dTriggerTimeout >>
        m_nFlags;
}

// Interval and times narrow from double to float, so a value such as 0.1 comes back slightly
// different and Compare then reports a change after a round trip.
void CFixDef::ToFixRecord(sFixRecord& record) const
{
    // Clears the reserved bytes too, so that equal definitions give identical record bytes.
    std::memset(&record, 0, sizeof record);
    record.mode = m_nMode;
    record.preloadTime = float(m_dPreloadTime);
    record.interval = float(m_dInterval);
    record.triggerTimeout = float(m_dTriggerTimeout);
    record.solFix = m_nSOLFix;
    record.increment = m_nIncrement;
    record.portNumber = uint8_t(m_nPortNumber & 0xFF);
    record.flags = uint8_t(m_nFlags & FIX_FLAG_ALL);
}

// Leaves m_nVersion alone, since the record has no version field.
void CFixDef::FromFixRecord(const sFixRecord& record)
{
    m_nMode = record.mode;
    m_dPreloadTime = record.preloadTime;
    m_dInterval = record.interval;
    m_dTriggerTimeout = record.triggerTimeout;
    m_nSOLFix = record.solFix;
    m_nIncrement = record.increment;
    m_nPortNumber = record.portNumber;
    m_nFlags = record.flags & FIX_FLAG_ALL;
    ApplyFlagRules();
}

// Failure is reported by exception, so the return value is 1 whenever the method returns. The flag
// must tell whether the data starts with the byte that WriteBinary puts before the record; a wrong
// choice shifts the fields by one byte.
int CFixDef::ReadBinary(CFile& file, bool withLayoutByte)
{
    if (withLayoutByte)
    {
        BYTE layout = 0;
        // The byte is read only to move past it; its value does not affect how the record is read.
        if (file.Read(&layout, 1) != 1)
            AfxThrowFileException(CFileException::endOfFile, -1, file.GetFilePath());
    }
    sFixRecord record{};
    // A short block must not leave half a record behind.
    if (file.Read(&record, sizeof record) != sizeof record)
        AfxThrowFileException(CFileException::endOfFile, -1, file.GetFilePath());
    FromFixRecord(record);
    return 1;
}

int CFixDef::WriteBinary(CFile& file) const
{
    const BYTE layout = 1;
    file.Write(&layout, 1);
    sFixRecord record;
    ToFixRecord(record);
    file.Write(&record, sizeof record);
    return 1;
}

int CFixDef::ReadRegistry(ISettingsProvider& settings)
{
    // The version is not kept in the settings, so it comes from here, as do starting values for
    // the fields read below.
    SetDefaults();
    settings.ReadInt("Mode", m_nMode);
    settings.ReadInt("SOLFix", m_nSOLFix);
    settings.ReadInt("Increment", m_nIncrement);
    settings.ReadInt("PortNumber", m_nPortNumber);
    settings.ReadInt("Flags", m_nFlags);
    settings.ReadDouble("Interval", m_dInterval);
    settings.ReadDouble("PreloadTime", m_dPreloadTime);
    settings.ReadDouble("TriggerTimeout", m_dTriggerTimeout);
    ApplyFlagRules();
    return 1;
}

int CFixDef::WriteRegistry(ISettingsProvider& settings) const
{
    // Empty the section in place: deleting the open key itself would make
    // the writes below go nowhere.
    if (auto* registry = dynamic_cast<CRUXRegistry*>(&settings); registry && registry->GetKey())
        RegDeleteTree(registry->GetKey(), nullptr);
    else
        settings.DeleteSection(settings.GetStoragePath());
    bool ok = settings.WriteInt("Mode", m_nMode);
    // The write stands before "&& ok" so that it still runs after an earlier one failed; the other
    // way round, short-circuiting would skip the rest.
    ok = settings.WriteInt("SOLFix", m_nSOLFix) && ok;
    ok = settings.WriteInt("Increment", m_nIncrement) && ok;
    ok = settings.WriteInt("PortNumber", m_nPortNumber) && ok;
    ok = settings.WriteInt("Flags", m_nFlags) && ok;
    ok = settings.WriteDouble("Interval", m_dInterval) && ok;
    ok = settings.WriteDouble("PreloadTime", m_dPreloadTime) && ok;
    ok = settings.WriteDouble("TriggerTimeout", m_dTriggerTimeout) && ok;
    return ok ? 1 : 0;
}

// The copy constructor relies on this method alone, so a field left out here would stay
// uninitialised in a copied object.
void CFixDef::Copy(const CFixDef& other)
{
    if (&other == this)
        return;
    m_nVersion = other.m_nVersion;
    m_nMode = other.m_nMode;
    m_nSOLFix = other.m_nSOLFix;
    m_nIncrement = other.m_nIncrement;
    m_nPortNumber = other.m_nPortNumber;
    m_dInterval = other.m_dInterval;
    m_dPreloadTime = other.m_dPreloadTime;
    m_dTriggerTimeout = other.m_dTriggerTimeout;
    m_nFlags = other.m_nFlags;
}

// Tells only equal (0) from different (1), with no ordering. Doubles are compared exactly, and a
// NaN makes two objects differ even when their fields match, though an object always equals
// itself.
int CFixDef::Compare(const CFixDef& other) const
{
    if (&other == this)
        return 0;
    const bool same = m_nVersion == other.m_nVersion && m_nMode == other.m_nMode && m_nSOLFix == other.m_nSOLFix &&
                      m_nIncrement == other.m_nIncrement && m_nPortNumber == other.m_nPortNumber &&
                      m_dInterval == other.m_dInterval && m_dPreloadTime == other.m_dPreloadTime &&
                      m_dTriggerTimeout == other.m_dTriggerTimeout && m_nFlags == other.m_nFlags;
    return same ? 0 : 1;
}

CString CFixDef::GetModeName(int mode)
{
    if (mode < 0 || mode >= kModeCount)
        return "Unknown";
    return kModeNames[mode];
}

CString CFixDef::GetModeNameOf(int mode) const
{
    return GetModeName(mode == -1 ? m_nMode : mode);
}

// The two arrays run in parallel: the name at an index belongs to the mode value at the same
// index. Earlier contents are discarded.
int CFixDef::GetModeList(CStringArray& names, CDWordArray& values)
{
    names.clear();
    values.clear();
    for (int i = 0; i < kModeCount; ++i)
    {
        names.emplace_back(kModeNames[i]);
        values.push_back(DWORD(i));
    }
    return kModeCount;
}

CString CFixDef::GetDescription(int mode) const
{
    if (mode == -1)
        mode = m_nMode;
    CString interval;
    // Ten decimals keep small intervals visible, and trimming then removes the padding: an
    // interval of 10 in time mode reads "Every 10.000 seconds".
    interval.Format("%.10lf", m_dInterval);
    interval = TrimDecimals(interval);
    CString text;
    switch (mode)
    {
    case FIX_MODE_MANUAL: text = "Manual"; break;
    case FIX_MODE_TIME: text.Format("Every %s seconds", interval.GetString()); break;
    case FIX_MODE_TRIGGER: text = "Every incoming trigger"; break;
    case FIX_MODE_DISTANCE_SAILED:
    case FIX_MODE_DISTANCE_ALONG:
    case FIX_MODE_DISTANCE_SEISMIC:
    case FIX_MODE_DISTANCE_PRELOAD: {
        const char* unit = GetUnitAbbr();
        text.Format("Every %s %s", interval.GetString(), unit ? unit : "");
        break;
    }
    // An unknown mode leaves the text empty, though the recording suffix can still be added below.
    default: break;
    }
    if (m_nFlags & FIX_FLAG_GENERATE_ON_RECORD)
        text += " (When recording)";
    return text;
}

CString CFixDef::GetDump(const CString& location) const
{
    CString dump;
    dump.AppendFormat("Location  :         %s\n", location.GetString());
    dump.AppendFormat("Fix mode  :         %s\n", GetModeName(m_nMode).GetString());
    // The number follows the name because out-of-range modes all read "Unknown" and only the
    // number tells them apart.
    dump.AppendFormat("Fix mode  :         %d\n", m_nMode);
    dump.AppendFormat("SOL fix   :         %d\n", m_nSOLFix);
    dump.AppendFormat("Increment :         %d\n", m_nIncrement);
    dump.AppendFormat("COM Port  :         %d\n", m_nPortNumber);
    dump.AppendFormat("Interval  :         %.2lf\n", m_dInterval);
    dump.AppendFormat("Preload ms:         %.3lf\n", m_dPreloadTime);
    dump.AppendFormat("Timeout ms:         %.3lf\n", m_dTriggerTimeout);
    dump.AppendFormat("Reset on record:    %s\n", YesNo(m_nFlags & FIX_FLAG_RESET_ON_RECORD));
    dump.AppendFormat("Reset unique:       %s\n", YesNo(m_nFlags & FIX_FLAG_RESET_UNIQUE));
    dump.AppendFormat("Generate on record: %s\n", YesNo(m_nFlags & FIX_FLAG_GENERATE_ON_RECORD));
    dump.AppendFormat("Generate unique:    %s\n", YesNo(m_nFlags & FIX_FLAG_GENERATE_UNIQUE));
    dump.AppendFormat("Beep on fix:        %s\n", YesNo(m_nFlags & FIX_FLAG_BEEP));
    return dump;
}
