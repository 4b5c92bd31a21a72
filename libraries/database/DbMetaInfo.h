#pragma once
// Facts about the program and the computer that a database records about the
// run that made it: release version, operating-system version, whether the
// user works without administrator rights, and a few numbers, texts and times
// that callers fill in. The lock is for callers that share the object between
// threads; the object's own operations do not take it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

#include "libraries/core/RUXTime.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

class CHdrList;

// The extended operating-system version block as the database records it.
struct OSVERSIONINFOEXA
{
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};
static_assert(sizeof(OSVERSIONINFOEXA) == 156);
static_assert(offsetof(OSVERSIONINFOEXA, szCSDVersion) == 20);
static_assert(offsetof(OSVERSIONINFOEXA, wServicePackMajor) == 148);

namespace Rux::db
{
// The system's version queries. On this platform the kernel release
// ("major.minor.patch") plays the part of the system version.
struct OsVersionQueries
{
    // Fills major, minor and build; false when the system gives nothing.
    std::function<bool(OSVERSIONINFOEXA&)> getVersion;
    // True when the system has exactly this major and minor version (and
    // service-pack major, when that is not 0).
    std::function<bool(DWORD major, DWORD minor, WORD servicePackMajor)> verifyVersion;
    // True when the user holds administrator rights.
    std::function<bool()> isAdministrator;
};
OsVersionQueries SystemOsVersionQueries();
// Replaces the queries (tests); an empty set restores the system's.
void SetOsVersionQueries(OsVersionQueries queries);
} // namespace Rux::db

class CDbMetaInformation
{
public:
    CDbMetaInformation();
    virtual ~CDbMetaInformation();
    CDbMetaInformation(const CDbMetaInformation&) = delete;
    CDbMetaInformation& operator=(const CDbMetaInformation&) = delete;

    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }

    // Back to the initial values; returns true when the user is not an administrator.
    bool Reset();
    void ResetNumbersAndFirstTimes();
    void ResetLastTimes();
    void ResetTexts();
    void ResetVersions();

    bool ReadReleaseVersion(bool emptyFirst);
    bool GetReleaseVersionText(CString& text) const;
    bool ReadOsVersion(bool zeroFirst);
    bool GetOsVersion(OSVERSIONINFOEXA& info) const;
    static bool IsOsVersion(DWORD major, DWORD minor, WORD servicePackMajor);

    CRUXTime GetTime1() const { return m_time1; }
    CString GetText1() const { return m_strText1; }
    CString GetText2() const { return m_strText2; }
    CString GetReleaseVersion() const { return m_strReleaseVersion; }
    bool IsNotAdministrator() const { return m_bNotAdministrator; }

    // Seconds between the two times of the first meta-data record; 0 without one.
    static double GetRecordedDuration(const CHdrList& headers);

    uint32_t m_nNumber1;
    uint32_t m_nNumber2;
    CRUXTime m_time1;
    CRUXTime m_time2;
    CRUXTime m_time3;
    CRUXTime m_time4;
    CString m_strText1;
    CString m_strText2;
    CString m_strReleaseVersion;
    OSVERSIONINFOEXA m_osVersion;
    BYTE m_reserved[21];
    bool m_bNotAdministrator;

private:
    static bool ComputeNotAdministrator();
    std::recursive_mutex m_lock;
};

// Record 233, "Meta Data".
constexpr int kHdrRecMetaData = 233;
