// The event database read from arbitrary file bytes: either refused with
// nothing read, or every event within its bounds; a database read and
// written again reads back the same.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "platform/suite/EventDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Rux::Suite;
    static RuxFuzzTempFolder folder("event-database");
    folder.Clear();
    const std::string path = folder.Path() + "/events.evtdb";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<sEventRecord> events;
    std::string error;
    const bool read = ReadEventDatabase(path, events, error);
    if (!read)
    {
        if (!events.empty())
            std::abort();
        return 0;
    }
    if (events.size() > kMaxEvents)
        std::abort();
    for (const sEventRecord& e : events)
        for (const std::string* t : {&e.time, &e.code, &e.description, &e.line})
            if (t->size() > kMaxEventText)
                std::abort();
    const std::string again = path + ".again";
    std::vector<sEventRecord> back;
    if (!WriteEventDatabase(again, events, error) || !ReadEventDatabase(again, back, error) || back != events)
        std::abort();
    return 0;
}
