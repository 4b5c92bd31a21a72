#pragma once
// The fix definition: how numbered fix events are generated during a line
// (manually, by time, by trigger or by distance). Stored in the computation
// settings block as a 28-byte record, in session archives and in the
// registry, and handed to the fix generator module as the same record.
#include <cstddef>
#include <cstdint>

#include "libraries/util/TextSplit.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

class CArchive;
class CFile;
class ISettingsProvider;

// The record of the database and of the fix generator; little-endian image.
#pragma pack(push, 1)
struct sFixRecord
{
    int32_t mode;
    float preloadTime;
    float interval;
    float triggerTimeout;
    int32_t solFix;
    int32_t increment;
    uint8_t portNumber;
    uint8_t flags;
    uint8_t reserved[2];
};
#pragma pack(pop)
static_assert(sizeof(sFixRecord) == 28);
static_assert(offsetof(sFixRecord, preloadTime) == 4);
static_assert(offsetof(sFixRecord, interval) == 8);
static_assert(offsetof(sFixRecord, triggerTimeout) == 12);
static_assert(offsetof(sFixRecord, solFix) == 16);
static_assert(offsetof(sFixRecord, increment) == 20);
static_assert(offsetof(sFixRecord, portNumber) == 24);
static_assert(offsetof(sFixRecord, flags) == 25);

enum eFixMode : int
{
    FIX_MODE_MANUAL = 0,
    FIX_MODE_TIME = 1,
    FIX_MODE_TRIGGER = 2,
    FIX_MODE_DISTANCE_SAILED = 3,
    FIX_MODE_DISTANCE_ALONG = 4,
    FIX_MODE_DISTANCE_SEISMIC = 5,
    FIX_MODE_DISTANCE_PRELOAD = 6,
};

enum eFixFlags : int
{
    FIX_FLAG_RESET_ON_RECORD = 1,
    FIX_FLAG_RESET_UNIQUE = 2, // one-time request, never kept when read back
    FIX_FLAG_GENERATE_ON_RECORD = 4,
    FIX_FLAG_GENERATE_UNIQUE = 8,
    FIX_FLAG_BEEP = 16,
    FIX_FLAG_ALL = 31,
};

// A number text with the trailing zeros after its decimal separator (the
// user's locale separator, else ".") removed, keeping at least three decimals.
CString TrimDecimals(CString text);

class CFixDef
{
public:
    CFixDef();
    virtual ~CFixDef() = default;
    CFixDef(const CFixDef& other) { Copy(other); }
    CFixDef& operator=(const CFixDef& other)
    {
        Copy(other);
        return *this;
    }

    void SetDefaults();
    // Whether the values can drive the fix generator: a known mode, a
    // non-zero increment, a positive interval where the mode counts one and
    // times that are numbers and not negative.
    BOOL IsValid() const;

    void Serialize(CArchive& ar);
    int ReadBinary(CFile& file, bool withLayoutByte);
    int WriteBinary(CFile& file) const;
    void ToFixRecord(sFixRecord& record) const;
    void FromFixRecord(const sFixRecord& record);

    int ReadRegistry(ISettingsProvider& settings);
    int WriteRegistry(ISettingsProvider& settings) const;

    void Copy(const CFixDef& other);
    int Compare(const CFixDef& other) const;

    static CString GetModeName(int mode);
    CString GetModeNameOf(int mode = -1) const;
    static int GetModeList(CStringArray& names, CDWordArray& values);
    CString GetDescription(int mode = -1) const;
    CString GetDump(const CString& location) const;

    int m_nVersion;
    int m_nMode;
    int m_nSOLFix;
    int m_nIncrement;
    int m_nPortNumber;
    double m_dInterval;
    double m_dPreloadTime;    // ms
    double m_dTriggerTimeout; // ms
    int m_nFlags;

private:
    void ApplyFlagRules();
};
