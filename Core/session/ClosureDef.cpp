/*
 * Keeps the closure choice as bits in one flags word beside two fix numbers, and carries it to and
 * from archives and settings. The mode is not stored separately: GetMode derives it from two of
 * the bits, and the setters keep those two from being on together. Both ways of loading start from
 * SetDefaults, so values that are not read fall back to known ones. GetSettings flattens the
 * result into the plain record for the worker.
 */
#include "Core/session/ClosureDef.h"

#include "Core/session/SessionRegistry.h"
#include "libraries/core/Numeric.h"

namespace
{
constexpr const char* kClosureSubSection = "ClsDef";

bool Has(int32_t flags, int32_t mask)
{
    return ::HasFlags(static_cast<uint32_t>(flags), static_cast<uint32_t>(mask));
}
} // namespace

void CClosureDef::SetDefaults()
{
    m_nVersion = kVersion;
    StartClsFix = 100;
    StopClsFix = 250;
    Flags = 0;
}

void CClosureDef::Copy(const CClosureDef& other)
{
    if (&other == this)
        return;
    m_nVersion = other.m_nVersion;
    StartClsFix = other.StartClsFix;
    StopClsFix = other.StopClsFix;
    Flags = other.Flags;
}

bool CClosureDef::Differs(const CClosureDef& other) const
{
    if (&other == this)
        return false;
    return m_nVersion != other.m_nVersion || StartClsFix != other.StartClsFix || StopClsFix != other.StopClsFix ||
           Flags != other.Flags;
}

int CClosureDef::GetMode() const
{
    // Always active is tested first, so it wins if loaded flags carry both mode bits.
    if (Has(Flags, kAlwaysActive))
        return 1;
    if (Has(Flags, kUseFixCriteria))
        return 2;
    return 0;
}

// Any mode other than 1 or 2 clears both bits and so disables closures. The start and stop bits
// stay: flags 14 with mode 1 become 13.
void CClosureDef::SetMode(int mode)
{
    ::SetFlags(Flags, kAlwaysActive, mode == 1);
    ::SetFlags(Flags, kUseFixCriteria, mode == 2);
}

void CClosureDef::SetAlwaysActive(bool on)
{
    ::SetFlags(Flags, kAlwaysActive, on);
    // Only switching on touches the other mode bit; switching off leaves fix criteria as they
    // were.
    if (on)
        ::SetFlags(Flags, kUseFixCriteria, false);
}

void CClosureDef::SetUseFixCriteria(bool on)
{
    ::SetFlags(Flags, kUseFixCriteria, on);
    if (on)
        ::SetFlags(Flags, kAlwaysActive, false);
}

CString CClosureDef::GetModeName(int index) const
{
    // An index of -1 asks for the name of the current mode; an unknown index gives an empty
    // string.
    switch (index == -1 ? GetMode() : index)
    {
    case 0: return "Disabled";
    case 1: return "Always active";
    case 2: return "Use fixnumber criteria";
    default: return CString();
    }
}

void CClosureDef::GetSettings(sClosureSettings& settings) const
{
    settings.active = Has(Flags, kAlwaysActive) ? 1 : 0;
    // The fix numbers are copied whatever these switches say, so a reader must look at the use
    // field before the number.
    settings.useStartFix = Has(Flags, kUseFixCriteria | kStartFixInForce) ? 1 : 0;
    settings.startFix = StartClsFix;
    settings.useStopFix = Has(Flags, kUseFixCriteria | kStopFixInForce) ? 1 : 0;
    settings.stopFix = StopClsFix;
}

void CClosureDef::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << kVersion << StartClsFix << StopClsFix << Flags;
        return;
    }
    SetDefaults();
    int32_t version = 0;
    ar >> version;
    if (version != kVersion)
        throw CArchiveException(CArchiveException::badSchema,
                                "File " + ar.m_strFileName.str() + ": (CClosureDef class)");
    // Values are read into locals first, so an exception part way through leaves the defaults in
    // place, not a mix of old and new.
    int32_t start = 0, stop = 0, flags = 0;
    ar >> start >> stop >> flags;
    StartClsFix = start;
    StopClsFix = stop;
    Flags = flags;
}

bool CClosureDef::ReadRegistry(ISettingsProvider& settings)
{
    SetDefaults();
    auto registry = Rux::session::OpenSubSection(settings, kClosureSubSection);
    DWORD value = 0;
    // A value that cannot be read keeps its default, and the method still returns true.
    if (registry->ReadDWord("StartClsFix", value))
        StartClsFix = static_cast<int32_t>(value);
    if (registry->ReadDWord("StopClsFix", value))
        StopClsFix = static_cast<int32_t>(value);
    if (registry->ReadDWord("Flags", value))
        Flags = static_cast<int32_t>(value);
    // A session taken from the registry starts with closures disabled.
    ::SetFlags(Flags, kAlwaysActive | kUseFixCriteria, false);
    return true;
}

bool CClosureDef::WriteRegistry(ISettingsProvider& settings) const
{
    // The subsection is removed first so that no value from an earlier write survives beside the
    // new ones.
    Rux::session::DeleteSubSection(settings, kClosureSubSection);
    auto registry = Rux::session::OpenSubSection(settings, kClosureSubSection);
    bool ok = registry->WriteDWord("StartClsFix", static_cast<DWORD>(StartClsFix));
    // The write stands left of the && so that it is still attempted after an earlier one failed;
    // ok reports whether all three succeeded.
    ok = registry->WriteDWord("StopClsFix", static_cast<DWORD>(StopClsFix)) && ok;
    ok = registry->WriteDWord("Flags", static_cast<DWORD>(Flags)) && ok;
    return ok;
}
