// Arbitrary bytes as a recording: walk the event chain of every header entry
// that has one, with and without tails, and the heartbeat and run-event
// extractions.
#include <cstdint>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "libraries/database/DbEventSummary.h"
#include "libraries/database/DbIterator.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/RUXDatabase.h"

// Puts the input in an anonymous memory file, because the database classes open a recording by
// path. One database object loads the header list from it, and a second one opened on the same
// path uses the entries of that list to reach the events. The values read are discarded, so a
// failure shows only as a crash or a hang.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int fd = ::memfd_create("db_events_fuzz", 0);
    if (fd < 0)
        return 0;
    size_t done = 0;
    // A write may take fewer bytes than asked, so each pass resumes at done. On an error the loop
    // ends and the rest runs on the shortened file.
    while (done < size)
    {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    // The path names the descriptor itself, so fd must stay open while anything may still open it
    // by path.
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    // Declared outside the loader's block because the walks below still use the list after the
    // loader is gone.
    CHdrList header;
    {
        CRUXDatabase loader;
        loader.Attach(&header, nullptr, nullptr);
        loader.LoadFile(path.c_str(), false, 0, 0);
    }
    CRUXDatabase db;
    if (db.Open(path.c_str(), true, false, 0))
    {
        for (int i = 0; i < header.GetCount() && i < 64; ++i)
        {
            const sHdrEntry* e = header.GetAt(i);
            if (e->Link == -1)
                continue;
            for (bool tail : {false, true})
            {
                CDbIterator it(db, e);
                int steps = 0;
                // The links come from the input and may form a loop, so a walk ends after at most
                // 100000 calls to Next.
                while (it.Next(tail) && ++steps < 100000)
                {}
                it.Repeat(tail);
                it.GetProgress();
            }
        }
        int32_t firstNumber, lastNumber;
        SYSTEMTIME firstTime, lastTime;
        ReadCycleEventRange(db, header, &firstNumber, &firstTime, &lastNumber, &lastTime);
        ReadHeartbeatRange(db, header, &firstTime, &lastTime);
        ReadVersionWord(db);
        CRUXTime t;
        int32_t number;
        ReadFirstCycle(db, header, &t, &number);
        ReadFirstCycleFrom(db, header, CRUXTime(sMjdTime{61000, 1.0}), &t, &number);
        ReadFirstRunEvent(db, header, &t);
        ReadFirstRunEventFrom(db, header, CRUXTime(sMjdTime{61000, 1.0}), &t);
        ReadFixEventRange(db, &firstNumber, &firstTime, &lastNumber, &lastTime);
        ReadNodeEventRange(db, &firstTime, &lastTime);
        CRUXTime first, last;
        std::vector<sHeartbeatGap> gaps;
        db.GetHeartbeatGaps(header, first, last, gaps, 1.0);
        std::vector<std::vector<BYTE>> events;
        db.GetRunEvents(header, events);
        // Two copies of the same recording one after the other.
        std::vector<CDbIterator::Source> sources{{&db, &header}, {&db, &header}};
        for (int i = 0; i < header.GetCount() && i < 8; ++i)
        {
            const sHdrEntry* e = header.GetAt(i);
            if (e->Link == -1)
                continue;
            CDbIterator it(sources, e->RecId, 1);
            // Both sources are the same recording, so the second overlaps the first completely.
            it.SetSkipOverlap(true);
            int steps = 0;
            while (it.Next(true) && ++steps < 100000)
            {}
        }
    }
    ::close(fd);
    return 0;
}
