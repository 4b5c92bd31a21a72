#pragma once
// The session line history: for every planned line that was worked on, each
// pass over it (planned, surveyed, replayed, re-planned) with time, fix and
// position at its start and end, plus the session's survey statistics and the
// colours of the four actions. The modules receive it in the binary form of
// the Serialize functions, which is fixed to the byte.
#include <cstdint>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "platform/mfc/Archive.h"
#include "platform/mfc/CString.h"
#include "platform/win32/SystemTime.h"

class CSurveyLine;

namespace SessionHistory
{
enum Action : int32_t
{
    Planned = 0,
    Surveyed = 1,
    Replayed = 2,
    Replayed2 = 3,
    RePlanned = 4,
};

// One end (start or end) of a pass.
struct CLineEvent
{
    SYSTEMTIME Time{};
    int32_t Fix = 0;
    double Easting = 0.0;
    double Northing = 0.0;
    double Latitude = 0.0;
    double Longitude = 0.0;
    double MP = 0.0;
    double Across = 0.0;

    void Clear() { *this = CLineEvent(); }
    void Serialize(CArchive& ar);
    bool operator==(const CLineEvent& o) const;
};

// One action on a line.
struct CMetaData
{
    int32_t Reserved = 0;
    int32_t Action = 0;
    int32_t Sequence = 0;
    CLineEvent Start;
    CLineEvent End;
    CString TemplateDb;
    CString StorageDb;
    CString DtmFile;
    CString SoundingGrid;
    CString Comment;
    CString User;

    void Clear() { *this = CMetaData(); }
    // Duration in seconds, plane distance and speed of this pass.
    void GetFigures(double& duration, double& distance, double& speed) const;
    void Serialize(CArchive& ar);
    bool operator==(const CMetaData& o) const;
};

// The identity of a planned line.
struct CLine
{
    enum Flag : int32_t
    {
        HasSurveyed = 1,
        HasReplayed = 2,
        HasRePlanned = 4,
    };
    int32_t Reserved = 0;
    CString File;
    CString Name;
    int32_t Record = 0;
    int32_t Type = 0;
    int32_t Colour = 0;
    int32_t Flags = 0;

    CLine() = default;
    // From a survey line; a missing line gives a cleared one.
    explicit CLine(const CSurveyLine* line);
    void Clear() { *this = CLine(); }
    CString GetKey() const;
    void Serialize(CArchive& ar);
    bool operator==(const CLine& o) const;
};

class CLineHistory
{
public:
    virtual ~CLineHistory() = default;
    CLine GetLine() const { return m_line; }
    void SetLine(const CLine& line) { m_line = line; }
    CString GetKey() const { return m_line.GetKey(); }
    void UpdateFlags();
    bool GetLastSurveyed(CMetaData& out) const;
    void GetTotals(double& time, double& distance, double& speed) const;
    virtual void Serialize(CArchive& ar);

    std::vector<CMetaData> Entries;

    bool operator==(const CLineHistory& o) const { return m_line == o.m_line && Entries == o.Entries; }

private:
    CLine m_line;
};

struct CStats
{
    // lines, done, to do, done %, to do %, length (5-9 likewise), time, time
    // spent, time to do, spent %, to do %, average speed, set speed
    double Values[17] = {};
    int32_t SpeedMode = 0;

    enum Index
    {
        Lines = 0,
        LinesDone,
        LinesToDo,
        LinesDonePct,
        LinesToDoPct,
        Length,
        LengthDone,
        LengthToDo,
        LengthDonePct,
        LengthToDoPct,
        Time,
        TimeSpent,
        TimeToDo,
        TimeSpentPct,
        TimeToDoPct,
        AverageSpeed,
        SetSpeed,
    };

    void Clear() { *this = CStats(); }
    void Update(double timeSpent, double distance);
    CString FormatTime(int index) const;
    void Serialize(CArchive& ar);
    bool operator==(const CStats& o) const;
};

struct CColors
{
    int32_t Colors[4] = {-1, 20, -1, -1};
    void Reset() { *this = CColors(); }
    void Serialize(CArchive& ar);
    bool operator==(const CColors& o) const;
};

class CHistory
{
public:
    static constexpr int kBuckets = 17;
    enum StateBit : int32_t
    {
        StateChanged = 1,
        StateStatsCurrent = 2,
    };

    CHistory();
    CHistory(const CHistory& other) { *this = other; }
    CHistory& operator=(const CHistory& other);
    virtual ~CHistory() = default;

    void Clear();
    void AddLineEntry(const CSurveyLine* line, const CMetaData& record);
    void AddLineEntry(const CLine& line, const CMetaData& record);
    bool RemoveEntry(const CSurveyLine* line, int index);
    bool GetLineHistory(const CSurveyLine* line, CLineHistory& out) const;
    bool GetLineHistory(const CString& key, CLineHistory& out) const;
    // Stores a copy under the key (an edited entry written back) and marks
    // the history changed.
    void SetLineHistory(const CString& key, const CLineHistory& history);
    CStats GetStats() const { return m_stats; }
    void SetStats(const CStats& stats) { m_stats = stats; }
    CColors GetColors() const { return m_colors; }
    void SetColors(const CColors& colors) { m_colors = colors; }
    int32_t GetState() const { return m_state; }
    void SetState(int32_t state) { m_state = state; }
    int GetCount() const;
    // The entries in the map's iteration order: bucket by bucket, the newest
    // key first within its bucket.
    std::vector<std::pair<CString, const CLineHistory*>> GetEntries() const;
    // Stores or loads the binary form. A version other than 0 in any block
    // raises the archive's bad-schema error after reporting the mismatch;
    // a failed load leaves this history as it was.
    virtual void Serialize(CArchive& ar);

    bool operator==(const CHistory& o) const;

    // The bucket of a key text (the map's string hash modulo 17).
    static int Bucket(const CString& key);

private:
    CLineHistory* Find(const CString& key);
    const CLineHistory* Find(const CString& key) const;
    CLineHistory& Insert(const CString& key);
    void Remove(const CString& key);

    std::vector<std::list<std::pair<CString, CLineHistory>>> m_buckets;
    int32_t m_state = 0;
    CStats m_stats;
    CColors m_colors;
};

CString GetActionName(int action);
// Colours as 0x00BBGGRR; -1 means the system's window text or window colour.
int32_t GetActionTextColor(int action);
int32_t GetActionBackColor(int action);
// Reports a block of an unknown version once per program run; returns
// whether a message was shown.
bool ReportVersionMismatch(const char* streamName, int expected, int read);
// The support address named in that message, a setting of the program.
CString GetSupportAddress();
void SetSupportAddress(const CString& address);
// The nearest of the 16 EGA colours (channels 0 to 1; alpha is ignored).
int EgaColorIndex(double red, double green, double blue);
} // namespace SessionHistory
