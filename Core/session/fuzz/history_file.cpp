// Reads arbitrary bytes as a history file, as the history reports read a file
// found on disk: the read never leaves the bytes, and every event it lists is
// a whole record that lies inside them. The definitions section is read into
// lists all or nothing.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Core/session/HistoryFile.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto contents = SessionHistory::ReadHistoryFile(data, size);
    if (!contents.headerValid && !contents.events.empty())
        std::abort();
    uint64_t previous = 0;
    for (const auto& event : contents.events)
    {
        if (event.link < previous || event.link > size || size - event.link < sizeof event)
            std::abort();
        if (event.number <= 0 || std::strlen(event.text) > SessionHistory::kHistoryTextMax)
            std::abort();
        previous = event.link + sizeof event;
    }
    CObjDefList objects;
    CSysDefList systems;
    CObsDefList observations;
    CNodeDefList nodes;
    CAdjDefList computations;
    const bool read =
        SessionHistory::ReadHistoryDefinitions(data, size, {&objects, &systems, &observations, &nodes, &computations});
    const bool any =
        objects.GetCount() + systems.GetCount() + observations.GetCount() + nodes.GetCount() + computations.GetCount() >
        0;
    if (!read && any)
        std::abort();
    computations.RemoveAll();
    return 0;
}
