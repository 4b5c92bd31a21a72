#pragma once
// CReplayDef: which part of a recorded survey database a replay covers: all
// of it, a range of fix numbers or a span of time. Given the database's first
// and last fix and its start and end time, it corrects its bounds into them.
#include <cstdint>

#include "libraries/core/RUXTime.h"
#include "libraries/core/SettingsProvider.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/CString.h"

// The combo box the mode names are offered in.
class IModeCombo
{
public:
    virtual ~IModeCombo() = default;
    virtual void ResetContent() = 0;
    // Returns the index of the new item.
    virtual int AddString(const CString& text) = 0;
    virtual void SetItemData(int index, DWORD data) = 0;
    virtual int GetCount() const = 0;
};

class CReplayDef
{
public:
    static constexpr int32_t kSchema = 1;

    CReplayDef() = default;
    CReplayDef(const CReplayDef& other) = default;
    CReplayDef& operator=(const CReplayDef& other) = default;
    virtual ~CReplayDef() { Reset(); }

    void Reset();
    bool operator!=(const CReplayDef& other) const;
    bool operator==(const CReplayDef& other) const { return !(*this != other); }

    void SetDatabaseBounds(int32_t firstFix, int32_t lastFix, const CRUXTime& startTime, const CRUXTime& endTime);
    void Validate(bool resetMode);
    bool IsModeAvailable(int mode) const;
    static CString GetModeName(int mode);
    CString GetModeNameOf(int mode = -1) const { return GetModeName(mode == -1 ? Mode : mode); }
    static int FillModeCombo(IModeCombo& combo);
    CString GetDescription(int mode = -1) const;

    CRUXTime GetFromTime() const { return FromTime; }
    CRUXTime GetToTime() const { return ToTime; }
    CRUXTime GetDatabaseStartTime() const { return m_dbStartTime; }
    CRUXTime GetDatabaseEndTime() const { return m_dbEndTime; }
    int32_t GetDatabaseFirstFix() const { return m_dbFirstFix; }
    int32_t GetDatabaseLastFix() const { return m_dbLastFix; }

    void Serialize(CArchive& ar);
    int ReadRegistry(ISettingsProvider& settings);
    int WriteRegistry(ISettingsProvider& settings) const;

    int32_t m_nSchema = kSchema;
    int32_t Mode = 0;
    int32_t From = 0;
    int32_t To = 0;
    int32_t FromFix = 0;
    int32_t ToFix = 0;
    CRUXTime FromTime;
    CRUXTime ToTime;
    int32_t Flags = 0;

protected:
    int32_t m_dbFirstFix = 0;
    int32_t m_dbLastFix = 0;
    CRUXTime m_dbStartTime;
    CRUXTime m_dbEndTime;
};
