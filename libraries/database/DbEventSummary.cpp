#include "libraries/database/DbEventSummary.h"

#include <cstring>
#include <vector>

#include "libraries/core/RUXTime.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/database/DbBlockFile.h"
#include "libraries/database/HdrList.h"
#include "platform/mfc/File.h"

namespace {

struct ChainLayout {
    uint32_t size;
    uint32_t numberAt; // 0: no number
    uint32_t timeAt;
    bool cycle; // cycle chains and heartbeats treat a bad last link differently
};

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
    if (entry == nullptr || entry->Link == -1 || !DbFindBlock(file, DB_BLOCK_OBS_EVENTS))
        return false;
    sDbBlockHeader h;
    if (file.Read(&h, sizeof h) != sizeof h)
        return false;
    const uint64_t dataStart = file.GetPosition();
    const int64_t blockLength = h.length;
    std::vector<BYTE> r(layout.size);
    auto readAt = [&](int64_t offset) {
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
    for (;;) {
        const int32_t link = IntAt(r, 0);
        if (link == -1)
            return true;
        // Every step leads strictly forward: the walk is bounded by the block.
        if (link <= offset || !readAt(link))
            return false;
        offset = link;
        const int32_t next = IntAt(r, 0);
        const bool beyond = next > blockLength;
        const bool bad = next == 0 || (next < 0 && next != -1);
        if (layout.cycle) {
            if (next == 0)
                return false;
            take(lastNumber, lastTime);
            if (beyond)
                return false;
        } else {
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
    for (SYSTEMTIME* t : {firstTime, lastTime})
        if (t)
            std::memset(t, 0, sizeof *t);
    for (int32_t* n : {firstNumber, lastNumber})
        if (n)
            *n = 0;
    // A record 215 decides even when its chain is empty.
    if (const sHdrEntry* e = header.FindEntry(215, 1))
        return WalkRange(file, e, {56, 4, 32, true}, firstNumber, firstTime, lastNumber, lastTime);
    return WalkRange(file, header.FindEntry(125, 1), {64, 4, 48, true}, firstNumber, firstTime, lastNumber,
                     lastTime);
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
    if (file.Read(&h, sizeof h) != sizeof h || h.length < 4 || file.Read(&word, 4) != 4)
        return 0;
    return word;
}
