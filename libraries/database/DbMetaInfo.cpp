/*
 * Gathers what a database records about the program and the computer that made it, and works out a
 * recording's length from its meta-data record. Operating-system and administrator questions go
 * through one process-wide set of replaceable query functions, which by default read the kernel
 * release and the process's credentials. The Read methods store their results in the object. The
 * matching Get methods return the stored value, or work out a substitute without storing it while
 * nothing has been read.
 */
#include "libraries/database/DbMetaInfo.h"

#include <cstdio>
#include <cstring>
#include <sys/utsname.h>
#include <unistd.h>

#include "libraries/core/RUXRegistry.h"
#include "libraries/core/VersionInfo.h"
#include "libraries/database/HdrList.h"
#include "platform/win32/Privileges.h"

namespace Rux::db
{
namespace
{
bool KernelVersion(DWORD& major, DWORD& minor, DWORD& build)
{
    utsname name{};
    if (::uname(&name) != 0)
        return false;
    unsigned a = 0, b = 0, c = 0;
    // Parsing stops at the first part that does not fit, so "6.8.0-45-generic" gives 6, 8, 0 and
    // "6.8-rc1" gives 6, 8 with build 0. The outputs stay untouched unless at least the major
    // number is found.
    const int n = std::sscanf(name.release, "%u.%u.%u", &a, &b, &c);
    if (n < 1)
        return false;
    major = a;
    minor = n >= 2 ? b : 0;
    build = n >= 3 ? c : 0;
    return true;
}

OsVersionQueries& Installed()
{
    // Built on first use, so it does not depend on the initialisation order of other static
    // objects.
    static OsVersionQueries queries = SystemOsVersionQueries();
    return queries;
}
} // namespace

OsVersionQueries SystemOsVersionQueries()
{
    OsVersionQueries q;
    q.getVersion = [](OSVERSIONINFOEXA& info) {
        DWORD major = 0, minor = 0, build = 0;
        if (!KernelVersion(major, minor, build))
            return false;
        info.dwMajorVersion = major;
        info.dwMinorVersion = minor;
        info.dwBuildNumber = build;
        return true;
    };
    q.verifyVersion = [](DWORD major, DWORD minor, WORD servicePackMajor) {
        DWORD m = 0, n = 0, b = 0;
        // The kernel has no service packs: only 0 matches.
        return KernelVersion(m, n, b) && m == major && n == minor && servicePackMajor == 0;
    };
    // Root or a member of the configured administrators' group; a failing
    // credentials query counts as no administrator.
    q.isAdministrator = [] {
        try
        {
            return Rux::ProcessIsAdministrator();
        }
        catch (uint32_t)
        {
            return false;
        }
    };
    return q;
}

void SetOsVersionQueries(OsVersionQueries queries)
{
    // One missing function replaces the whole set, so callers can invoke each query without
    // testing it first.
    if (!queries.getVersion || !queries.verifyVersion || !queries.isAdministrator)
        queries = SystemOsVersionQueries();
    Installed() = std::move(queries);
}
} // namespace Rux::db

namespace
{
// The program's own version texts; empty when it has none.
CString OwnVersionString(const char* name)
{
    CString text;
    try
    {
        CVersionStrings strings;
        if (strings.Load(""))
            strings.GetString(name, text);
    }
    catch (...)
    {
        // A failure partway may have left something in the text; emptying it keeps the result all
        // or nothing.
        text.Empty();
    }
    return text;
}
} // namespace

CDbMetaInformation::CDbMetaInformation()
{
    Reset();
}

CDbMetaInformation::~CDbMetaInformation() = default;

bool CDbMetaInformation::ComputeNotAdministrator()
{
    return !Rux::db::Installed().isAdministrator();
}

bool CDbMetaInformation::Reset()
{
    ResetNumbersAndFirstTimes();
    ResetLastTimes();
    ResetTexts();
    ResetVersions();
    std::memset(m_reserved, 0, sizeof m_reserved);
    m_bNotAdministrator = ComputeNotAdministrator();
    return m_bNotAdministrator;
}

void CDbMetaInformation::ResetNumbersAndFirstTimes()
{
    m_nNumber1 = 0;
    m_nNumber2 = 0;
    m_time1 = CRUXTime();
    m_time2 = CRUXTime();
}

void CDbMetaInformation::ResetLastTimes()
{
    m_time3 = CRUXTime();
    m_time4 = CRUXTime();
}

void CDbMetaInformation::ResetTexts()
{
    m_strText1.Empty();
    m_strText2.Empty();
}

// The zero major version and the empty release text also mean "not read yet": GetOsVersion and
// GetReleaseVersionText test them to choose their fallback.
void CDbMetaInformation::ResetVersions()
{
    std::memset(&m_osVersion, 0, sizeof m_osVersion);
    m_strReleaseVersion.Empty();
}

bool CDbMetaInformation::ReadReleaseVersion(bool emptyFirst)
{
    if (emptyFirst)
        m_strReleaseVersion.Empty();
    const CString productVersion = OwnVersionString("ProductVersion");
    CString release;
    CRUXRegistry registry(2, 1);
    registry.GetProductReleaseVersion("DORVu", productVersion, &release);
    m_strReleaseVersion = release;
    return !m_strReleaseVersion.IsEmpty();
}

bool CDbMetaInformation::GetReleaseVersionText(CString& text) const
{
    if (!m_strReleaseVersion.IsEmpty())
    {
        text = m_strReleaseVersion;
    }
    else
    {
        const CString product = OwnVersionString("ProductVersion");
        const CString file = OwnVersionString("FileVersion");
        text.Format("%s (%s)", product.GetString(), file.GetString());
    }
    return !text.IsEmpty();
}

bool CDbMetaInformation::ReadOsVersion(bool zeroFirst)
{
    if (zeroFirst)
        std::memset(&m_osVersion, 0, sizeof m_osVersion);
    // Set after the optional clearing, which would wipe it.
    m_osVersion.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
    // The result is not tested: a failed query leaves the fields alone, so without zeroFirst an
    // earlier version survives and still counts as success below.
    Rux::db::Installed().getVersion(m_osVersion);
    // A system that reports 6.2 to programs it does not know may be 6.3.
    if (m_osVersion.dwMajorVersion == 6 && m_osVersion.dwMinorVersion == 2 && IsOsVersion(6, 3, 0))
        m_osVersion.dwMinorVersion = 3;
    return m_osVersion.dwMajorVersion != 0;
}

bool CDbMetaInformation::GetOsVersion(OSVERSIONINFOEXA& info) const
{
    if (m_osVersion.dwMajorVersion != 0)
    {
        info = m_osVersion;
        return true;
    }
    // With nothing stored, each listed pair is tried for an exact match, starting at 10.0, 10.3,
    // 10.2. A system outside these pairs, such as 5.15, yields false. Only major and minor are
    // written; the caller's other fields keep their values.
    static const DWORD majors[] = {10, 6, 5};
    static const DWORD minors[] = {0, 3, 2, 1};
    for (DWORD major : majors)
        for (DWORD minor : minors)
            if (IsOsVersion(major, minor, 0))
            {
                info.dwMajorVersion = major;
                info.dwMinorVersion = minor;
                return true;
            }
    return false;
}

bool CDbMetaInformation::IsOsVersion(DWORD major, DWORD minor, WORD servicePackMajor)
{
    return Rux::db::Installed().verifyVersion(major, minor, servicePackMajor);
}

double CDbMetaInformation::GetRecordedDuration(const CHdrList& headers)
{
    // The last field read is the 8-byte seconds value at 64, hence the minimum size of 72.
    const sHdrEntry* entry = headers.FindEntry(kHdrRecMetaData, 1);
    // Both times must lie inside the record that is really there.
    if (!entry || !entry->data() || entry->Size < 72)
        return 0.0;
    const BYTE* data = entry->data();
    int32_t day1 = 0, day2 = 0;
    double seconds1 = 0.0, seconds2 = 0.0;
    std::memcpy(&day1, data + 16, 4);
    std::memcpy(&seconds1, data + 24, 8);
    std::memcpy(&day2, data + 56, 4);
    std::memcpy(&seconds2, data + 64, 8);
    // Day 0 counts as a time that was not set.
    if (day1 == 0 || day2 == 0)
        return 0.0;
    // Widening the days first keeps their difference from overflowing 32 bits. From day 10, 86390
    // s to day 11, 20 s gives 86400 + (20 - 86390) = 30 seconds. The result is negative when the
    // second time is the earlier one.
    return double(int64_t(day2) - int64_t(day1)) * 86400.0 + (seconds2 - seconds1);
}
