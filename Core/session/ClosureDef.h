/*
 * Declares the closure settings as stored, with mode and fix switches packed into Flags, and the
 * unpacked record that GetSettings fills from them. The fields are public, so code that writes
 * Flags directly bypasses the setters that keep the two mode bits exclusive.
 */
#pragma once
// CClosureDef: whether the session generates closures at fixes: never, always,
// or between a start and a stop fix number.
#include <cstdint>

#include "libraries/core/SettingsProvider.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/CString.h"

// The record the real-time worker passes on.
struct sClosureSettings
{
    int32_t active;
    int32_t useStartFix;
    int32_t startFix;
    int32_t useStopFix;
    int32_t stopFix;
};
// Five 32-bit fields without padding make 20 bytes; a changed field size or an added field stops
// the build here.
static_assert(sizeof(sClosureSettings) == 20);

class CClosureDef
{
public:
    enum : int32_t
    {
        kAlwaysActive = 1,
        kUseFixCriteria = 2,
        kStartFixInForce = 4,
        kStopFixInForce = 8,
    };
    // Serialize writes this number first and refuses to load any other, so a change to the stored
    // fields needs a new number.
    static constexpr int32_t kVersion = 1;

    CClosureDef() { SetDefaults(); }
    CClosureDef(const CClosureDef& other) { Copy(other); }
    CClosureDef& operator=(const CClosureDef& other)
    {
        Copy(other);
        return *this;
    }
    ~CClosureDef() { SetDefaults(); }

    void SetDefaults();
    void Copy(const CClosureDef& other);
    bool Differs(const CClosureDef& other) const;

    int GetMode() const;
    void SetMode(int mode);
    void SetAlwaysActive(bool on);
    void SetUseFixCriteria(bool on);
    CString GetModeName(int index = -1) const;
    void GetSettings(sClosureSettings& settings) const;

    void Serialize(CArchive& ar);
    bool ReadRegistry(ISettingsProvider& settings);
    bool WriteRegistry(ISettingsProvider& settings) const;

    int32_t m_nVersion = kVersion;
    int32_t StartClsFix = 100;
    int32_t StopClsFix = 250;
    int32_t Flags = 0;
};
