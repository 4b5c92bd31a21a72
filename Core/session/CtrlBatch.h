#pragma once
// The batch of recorded databases a processing run works through. Each
// CBatchEntry is one database with what it tells about itself (format, fix
// range, recording span, heartbeat gaps, run events); CCtrlBatch owns the
// entries, orders them by recording start, links databases that continue one
// another into chains, and sums how much recorded time a replay window covers
// and how much of it has been played.
//
// The user-interface thread fills the list before the worker starts; from then
// on the worker is the only writer of the window and the two sums, and it and
// the document keep copies of single entries.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "libraries/core/RUXTime.h"
#include "libraries/database/DbIterator.h"

class CBatchEntry
{
public:
    enum : uint32_t
    {
        kSelected = 0x01,
        kChained = 0x10, // part of a chain of at least two databases
        kChainFirst = 0x20,
        kChainLast = 0x40,
        kChainBits = kChained | kChainFirst | kChainLast,
    };
    static constexpr size_t kSailedLineChars = 81;
    // How the recording's heartbeats end: at the chain's own end, at a
    // damaged place (a link that leads nowhere, a record that cannot be
    // read), or at the end of a file cut short inside its events (a write
    // cut off); m_end is the last heartbeat that could be read. A database
    // without a heartbeat (split and closed at once, or only a template) is
    // empty.
    enum class eEventsEnd
    {
        Whole,
        Damaged,
        Cut,
        Empty,
    };
    static constexpr size_t kRunEventSize = 112;
    using RunEvent = std::vector<uint8_t>; // one 112-byte run event record, copied whole

    CBatchEntry() { Reset(); }
    CBatchEntry(const CBatchEntry&) = default;
    CBatchEntry& operator=(const CBatchEntry&) = default;
    virtual ~CBatchEntry() = default;

    void Reset();
    // True when t lies within `margin` seconds of a heartbeat gap (both ends
    // strict); false for an entry without gaps.
    bool IsInHeartbeatGap(const CRUXTime& t, double margin) const;

    CRUXTime GetStartTime() const { return m_start; }
    CRUXTime GetEndTime() const { return m_end; }
    std::string GetDatabaseName() const { return m_database; }
    // A continuation of the previous database: the worker keeps the modules'
    // state instead of resetting them.
    bool ContinuesPrevious() const { return (m_flags & kChained) && !(m_flags & kChainFirst); }

    uint32_t m_flags = kSelected;
    int32_t m_chainNumber = -1;
    std::string m_database;
    std::string m_dtmStorageName;
    std::string m_sailedLine; // at most kSailedLineChars
    int32_t m_formatVersion = -1;
    int32_t m_layoutKind = -1;
    int32_t m_leadingWord = -1;
    int32_t m_firstFix = -1;
    int32_t m_lastFix = -1;
    CRUXTime m_start;     // first heartbeat
    CRUXTime m_firstData; // first run event, else the start
    CRUXTime m_end;       // last heartbeat
    CRUXTime m_historyTime;
    eEventsEnd m_eventsEnd = eEventsEnd::Whole;
    std::vector<RunEvent> m_runEvents;
    std::vector<sHeartbeatGap> m_heartbeatGaps;
};

class CCtrlBatch
{
public:
    CCtrlBatch() { Clear(); }
    CCtrlBatch(const CCtrlBatch&) = delete;
    CCtrlBatch& operator=(const CCtrlBatch&) = delete;
    virtual ~CCtrlBatch() = default;

    void Clear();
    // The list owns the entry from now on; a null entry is ignored.
    void Add(CBatchEntry* entry);
    void Add(std::unique_ptr<CBatchEntry> entry);
    // An index outside the list does nothing.
    void Remove(int index);
    // Null for an index outside the list.
    CBatchEntry* GetEntry(int index) const;
    int GetCount() const { return static_cast<int>(m_entries.size()); }

    // Sorts by start time and chains databases whose first data follows the
    // previous end by less than maxGap seconds (either way) and that share the
    // history time.
    void Link(double maxGap);

    int32_t GetFirstFix() const;
    int32_t GetLastFix() const;
    CRUXTime GetStartTime() const;
    CRUXTime GetEndTime() const;

    // The replay window and the recorded time inside it.
    void SetWindow(const CRUXTime& from, const CRUXTime& to);
    // The recorded time inside the window up to the replay time `now`.
    void UpdatePlayed(const CRUXTime& now);
    CRUXTime GetWindowFrom() const { return m_windowFrom; }
    CRUXTime GetWindowTo() const { return m_windowTo; }

    double m_totalSeconds = 0.0;
    double m_playedSeconds = 0.0;

private:
    // The entry's span clipped to the window; false when it lies outside.
    bool ClipToWindow(const CBatchEntry& entry, CRUXTime& start, CRUXTime& end) const;

    std::vector<std::unique_ptr<CBatchEntry>> m_entries;
    CRUXTime m_windowFrom;
    CRUXTime m_windowTo;
};
