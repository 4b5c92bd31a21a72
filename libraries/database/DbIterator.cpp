/*
 * Walks chains of event records through one or several databases, one record per step, reading the
 * file through a movable window. Add checks a source and prepares an Entry for it, Start puts the
 * walk at the first entry's link, and NextRecord delivers a record and moves on to its link or to
 * the next database. While the next record lies whole in the window, the position is held as a
 * bare pointer, the fast path. Methods that use or change the position therefore call SyncFastPath
 * first and UpdateFastPath afterwards. The functions at the end use such walks to collect
 * heartbeats and run events.
 */
#include "libraries/database/DbIterator.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include "libraries/database/DbBlockFile.h"
#include "libraries/database/DbContainer.h"
#include "libraries/database/DbReadAhead.h"
#include "libraries/database/PositionalRead.h"
#include "libraries/database/HdrCatalogue.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HisList.h"
#include "libraries/database/HdrObservationLookup.h"
#include "libraries/database/RUXDatabase.h"

namespace
{

// Window of one database: links point forward, so one window serves many
// records before it moves. Small enough to stay in the cache between the
// kernel's copy into it and the walk through it.
constexpr size_t kWindowSize = CDbReadAhead::kWindow;

// A walk reads ahead on a thread once it has moved its window this often
// and at least this much of the file lies ahead: short walks (and most
// lookups) are over before a thread would pay.
constexpr int kReadAheadAfterMoves = 3;
constexpr uint64_t kReadAheadMinimum = 4 * kWindowSize;

// One switch for the whole process, atomic because iterators on different threads may read it
// while it is being set.
std::atomic<bool> g_readAheadEnabled{true};

// Reads a file once from start to end so that a following walk runs from the
// page cache; the bytes are dropped piece by piece, so memory stays bounded
// whatever the size of the recording.
void ReadWholeFile(int fd)
{
    const std::unique_ptr<BYTE[]> piece(new BYTE[kWindowSize]);
    uint64_t pos = 0;
    // A short read means the end of the file or an error, and both end the loop. A file that is an
    // exact multiple of the piece size costs one more read, which returns less than a full piece.
    while (PReadUpTo(fd, pos, piece.get(), kWindowSize) == kWindowSize)
        pos += kWindowSize;
}

} // namespace

// Constructor and destructor are defined here, where DbReadAhead.h makes CDbReadAhead a complete
// type; destroying the readAhead member needs that.
CDbIterator::Entry::Entry() = default;
CDbIterator::Entry::~Entry() = default;

void CDbIterator::SetReadAheadEnabled(bool on)
{
    // Affects walks that have not begun to read ahead; MoveWindow does not consult the switch
    // again once an entry has its CDbReadAhead.
    g_readAheadEnabled.store(on);
}

bool CDbIterator::Entry::Read(uint64_t pos, void* target, size_t n)
{
    BYTE* out = static_cast<BYTE*>(target);
    // The first comparison must come first: the values are unsigned, and a position before the
    // window would otherwise wrap to a huge distance.
    if (pos >= windowStart && pos - windowStart + n <= windowLength)
    {
        std::memcpy(out, window + (pos - windowStart), n);
        return true;
    }
    // A request larger than a window is read straight into the target and leaves the window where
    // it is.
    if (n > kWindowSize)
        return Fill(pos, out, n) == n;
    MoveWindow(pos, n);
    // The window came back short, as it does near the end of the file, so the request fails as a
    // whole and nothing is copied.
    if (pos - windowStart + n > windowLength)
        return false;
    std::memcpy(out, window + (pos - windowStart), n);
    return true;
}

// Replaces the window, so pointers into the old one must not be used afterwards. A delivered
// record that still lies there has to be saved with KeepRecord before a read that may end up here.
void CDbIterator::Entry::MoveWindow(uint64_t pos, size_t n)
{
    ++windowMoves;
    // The thread starts at the third move at the earliest. It begins kOverlap bytes before the end
    // of the window that would start at `pos`, so a record cut by that end, if no longer than the
    // overlap, is whole in the next window.
    if (!readAhead && windowMoves >= kReadAheadAfterMoves && g_readAheadEnabled.load(std::memory_order_relaxed) &&
        pos < fileLength && fileLength - pos >= kReadAheadMinimum)
        readAhead = std::make_unique<CDbReadAhead>(fd, pos + kWindowSize - CDbReadAhead::kOverlap);
    if (readAhead)
    {
        uint64_t start = 0;
        size_t length = 0;
        if (const BYTE* w = readAhead->Take(pos, n, start, length))
        {
            window = w;
            windowStart = start;
            windowLength = length;
            return;
        }
    }
    // Not cleared: only the bytes read are ever looked at.
    if (!ownWindow)
        ownWindow.reset(new BYTE[kWindowSize]);
    // Fallback when there is no read-ahead or it has nothing for this position. The window then
    // starts exactly at `pos`, and windowLength is what was really read, which may be less than
    // kWindowSize.
    window = ownWindow.get();
    windowStart = pos;
    windowLength = Fill(pos, ownWindow.get(), kWindowSize);
}

size_t CDbIterator::Entry::Fill(uint64_t pos, BYTE* target, size_t n) const
{
    return PReadUpTo(fd, pos, target, n);
}

CDbIterator::CDbIterator(CRUXDatabase& database, const CHdrList& header, int recId, int n)
{
    // A record that is not found arrives in Add as a null entry. The constructor still completes,
    // and the reason is kept in m_status.
    Add(header.FindEntry(recId, n), &database);
    Start();
}

CDbIterator::CDbIterator(CRUXDatabase& database, const sHdrEntry* entry)
{
    Add(entry, &database);
    Start();
}

CDbIterator::CDbIterator(CRUXDatabase& database, const sObsDef* observation, const CHdrList& header,
                         const CSysDefList* systems, const CNodeDefList* nodes)
{
    Add(FindObservationHdrEntry(observation, &header, systems, nodes), &database);
    Start();
}

CDbIterator::CDbIterator(const std::vector<Source>& sources, int recId, int n)
{
    // A source without a header or without this record is left out, and the walk runs over the
    // remaining ones.
    for (const Source& s : sources)
        Add(s.header ? s.header->FindEntry(recId, n) : nullptr, s.database);
    Start();
}

CDbIterator::CDbIterator(CRUXContainerCollection& collection, int recId, int n)
    : CDbIterator(collection.Sources(), recId, n)
{}

CDbIterator::CDbIterator(CRUXContainerCollection& collection, int observationId, bool preRead)
{
    // The id is looked up in the first container only; the definition found there then selects a
    // chain in every container through that container's own header, systems and nodes.
    const sObsDef* observation =
        collection.GetCount() > 0 ? collection.At(0).observations.FindById(observationId) : nullptr;
    AddObservation(collection, observation, preRead);
    Start();
}

CDbIterator::CDbIterator(CRUXContainerCollection& collection, const sObsDef* observation)
{
    AddObservation(collection, observation, false);
    Start();
}

void CDbIterator::AddObservation(CRUXContainerCollection& collection, const sObsDef* observation, bool preRead)
{
    if (observation == nullptr)
    {
        m_status = StatusNoChain;
        return;
    }
    for (size_t i = 0; i < collection.GetCount(); ++i)
    {
        CRUXContainer& c = collection.At(i);
        Add(FindObservationHdrEntry(observation, &c.header, &c.systems, &c.nodes), &c.database, preRead);
    }
}

CDbIterator::~CDbIterator() = default;

void CDbIterator::Add(const sHdrEntry* header, CRUXDatabase* database, bool preRead)
{
    if (header == nullptr || header->Link == -1)
    {
        m_status = StatusNoChain;
        return;
    }
    const bool first = m_eventId == 0;
    if (first)
    {
        m_eventId = GetEventRecordId(header);
        if (m_eventId == 0)
        {
            m_status = StatusNoChain;
            return;
        }
    }
    if (database == nullptr || database->IsClosed())
    {
        m_status = StatusNotOpen;
        return;
    }
    // Entries read through the file handle, past the database object, so whatever that object
    // still buffers has to reach the file first.
    database->Flush();
    if (preRead)
        ReadWholeFile(database->GetHandle());
    auto e = std::make_unique<Entry>();
    e->header = header;
    e->database = database;
    e->fd = database->GetHandle();
    e->fileLength = database->GetLength();
    if (!DbFindBlock(*database, DB_BLOCK_OBS_EVENTS))
    {
        m_status = StatusNoEventBlock;
        return;
    }
    sDbBlockHeader h;
    // Taken before the header is read, because the data start is counted from the header's own
    // position.
    const uint64_t headerPos = database->GetPosition();
    if (database->Read(&h, sizeof h) != sizeof h)
    {
        m_status = StatusNoEventBlock;
        return;
    }
    e->dataStart = headerPos + 8;
    // Links are checked against the block; a block cut short by the end of
    // the file ends the walk at the first record that is not whole.
    e->blockLength = h.length;
    // The inner minimum keeps the unsigned subtraction from wrapping. With a file of 1000 bytes,
    // data from 900 and a block length of 500, 100 bytes are readable; with data from 1008 it is
    // 0.
    e->readable = std::min<uint64_t>(h.length, e->fileLength - std::min(e->fileLength, e->dataStart));
    ::posix_fadvise(e->fd, off_t(e->dataStart), off_t(e->readable), POSIX_FADV_SEQUENTIAL);
    if (first)
    {
        int fixed = 0, tail = 0;
        GetEventRecordSize(m_eventId, &fixed, &tail);
        m_fixedSize = std::max(fixed, 4); // at least the link
        m_hasTail = tail != 0;
        m_timeAt = GetEventRecordFixedTimeOffset(m_eventId);
        // A time needs 16 bytes inside the fixed part. For a 56-byte record an offset of 32 is
        // kept (32 + 16 = 48), while 44 would end at 60 and is replaced by -1.
        if (m_timeAt >= 0 && m_timeAt + int(sizeof(int32_t) * 2 + sizeof(double)) > m_fixedSize)
            m_timeAt = -1;
        m_record.assign(size_t(m_fixedSize), 0);
        m_recordAt = m_record.data();
        m_scratch.assign(size_t(m_fixedSize), 0);
    }
    m_entries.push_back(std::move(e));
}

bool CDbIterator::Start()
{
    CloseFastPath();
    if (m_entries.empty())
        return false;
    m_bytesTotal = 0;
    for (const auto& e : m_entries)
        m_bytesTotal += e->fileLength;
    m_bytesDone = 0;
    m_current = 0;
    // No record has been delivered yet. Since UpdateFastPath wants m_mark to equal m_current, the
    // fast path stays closed and the first record takes the full step.
    m_mark = -1;
    m_entries[0]->offset = uint64_t(uint32_t(m_entries[0]->header->Link));
    // While the fast path is closed, the position is read from the entry's offset; m_next matters
    // here as "not -1", meaning that the walk has not ended.
    m_next = 0;
    m_lastOffset = -1;
    UpdateFastPath();
    return true;
}

void CDbIterator::UpdateFastPath()
{
    CloseFastPath();
    const uint64_t fixed = uint64_t(m_fixedSize);
    // The mark differs from m_current after a step into another database, so that database's first
    // record takes the full step. A size other than the fixed one means the last record came with
    // its tail, and the fast path does not serve those.
    if (m_next == -1 || size_t(m_current) >= m_entries.size() || m_status != StatusOk || m_mark != m_current ||
        m_recordSize != size_t(fixed))
        return;
    Entry& e = *m_entries[size_t(m_current)];
    if (e.blockLength < fixed || e.windowLength < fixed || e.windowStart < e.dataStart)
        return;
    // The block offsets the window holds, cut at the end of the block.
    const uint64_t begin = e.windowStart - e.dataStart;
    // Example: data from 200 and a window of 800 bytes from 1000 give begin 800 and end 1600, if
    // the block is at least that long.
    const uint64_t end = std::min<uint64_t>(begin + e.windowLength, e.blockLength);
    if (end < begin + fixed || e.offset < begin || e.offset > end - fixed)
        return;
    const uintptr_t window = reinterpret_cast<uintptr_t>(e.window);
    // Chosen so that base plus link is the record's address. With begin 800 and the window at
    // address 10000 the base is 9200, and link 856 gives 10056, 56 bytes into the window. For end
    // 1600 and 56-byte records the limit below is 10745, so link 1544 is the last one that fits.
    m_linkBase = window - uintptr_t(begin);
    // The last place a whole record starts, plus one.
    m_fastLimit = window + uintptr_t(end - fixed - begin) + 1;
    m_fastWindow = e.window;
    m_fastWindowLength = e.windowLength;
    m_cursor = e.window + (e.offset - begin);
    // Set last, as the sign that the fast path is open; SyncFastPath and GetProgress go by it.
    m_fastEntry = &e;
}

void CDbIterator::SyncFastPath()
{
    if (m_fastEntry == nullptr)
        return;
    // Subtracting the base turns the cursor back into a block offset. Until this is done, the
    // entry's offset and m_next may lag behind the records delivered.
    const uint64_t next = uint64_t(reinterpret_cast<uintptr_t>(m_cursor) - m_linkBase);
    m_fastEntry->offset = next;
    m_next = int64_t(next);
    // A record delivered from this window (by the inline step or the full
    // one) lies in it: its offset follows from its address.
    const uintptr_t delivered = reinterpret_cast<uintptr_t>(m_recordAt);
    const uintptr_t window = reinterpret_cast<uintptr_t>(m_fastWindow);
    // A record that was copied into m_record fails this test and keeps the offset NextRecordStep
    // stored for it.
    if (delivered >= window && delivered - window < m_fastWindowLength)
        m_lastOffset = int64_t(delivered - m_linkBase);
}

// Moves the delivered record out of the window into m_record, so that it survives a window move.
// Does nothing if it is already there.
void CDbIterator::KeepRecord()
{
    if (m_recordAt == nullptr || m_recordAt == m_record.data())
        return;
    if (m_record.size() < m_recordSize)
        m_record.resize(m_recordSize);
    std::memcpy(m_record.data(), m_recordAt, m_recordSize);
    m_recordAt = m_record.data();
}

// Stops the walk and closes the fast path through m_next. It returns false so that a failing step
// can return its result directly.
bool CDbIterator::End(int status)
{
    m_status = status;
    m_next = -1;
    UpdateFastPath();
    return false;
}

bool CDbIterator::ReadRecord(Entry& e, uint64_t offset, bool readTail, std::vector<BYTE>& target, size_t& size)
{
    const uint64_t fixed = uint64_t(m_fixedSize);
    // Comparing before subtracting avoids both an overflow of offset plus size and a wrapped
    // difference.
    if (offset > e.blockLength || e.blockLength - offset < fixed)
        return false;
    // Reads into the scratch buffer may move the window the delivered record
    // lies in.
    if (&target != &m_record)
        KeepRecord();
    // The buffer only grows here, so its own size can exceed the record's; `size` is the length to
    // go by.
    if (target.size() < fixed)
        target.resize(fixed);
    if (!e.Read(e.dataStart + offset, target.data(), fixed))
        return false;
    size = fixed;
    if (readTail && m_hasTail)
    {
        const int total = GetEventRecordTotalSize(m_eventId, target.data());
        // The tail is bounded by what the file holds before anything is
        // allocated.
        if (total > m_fixedSize)
        {
            if (offset > e.readable || uint64_t(total) > e.readable - offset)
                return false;
            // This may reallocate, so pointers into the buffer have to be fetched again after the
            // call, as the callers do with m_recordAt.
            target.resize(size_t(total));
            if (!e.Read(e.dataStart + offset + fixed, target.data() + fixed, size_t(total) - fixed))
                return false;
            size = size_t(total);
        }
    }
    return true;
}

bool CDbIterator::NextRecord(bool readTail)
{
    SyncFastPath();
    const bool delivered = NextRecordStep(readTail);
    UpdateFastPath();
    return delivered;
}

bool CDbIterator::NextRecordStep(bool readTail)
{
    if (m_entries.empty())
        return false;
    // Clears what Add may have noted about a source that was left out. The status describes the
    // latest step: a further call after a failure returns false with StatusOk, so it has to be
    // read right after the first false.
    m_status = StatusOk;
    // Remembers the database this record comes from before m_current may move on; Repeat and
    // GetCurrentFileName rely on it.
    m_mark = m_current;
    if (m_next == -1)
        return false;
    Entry& e = *m_entries[size_t(m_current)];
    const uint64_t offset = e.offset;
    m_lastOffset = int64_t(offset);
    m_timeKnown = false;
    const uint64_t fixed = uint64_t(m_fixedSize);
    const uint64_t pos = e.dataStart + offset;
    if ((!readTail || !m_hasTail) && offset <= e.blockLength && e.blockLength - offset >= fixed &&
        pos >= e.windowStart && pos - e.windowStart + fixed <= e.windowLength)
    {
        // The common case: the fixed record inside the window, delivered
        // where it lies.
        m_recordAt = e.window + (pos - e.windowStart);
        m_recordSize = size_t(fixed);
    }
    else
    {
        if (!ReadRecord(e, offset, readTail, m_record, m_recordSize))
        {
            m_recordAt = m_record.data();
            return End(StatusDamaged);
        }
        m_recordAt = m_record.data();
    }
    // The link is judged before the record is handed over: a link that fails the check further
    // down makes the step return false, even though the record itself could be read.
    const int32_t link = LinkOf(m_recordAt);
    if (link == -1 || link == 0)
    {
        if (size_t(m_current) + 1 == m_entries.size())
        {
            // The last record is still delivered; it is the following call that returns false.
            m_next = -1;
            return true;
        }
        m_bytesDone += e.fileLength;
        ++m_current;
        Entry& n = *m_entries[size_t(m_current)];
        n.offset = uint64_t(uint32_t(n.header->Link));
        if (m_skipOverlap)
        {
            // Leave the next database at its first record later than the one
            // just delivered.
            const CRUXTime delivered = GetRecordTime();
            for (;;)
            {
                size_t size = 0;
                if (!ReadRecord(n, n.offset, false, m_scratch, size))
                    return End(StatusDamaged);
                const CRUXTime time = GetEventRecordTime(m_eventId, m_scratch.data());
                if (!time.IsValid())
                    return End(StatusDamaged);
                // Records of the same time are skipped too. After a record at 12:00:05, a next
                // database holding 12:00:04, 12:00:05 and 12:00:06 starts at 12:00:06.
                if (time > delivered)
                    break;
                const int32_t l = LinkOf(m_scratch.data());
                if (l == -1 || l == 0 || uint64_t(uint32_t(l)) <= n.offset || l < 0)
                    return End(StatusDamaged);
                n.offset = uint64_t(uint32_t(l));
            }
        }
        m_next = int64_t(n.offset);
        return true;
    }
    // A link must lead forward and leave room for a whole record.
    if (link < 0 || uint64_t(link) <= offset || uint64_t(link) + uint64_t(m_fixedSize) > e.blockLength)
        return End(StatusDamaged);
    m_stride = uintptr_t(uint64_t(link) - offset);
    e.offset = uint64_t(link);
    m_next = link;
    return true;
}

bool CDbIterator::Repeat(bool readTail)
{
    SyncFastPath();
    if (m_mark < 0 || size_t(m_mark) >= m_entries.size() || m_lastOffset < 0)
        return false;
    // The last step may already have moved on to the next database, so the walk returns to the one
    // the record came from. Setting m_next to 0 also revives a walk that had ended.
    m_current = m_mark;
    m_entries[size_t(m_current)]->offset = uint64_t(m_lastOffset);
    m_next = 0;
    UpdateFastPath();
    return Next(readTail);
}

bool CDbIterator::ReadFrom(bool readTail, int entry)
{
    SyncFastPath();
    if (m_entries.empty() || m_next == -1 || entry < 0 || size_t(entry) >= m_entries.size())
        return false;
    Entry& e = *m_entries[size_t(entry)];
    m_timeKnown = false;
    // ReadRecord does not save the delivered record when its target is m_record itself. Saved
    // here, the old record is still there if the bounds check refuses the new one.
    KeepRecord();
    if (!ReadRecord(e, e.offset, readTail, m_record, m_recordSize))
    {
        m_recordAt = m_record.data();
        return End(StatusDamaged);
    }
    m_recordAt = m_record.data();
    // The read may have moved the window the inline step reads from.
    UpdateFastPath();
    // The entry's offset has not moved, so a later step in this entry starts at the same record
    // again.
    return true;
}

bool CDbIterator::SkipUntil(const CRUXTime& time, int entry)
{
    SyncFastPath();
    const bool found = SkipUntilStep(time, entry);
    UpdateFastPath();
    return found;
}

// Leaves the entry's offset at the first record strictly later than `time` and delivers nothing.
// With records at 10, 20 and 30, a time of 20 stops at 30. If there is none, the offset stays at
// the last record reached.
bool CDbIterator::SkipUntilStep(const CRUXTime& time, int entry)
{
    if (entry < 0 || size_t(entry) >= m_entries.size())
        return false;
    Entry& e = *m_entries[size_t(entry)];
    for (;;)
    {
        size_t size = 0;
        if (!ReadRecord(e, e.offset, false, m_scratch, size))
            return false;
        const CRUXTime t = GetEventRecordTime(m_eventId, m_scratch.data());
        if (!t.IsValid())
            return false;
        if (t > time)
            return true;
        const int32_t l = LinkOf(m_scratch.data());
        if (l == -1 || l <= 0 || uint64_t(l) <= e.offset)
            return false;
        e.offset = uint64_t(l);
        // m_next describes the current entry, so a skip in another one must not change it.
        if (entry == m_current)
            m_next = l;
    }
}

int CDbIterator::GetProgress() const
{
    if (m_entries.empty())
        return 0;
    if (m_next == -1)
        return 100;
    if (m_bytesTotal == 0)
        return 0;
    // While the fast path is open m_next may be out of date, and a const method cannot sync it, so
    // the cursor is asked instead. For files of 1000 and 3000 bytes, offset 1000 in the second
    // gives (1000 + 1000) * 100 / 4000 = 50.
    const uint64_t next =
        m_fastEntry != nullptr ? uint64_t(reinterpret_cast<uintptr_t>(m_cursor) - m_linkBase) : uint64_t(m_next);
    return int((m_bytesDone + next) * 100 / m_bytesTotal);
}

CString CDbIterator::GetCurrentFileName() const
{
    if (m_mark < 0 || size_t(m_mark) >= m_entries.size())
        return CString("none");
    const CRUXDatabase* db = m_entries[size_t(m_mark)]->database;
    return db ? db->GetName() : CString();
}

bool CRUXDatabase::GetHeartbeatGaps(const CHdrList& header, CRUXTime& first, CRUXTime& last,
                                    std::vector<sHeartbeatGap>& gaps, double largestGap, int* endStatus)
{
    CRUXDatabase& database = *this;
    gaps.clear();
    first = CRUXTime();
    last = CRUXTime();
    CDbIterator it(database, header, 149, 1);
    CRUXTime previous;
    while (it.Next(true))
    {
        const CRUXTime& t = it.GetRecordTime();
        // Only a distance above the limit counts: with a limit of 5, heartbeats at 0, 1, 6 and 14
        // give the one gap from 6 to 14. An invalid time yields no gap on either side, because it
        // becomes `previous` as well.
        if (previous.IsValid() && t.IsValid() && t - previous > largestGap)
            gaps.push_back({previous, t});
        previous = t;
        if (!first.IsValid() && t.IsValid())
            first = t;
        last = t;
    }
    // The status tells a chain read to its end from one that broke off; the gaps and times found
    // before a break are kept.
    if (endStatus)
        *endStatus = it.GetStatus();
    return first.IsValid() && last.IsValid();
}

bool CRUXDatabase::ReadHeartbeatSpan(const char* path, CRUXTime& first, CRUXTime& last)
{
    first = CRUXTime();
    last = CRUXTime();
    try
    {
        CRUXDatabase db;
        CHdrList header;
        CHisList history;
        unsigned build = 0;
        int kind = 0;
        if (!db.Open(path, true, false, 0))
            return false;
        // The result is held back so that the database is closed in either case before it is
        // tested.
        const bool read = db.ReadHeader(0, &header, &history, nullptr, nullptr, nullptr, &build, &kind, 0);
        db.Close();
        // Reading the header closed the file; the chain is read anew.
        if (!read || !db.Open(path, true, false, 0))
            return false;
        std::vector<sHeartbeatGap> gaps;
        // No difference exceeds infinity, so the gap list stays empty and just the two ends are
        // gathered.
        const bool found = db.GetHeartbeatGaps(header, first, last, gaps, std::numeric_limits<double>::infinity());
        db.Close();
        return found;
    }
    catch (const std::exception&)
    {
        // A damaged file: no span is known.
        first = last = CRUXTime();
        // The walk may have set the times before the exception, so they are cleared again.
        return false;
    }
}

bool CRUXDatabase::GetRunEvents(const CHdrList& header, std::vector<std::vector<BYTE>>& events)
{
    CRUXDatabase& database = *this;
    events.clear();
    CDbIterator it(database, header, 151, 1);
    while (it.Next(false))
    {
        // Events without a valid time are dropped. The bytes are copied because the record may lie
        // in a window that the next step replaces.
        if (it.GetRecordTime().IsValid())
            events.emplace_back(it.GetRecord(), it.GetRecord() + std::min<size_t>(it.GetRecordSize(), 112));
    }
    // False for a missing chain as well as for a damaged one; in the second case the events read
    // before the damage remain in the list.
    return it.GetStatus() == CDbIterator::StatusOk;
}
