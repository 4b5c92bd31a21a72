#pragma once
// Reading the observation events of recorded databases. Each header entry
// that describes a recorded quantity links to the first record of its chain
// in the first type-7 block; every record starts with the link (offset from
// that block's data start) of the next one, -1 at the end. `CDbIterator`
// delivers the records of one chain in order, across one or several
// databases read one after the other (in time order, as the caller gives
// them).
//
// Links only ever point forward, so each database is read through a window
// that moves forward with the chain: a recording of gigabytes is read nearly
// sequentially instead of by one seek and read per record. Every link, tail
// and size read from the file is checked against the block and the file
// before it is followed.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "libraries/core/RUXTime.h"
#include "libraries/database/HdrCatalogue.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

class CDbReadAhead;
class CHdrList;
class CNodeDefList;
class CRUXContainerCollection;
class CRUXDatabase;
class CSysDefList;
struct sHdrEntry;
struct sObsDef;

class CDbIterator
{
public:
    enum : int
    {
        StatusOk = 0,
        StatusNotOpen = 1,
        StatusNoEventBlock = 2,
        StatusNoChain = 3,
        StatusDamaged = 4,
    };

    // One database and the header list loaded from it.
    struct Source
    {
        CRUXDatabase* database;
        const CHdrList* header;
    };

    // The n-th header entry (from 1) of the record id.
    CDbIterator(CRUXDatabase& database, const CHdrList& header, int recId, int n);
    CDbIterator(CRUXDatabase& database, const sHdrEntry* entry);
    // The chain of the header entry an observation comes from.
    CDbIterator(CRUXDatabase& database, const sObsDef* observation, const CHdrList& header, const CSysDefList* systems,
                const CNodeDefList* nodes);
    // The chain of the record id's n-th entry in each database, in the order
    // given.
    CDbIterator(const std::vector<Source>& sources, int recId, int n);
    // The same over the databases of a collection, in its time order.
    CDbIterator(CRUXContainerCollection& collection, int recId, int n);
    // The chain of an observation in each database of a collection: the
    // observation is looked up in the first database's observations (loaded
    // with the collection's definition flag) and its header entry found in
    // each database's own header list. With preRead each file is read once
    // whole beforehand so that the walk runs from the page cache.
    CDbIterator(CRUXContainerCollection& collection, int observationId, bool preRead);
    CDbIterator(CRUXContainerCollection& collection, const sObsDef* observation);
    ~CDbIterator();
    CDbIterator(const CDbIterator&) = delete;
    CDbIterator& operator=(const CDbIterator&) = delete;

    bool Start();
    // Reads the next record; with readTail the variable tail too.
    bool Next(bool readTail);
    // Reads the record last delivered again.
    bool Repeat(bool readTail);
    // Reads the record at the entry's position without moving on.
    bool ReadFrom(bool readTail, int entry);
    // Moves the entry to its first record later than the time.
    bool SkipUntil(const CRUXTime& time, int entry);
    int GetProgress() const;
    CString GetCurrentFileName() const;

    // When set, records of a following database that are not later than
    // the last record delivered are skipped.
    void SetSkipOverlap(bool skip) { m_skipOverlap = skip; }
    // The record last delivered; valid until the next read.
    const BYTE* GetRecord() const { return m_recordAt; }
    size_t GetRecordSize() const { return m_recordSize; }
    // The time of the last record, worked out when first asked for.
    const CRUXTime& GetRecordTime() const;
    int GetStatus() const { return m_status; }
    int GetEventId() const { return m_eventId; }
    int GetEntryCount() const { return int(m_entries.size()); }

    // Whether long walks read each database ahead on a thread of their own
    // (on by default); for the tests and the benchmark, which compare both.
    static void SetReadAheadEnabled(bool on);

private:
    // One database of the walk and its read-ahead window.
    struct Entry
    {
        const sHdrEntry* header = nullptr;
        CRUXDatabase* database = nullptr;
        int fd = -1;
        uint64_t fileLength = 0;
        uint64_t dataStart = 0;   // of the first type-7 block
        uint64_t blockLength = 0; // as the block header gives it
        uint64_t readable = 0;    // the part of the block the file holds
        uint64_t offset = 0;      // of the next record, from dataStart
        // The window: the entry's own buffer, or a buffer the read-ahead
        // handed over, which stays the entry's until the next window move.
        const BYTE* window = nullptr;
        std::unique_ptr<BYTE[]> ownWindow;
        uint64_t windowStart = 0;
        size_t windowLength = 0;
        int windowMoves = 0;
        std::unique_ptr<CDbReadAhead> readAhead;

        Entry();
        ~Entry();

        // Copies n bytes at file position pos; false on a short file.
        bool Read(uint64_t pos, void* target, size_t n);
        size_t Fill(uint64_t pos, BYTE* target, size_t n) const;
        // Moves the window to begin at or before pos with at least n bytes
        // from pos when the file has them.
        void MoveWindow(uint64_t pos, size_t n);
    };
    // Every case of Next; the inline part takes only a whole fixed record in
    // the window whose link leads forward to another whole record in the
    // window and the block.
    bool NextRecord(bool readTail);
    bool NextRecordStep(bool readTail);
    bool SkipUntilStep(const CRUXTime& time, int entry);
    void Add(const sHdrEntry* entry, CRUXDatabase* database, bool preRead = false);
    void AddObservation(CRUXContainerCollection& collection, const sObsDef* observation, bool preRead);
    bool ReadRecord(Entry& e, uint64_t offset, bool readTail, std::vector<BYTE>& target, size_t& size);
    bool End(int status);
    static int32_t LinkOf(const BYTE* record)
    {
        int32_t link;
        std::memcpy(&link, record, 4);
        return link;
    }
    // Copies a record delivered from a read-ahead window into the record
    // buffer before a window may move under it.
    void KeepRecord();
    // Works out the inline step's view of the current entry's window; every
    // step that may move a window, change the entry or end the walk calls it.
    void UpdateFastPath();
    // Closes the inline step's span: the cursor reads a zero link and no
    // position lies below the limit.
    void CloseFastPath()
    {
        m_fastEntry = nullptr;
        m_cursor = reinterpret_cast<const BYTE*>(&m_closedRecord);
        m_fastLimit = 0;
    }
    // Writes the inline step's position back to the entry, m_next and
    // m_lastOffset; every other step calls it first.
    void SyncFastPath();

    std::vector<std::unique_ptr<Entry>> m_entries;
    int m_current = 0;
    int m_mark = -1;
    int64_t m_next = -1;
    int m_eventId = 0;
    int m_fixedSize = 0;
    int m_timeAt = -1; // fixed place of the record time, -1 ask the catalogue
    bool m_hasTail = false;
    std::vector<BYTE> m_record;
    // The record delivered: in the entry's read-ahead window when it lies
    // wholly inside (no copy on the common path), else m_record.
    const BYTE* m_recordAt = nullptr;
    size_t m_recordSize = 0;
    std::vector<BYTE> m_scratch;
    // The inline step. While its span is open, m_cursor is the next record
    // of the chain, wholly inside both the current entry's window (at
    // m_fastWindow) and its block: so is every place from there on below
    // m_fastLimit (the inline step only ever moves forward). m_linkBase is the address at which offset 0 of the block
    // would lie, so that a link turns into an address by one addition; the
    // offset of a record is worked out from its address only when a step
    // other than the inline one needs it (SyncFastPath). The entry's
    // `offset`, m_next and m_lastOffset are stale while the span is open.
    // A closed span (m_fastEntry null) has its cursor on m_closedRecord and
    // a zero limit, so that the inline step's one test sends every step the
    // long way.
    uint64_t m_closedRecord = 0;
    const BYTE* m_cursor = reinterpret_cast<const BYTE*>(&m_closedRecord);
    uintptr_t m_fastLimit = 0;
    uintptr_t m_linkBase = 0;
    uintptr_t m_stride = 1; // the last spacing of two records of the chain, never 0
    Entry* m_fastEntry = nullptr;
    const BYTE* m_fastWindow = nullptr;
    size_t m_fastWindowLength = 0;
    mutable CRUXTime m_time;
    mutable bool m_timeKnown = false;
    int64_t m_lastOffset = -1; // offset of the last record delivered, -1 none (see SyncFastPath)
    uint64_t m_bytesDone = 0;
    uint64_t m_bytesTotal = 0;
    bool m_skipOverlap = false;
    int m_status = StatusOk;
};

// A walk asks for millions of small records: the common step is inline, does
// one bounds test per record and reads only members of the iterator itself,
// so that one step does not wait on the memory the step before wrote through
// a pointer.
inline bool CDbIterator::Next(bool readTail)
{
    if (!(readTail && m_hasTail))
    {
        const BYTE* const at = m_cursor;
        const int32_t link = LinkOf(at);
        // Records of one chain often follow at one spacing. The next place
        // is taken from the spacing, so that the next step need not wait
        // for this record to be loaded, and the link only has to agree with
        // it: the spacing is positive, so the link leads forward, and a next
        // place below the limit leaves room for a whole record inside the
        // window and the block. That is the whole test of the full step.
        const uintptr_t next = reinterpret_cast<uintptr_t>(at) + m_stride;
        // The difference is made opaque so that the compiler cannot replace
        // `next` by the equal loaded link, which would bring the wait back.
        uintptr_t miss = (m_linkBase + uintptr_t(intptr_t(link))) - next;
        asm("" : "+r"(miss));
        if (__builtin_expect(miss == 0, 1) && __builtin_expect(next < m_fastLimit, 1))
        {
            // Status, mark and record size already hold what this step
            // would set (the span is open only then).
            m_timeKnown = false;
            m_recordAt = at;
            m_cursor = reinterpret_cast<const BYTE*>(next);
            return true;
        }
        // Chains of different rates interleave, so the spacing changes
        // often: a link that leads forward to another place below the limit
        // is taken here too, and becomes the spacing.
        const uintptr_t linked = next + miss;
        if (linked > reinterpret_cast<uintptr_t>(at) && linked < m_fastLimit)
        {
            m_timeKnown = false;
            m_recordAt = at;
            m_stride = linked - reinterpret_cast<uintptr_t>(at);
            m_cursor = reinterpret_cast<const BYTE*>(linked);
            return true;
        }
    }
    return NextRecord(readTail);
}

inline const CRUXTime& CDbIterator::GetRecordTime() const
{
    if (m_timeAt >= 0)
    {
        // The fields copied directly, every time: cheaper than keeping
        // count of whether they were (the type's assignment is out of line,
        // and this runs once per record of a walk).
        std::memcpy(&m_time.m_day, m_recordAt + m_timeAt, 4);
        std::memcpy(&m_time.m_seconds, m_recordAt + m_timeAt + 8, 8);
    }
    else if (!m_timeKnown)
    {
        m_time = GetEventRecordTime(m_eventId, m_recordAt);
        m_timeKnown = true;
    }
    return m_time;
}

// A gap between two heartbeats of a recording.
struct sHeartbeatGap
{
    CRUXTime start;
    CRUXTime end;
};
