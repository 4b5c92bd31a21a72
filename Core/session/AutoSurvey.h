#pragma once
// CAutoSurvey: when online recording starts, pauses and stops by itself (by fix
// number, distance to the line ends, MP, clock time or area rules), how the
// next line is chosen and when the storage is split. The worker calls the
// Check* tests once per cycle on its own copy; they only compare. The object
// also carries the session's backup definition.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "Core/session/Backup.h"
#include "libraries/core/SettingsProvider.h"
#include "libraries/geometry/RealPolygon.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/CString.h"
#include "platform/win32/SystemTime.h"

// A route or area of the line planning; its outline is filled at run time from
// the session's lines and never stored.
struct sAreaRef
{
    CString File;
    CString Line;
    int32_t Id = 0;
    CRealPolygon Outline;
};

// One area rule: do `What` when the position is inside (When 0) or outside
// (When 1) the area, else `Else` in the advanced rule mode.
struct sAreaRule
{
    int32_t What = 1;
    int32_t When = 0;
    sAreaRef Where;
    int32_t Else = 3;
    int32_t ReservedInt = 0;
    double ReservedReal = 0.0;
};

class CAutoSurvey
{
public:
    static constexpr int32_t kVersion = 4;
    enum Type : int32_t
    {
        Disabled = 0,
        FixBased = 1,
        DistanceBased = 2,
        MPBased = 3,
        TimeBased = 4,
        AreaBased = 5,
    };
    // Results of the start/stop tests.
    enum : int
    {
        BeforeStart = 0,
        Record = 1,
        PastStop = 2,
    };

    CAutoSurvey() { SetDefaults(); }
    CAutoSurvey(const CAutoSurvey& other) { Copy(other); }
    CAutoSurvey& operator=(const CAutoSurvey& other)
    {
        Copy(other);
        return *this;
    }
    ~CAutoSurvey() = default;

    void SetDefaults();
    void Copy(const CAutoSurvey& other);

    // Binary form. A stream that ends early or carries an unknown version
    // raises the archive error and leaves this object as it was.
    void Serialize(CArchive& ar);
    bool ReadRegistry(ISettingsProvider& settings);
    bool WriteRegistry(ISettingsProvider& settings) const;

    int AddAreaRule(const sAreaRule& rule);
    unsigned GetAreaRuleCount() const { return static_cast<unsigned>(m_rules.size()); }
    bool GetAreaRule(int index, sAreaRule& rule) const;
    std::vector<sAreaRule>& GetAreaRules() { return m_rules; }
    const std::vector<sAreaRule>& GetAreaRules() const { return m_rules; }
    std::vector<sAreaRef>& GetAreaRefs() { return m_refs; }
    const std::vector<sAreaRef>& GetAreaRefs() const { return m_refs; }

    CString GetTypeName(int type = -1) const;
    CString GetNextLineSelName(int index = -1) const;
    CString GetSplitModeName(int mode = -1) const;
    CString GetSplitDescription(int mode = -1) const;

    void UpdateTimeWindow();
    int32_t GetTimeWindowSeconds() const;
    bool IsSplitTimeDue();
    void RestartSplitTimer();
    time_t GetLastSplitTime() const { return m_lastSplit; }

    int CheckFix(int32_t fix, bool increasing) const;
    int CheckDistance(double fromStart, double toEnd) const;
    int CheckMP(double mp, bool increasing) const;
    int CheckTime() const;
    int CheckOfftrack(double crossTrack) const;
    int CheckHeading(double heading, double lineBearing) const;
    // The action the area rules ask for at a position: 0 nothing, 1 start,
    // 2 pause, 3 stop recording.
    int EvaluateAreaRules(double easting, double northing) const;

    // A SYSTEMTIME taken as a local calendar time, in seconds since 1970
    // (0 for a year before 1900).
    static time_t LocalToUnix(const SYSTEMTIME& local);

    int32_t m_nVersion = kVersion;
    int32_t Type = 0;
    int32_t LineBearingType = 1;
    int32_t NextLineSelType = 1;
    int32_t StartRecording = 0;
    int32_t StopRecording = 0;
    int32_t StartFix = 0;
    int32_t StopFix = 0;
    int32_t StartDSOL = 0;
    int32_t StopDEOL = 0;
    int32_t StartMP = 0;
    int32_t StopMP = 0;
    SYSTEMTIME StartTime{};
    SYSTEMTIME StopTime{};
    int32_t UseOfftrackWindow = 0;
    int32_t OfftrackWindow = 25;
    int32_t SelectNextLine = 1;
    int32_t WaitSeconds = 5;
    int32_t HeadingCheck = 1;
    int32_t AreaRulesFlag = 0;
    int32_t AutoSplitMode = 3;
    int32_t MaxSizeDb = 104857600;
    int32_t MaxSizeDTM = 104857600;
    int32_t MaxPeriodMin = 60;
    int32_t Reserved = 0;
    CBackup Backup;

private:
    bool StartSet() const { return StartRecording != 0; }
    bool StopSet() const { return StopRecording != 0 && Type != AreaBased; }

    std::vector<sAreaRule> m_rules;
    std::vector<sAreaRef> m_refs;
    time_t m_lastSplit = 0;
};
