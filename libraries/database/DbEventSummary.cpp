/*
 * Finds a block, remembers where its data starts and follows links that are byte offsets into that
 * data. The cycle and heartbeat ranges go through WalkRange, which keeps the two ends of a chain;
 * the lookups of a first event go through FindFirst, which stops at the first record a test
 * accepts. The fix and node ranges use other blocks with their own record shapes and do their own
 * reading. The functions share no state except the file, whose position they move.
 */
#include "libraries/database/DbEventSummary.h"

#include <cstring>
#include <vector>

#include "libraries/core/RUXTime.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/database/DbBlockFile.h"
#include "libraries/database/HdrList.h"
#include "platform/mfc/File.h"

namespace
{

struct ChainLayout
{
    uint32_t size;
    // Offset 0 of a record holds its link, so 0 is free to mean that there is no number.
    uint32_t numberAt; // 0: no number
    uint32_t timeAt;
    bool cycle; // cycle chains and heartbeats treat a bad last link differently
};

// Needs 16 bytes from `at`: the day at +0, four bytes that are skipped, and the seconds at +8. The
// values are copied out because a byte buffer promises no alignment for a double.
SYSTEMTIME TimeAt(const std::vector<BYTE>& r, uint32_t at)
{
    sMjdTime mjd;
    std::memcpy(&mjd.day, &r[at], 4);
    std::memcpy(&mjd.seconds, &r[at + 8], 8);
    return CRUXTimeToSystemTime(CRUXTime(mjd));
}

int32_t IntAt(const std::vector<BYTE>& r, uint32_t at)
{
    int32_t v;
    std::memcpy(&v, &r[at], 4);
    return v;
}

// Walks the chain that starts at the entry's link; first and last take the
// number and time of the first and last record used.
bool WalkRange(CFile& file, const sHdrEntry* entry, const ChainLayout& layout, int32_t* firstNumber,
               SYSTEMTIME* firstTime, int32_t* lastNumber, SYSTEMTIME* lastTime)
{
    // A false result does not mean that nothing was written: the ends taken before the chain broke
    // stay in the outputs.
    if (entry == nullptr || entry->Link == -1 || !DbFindBlock(file, DB_BLOCK_OBS_EVENTS))
        return false;
    sDbBlockHeader h;
    if (file.Read(&h, sizeof h) != sizeof h)
        return false;
    const uint64_t dataStart = file.GetPosition();
    const int64_t blockLength = h.length;
    std::vector<BYTE> r(layout.size);
    auto readAt = [&](int64_t offset) {
        // The whole record has to fit. In a block of 200 bytes with 56-byte records, offset 144 is
        // read (144 + 56 = 200) and 145 is refused.
        if (offset < 0 || offset + int64_t(layout.size) > blockLength)
            return false;
        file.Seek(int64_t(dataStart) + offset, CFile::begin);
        return file.Read(r.data(), layout.size) == layout.size;
    };
    auto take = [&](int32_t* number, SYSTEMTIME* time) {
        if (number && layout.numberAt)
            *number = IntAt(r, layout.numberAt);
        if (time)
            *time = TimeAt(r, layout.timeAt);
    };
    int64_t offset = entry->Link;
    if (!readAt(offset))
        return false;
    take(firstNumber, firstTime);
    for (;;)
    {
        const int32_t link = IntAt(r, 0);
        // For a chain of one record this is reached on the first pass, so the last outputs keep
        // what the caller put there.
        if (link == -1)
            return true;
        // Every step leads strictly forward: the walk is bounded by the block.
        if (link <= offset || !readAt(link))
            return false;
        offset = link;
        // The new record's own link decides whether it may count as the last one, before the loop
        // tries to follow it.
        const int32_t next = IntAt(r, 0);
        const bool beyond = next > blockLength;
        const bool bad = next == 0 || (next < 0 && next != -1);
        if (layout.cycle)
        {
            // In a cycle chain a link of 0 discards its record, but a link past the block does
            // not: with a block of 1000 bytes, a record linking to 5000 becomes the last one and
            // the walk then returns false. A negative link other than -1 also lets its record
            // count and fails at the top of the next pass.
            if (next == 0)
                return false;
            take(lastNumber, lastTime);
            if (beyond)
                return false;
        }
        else
        {
            // Here the record linking to 5000 is dropped, and the last time stays that of the
            // record before it.
            if (beyond || bad)
                return false;
            take(lastNumber, lastTime);
        }
    }
}

} // namespace

bool ReadCycleEventRange(CFile& file, const CHdrList& header, int32_t* firstNumber, SYSTEMTIME* firstTime,
                         int32_t* lastNumber, SYSTEMTIME* lastTime)
{
    // Cleared up front because WalkRange can return before it writes any output.
    for (SYSTEMTIME* t : {firstTime, lastTime})
        if (t)
            std::memset(t, 0, sizeof *t);
    for (int32_t* n : {firstNumber, lastNumber})
        if (n)
            *n = 0;
    // A record 215 decides even when its chain is empty.
    if (const sHdrEntry* e = header.FindEntry(215, 1))
        return WalkRange(file, e, {56, 4, 32, true}, firstNumber, firstTime, lastNumber, lastTime);
    // The time at 48 takes 16 bytes and ends exactly at the record size of 64; with a smaller size
    // TimeAt would read past the buffer.
    return WalkRange(file, header.FindEntry(125, 1), {64, 4, 48, true}, firstNumber, firstTime, lastNumber, lastTime);
}

bool ReadHeartbeatRange(CFile& file, const CHdrList& header, SYSTEMTIME* firstTime, SYSTEMTIME* lastTime)
{
    for (SYSTEMTIME* t : {firstTime, lastTime})
        if (t)
            std::memset(t, 0, sizeof *t);
    return WalkRange(file, header.FindEntry(149, 1), {24, 0, 8, false}, nullptr, firstTime, nullptr, lastTime);
}

uint32_t ReadVersionWord(CFile& file)
{
    if (!DbFindBlock(file, 26))
        return 0;
    sDbBlockHeader h;
    uint32_t word = 0;
    // A block shorter than four bytes and a read cut short also give 0, so a stored 0 cannot be
    // told from them.
    if (file.Read(&h, sizeof h) != sizeof h || h.length < 4 || file.Read(&word, 4) != 4)
        return 0;
    return word;
}

namespace
{

// The first record of the entry's chain that passes the test; links are
// checked as the range walk checks them.
template <class Test>
bool FindFirst(CFile& file, const sHdrEntry* entry, uint32_t size, Test test, std::vector<BYTE>& r)
{
    if (entry == nullptr || entry->Link == -1 || !DbFindBlock(file, DB_BLOCK_OBS_EVENTS))
        return false;
    sDbBlockHeader h;
    if (file.Read(&h, sizeof h) != sizeof h || h.type != DB_BLOCK_OBS_EVENTS)
        return false;
    const uint64_t dataStart = file.GetPosition();
    const int64_t blockLength = h.length;
    r.assign(size, 0);
    int64_t offset = entry->Link;
    for (;;)
    {
        if (offset < 0 || offset + int64_t(size) > blockLength)
            return false;
        file.Seek(int64_t(dataStart) + offset, CFile::begin);
        if (file.Read(r.data(), size) != size)
            return false;
        const int32_t link = IntAt(r, 0);
        // A link of 0, a negative one other than -1 or one past the block rejects its record
        // before the test sees it. A positive link that leads backward is judged after the test,
        // so that record can still be the one found.
        if (link > blockLength || (link <= 0 && link != -1))
            return false;
        if (test(r))
            return true;
        if (link == -1 || link <= offset)
            return false;
        offset = link;
    }
}

CRUXTime MjdAt(const std::vector<BYTE>& r, uint32_t at)
{
    sMjdTime mjd;
    std::memcpy(&mjd.day, &r[at], 4);
    std::memcpy(&mjd.seconds, &r[at + 8], 8);
    return CRUXTime(mjd);
}

bool ValidSystemTime(const SYSTEMTIME& st)
{
    // Any nonzero part of the date is enough; neither the calendar nor the time of day is checked.
    return st.wYear != 0 || st.wMonth != 0 || st.wDay != 0;
}

} // namespace

bool ReadFirstCycle(CFile& file, const CHdrList& header, CRUXTime* time, int32_t* number)
{
    if (time == nullptr || number == nullptr)
        return false;
    std::vector<BYTE> r;
    // The test accepts everything, so this yields the chain's first record if its link passes the
    // check. There is no fallback to record 125 as in ReadCycleEventRange, and the outputs are
    // written only on success.
    if (!FindFirst(
            file, header.FindEntry(215, 1), 56, [](const std::vector<BYTE>&) { return true; }, r))
        return false;
    *time = MjdAt(r, 32);
    *number = IntAt(r, 4);
    return true;
}

bool ReadFirstCycleFrom(CFile& file, const CHdrList& header, const CRUXTime& from, CRUXTime* time, int32_t* number)
{
    if (time == nullptr || number == nullptr || !from.IsValid())
        return false;
    std::vector<BYTE> r;
    // First means first in chain order, not earliest: with times 10, 30, 20 and a start of 15, the
    // record at 30 is returned.
    if (!FindFirst(
            file, header.FindEntry(215, 1), 56, [&](const std::vector<BYTE>& rec) { return MjdAt(rec, 32) >= from; },
            r))
        return false;
    *time = MjdAt(r, 32);
    *number = IntAt(r, 4);
    return true;
}

bool ReadFirstRunEvent(CFile& file, const CHdrList& header, CRUXTime* time)
{
    if (time == nullptr)
        return false;
    std::vector<BYTE> r;
    auto run = [](const std::vector<BYTE>& rec) {
        // The type word sits right behind the time, which fills bytes 8 to 23.
        const int32_t type = IntAt(rec, 24);
        return type == 1 || type == 2;
    };
    if (!FindFirst(file, header.FindEntry(151, 1), 112, run, r))
        return false;
    *time = MjdAt(r, 8);
    return true;
}

bool ReadFirstRunEventFrom(CFile& file, const CHdrList& header, const CRUXTime& from, CRUXTime* time)
{
    if (time == nullptr || !from.IsValid())
        return false;
    std::vector<BYTE> r;
    auto run = [&](const std::vector<BYTE>& rec) {
        const int32_t type = IntAt(rec, 24);
        return (type == 1 || type == 2 || type == 5) && MjdAt(rec, 8) >= from;
    };
    if (!FindFirst(file, header.FindEntry(151, 1), 112, run, r))
        return false;
    *time = MjdAt(r, 8);
    return true;
}

void ReadFixEventRange(CFile& file, int32_t* firstNumber, SYSTEMTIME* firstTime, int32_t* lastNumber,
                       SYSTEMTIME* lastTime)
{
    for (SYSTEMTIME* t : {firstTime, lastTime})
        if (t)
            std::memset(t, 0, sizeof *t);
    for (int32_t* n : {firstNumber, lastNumber})
        if (n)
            *n = 0;
    if (!DbFindBlock(file, 9))
        return;
    sDbBlockHeader h;
    int32_t head[3];
    if (file.Read(&h, sizeof h) != sizeof h || h.length < sizeof head || file.Read(head, sizeof head) != sizeof head)
        return;
    // The first two words of block 9 are the offsets of the first and last record in block 13, so
    // no chain has to be walked.
    if (head[0] == -1 || !DbFindBlock(file, 13) || file.Read(&h, sizeof h) != sizeof h)
        return;
    const uint64_t base = file.GetPosition();
    const int64_t length = h.length;
    struct Fix
    {
        int32_t link;
        SYSTEMTIME time;
        int32_t number;
    };
    // Fix is filled straight from the file, so it must have no padding: 4 + 16 + 4 bytes.
    static_assert(sizeof(Fix) == 24);
    auto readAt = [&](int64_t offset, Fix& f) {
        if (offset < 0 || offset + int64_t(sizeof f) > length)
            return false;
        file.Seek(int64_t(base) + offset, CFile::begin);
        return file.Read(&f, sizeof f) == sizeof f;
    };
    Fix f;
    if (readAt(head[0], f))
    {
        // A first record without a date stands for the one it links to.
        if (!ValidSystemTime(f.time) && f.link != -1 && !readAt(f.link, f))
            f = Fix{};
        if (firstTime)
            *firstTime = f.time;
        if (firstNumber)
            *firstNumber = f.number;
    }
    // Read independently of the first record. If both offsets name the same record, both ends
    // receive it, whereas WalkRange leaves the last end untouched for a chain of one.
    if (readAt(head[1], f))
    {
        if (lastTime)
            *lastTime = f.time;
        if (lastNumber)
            *lastNumber = f.number;
    }
}

void ReadNodeEventRange(CFile& file, SYSTEMTIME* firstTime, SYSTEMTIME* lastTime)
{
    if (!DbFindBlock(file, 12))
        return;
    sDbBlockHeader h;
    int32_t head[5];
    if (file.Read(&h, sizeof h) != sizeof h || h.length < sizeof head || file.Read(head, sizeof head) != sizeof head)
        return;
    if (head[2] == -1 || !DbFindBlock(file, 16))
        return;
    // Clearing waits until both blocks are found; the returns above leave the caller's values as
    // they were.
    for (SYSTEMTIME* t : {firstTime, lastTime})
        if (t)
            std::memset(t, 0, sizeof *t);
    // The records are in the block behind block 16.
    if (file.Read(&h, sizeof h) != sizeof h)
        return;
    // The position is just behind block 16's header, so skipping its length lands on the header of
    // the next block.
    file.Seek(int64_t(h.length), CFile::current);
    if (file.Read(&h, sizeof h) != sizeof h)
        return;
    const uint64_t base = file.GetPosition();
    const int64_t length = h.length;
    std::vector<BYTE> r(152);
    bool haveFirst = false;
    int64_t offset = head[2];
    for (;;)
    {
        if (offset < 0 || offset + 152 > length)
            return;
        file.Seek(int64_t(base) + offset, CFile::begin);
        if (file.Read(r.data(), 152) != 152)
            return;
        SYSTEMTIME st;
        std::memcpy(&st, &r[4], sizeof st);
        // The first time waits for a record with a date, while the last time is overwritten by
        // each record read, dated or not.
        if (!haveFirst && ValidSystemTime(st))
        {
            haveFirst = true;
            if (firstTime)
                *firstTime = st;
        }
        if (lastTime)
            *lastTime = st;
        const int32_t link = IntAt(r, 0);
        if (link == -1 || link <= offset)
            return;
        offset = link;
    }
}
