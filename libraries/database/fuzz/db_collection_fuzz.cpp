// Arbitrary bytes as the databases of a batch or replay run: the first byte
// chooses the options, the next two the length of the first file, the rest is
// the second file. Each is read into a container, both into a collection in
// their recorded order, and the collection's event chain is walked.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/TempFolder.h"
#include "libraries/database/DbContainer.h"
#include "platform/mfc/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static RuxFuzzTempFolder folder("db-collection");
    const uint8_t options = data[0];
    uint16_t first = 0;
    std::memcpy(&first, data + 1, 2);
    data += 3;
    size -= 3;
    const size_t split = std::min<size_t>(first, size);
    const std::vector<std::string> paths = {folder.Path() + "/First.db", folder.Path() + "/Second.db"};
    std::ofstream(paths[0], std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(split));
    std::ofstream(paths[1], std::ios::binary)
        .write(reinterpret_cast<const char*>(data + split), std::streamsize(size - split));
    const unsigned flags = (options & 1 ? CRUXContainer::FlagDefinitions : 0u) |
                           (options & 2 ? CRUXContainer::FlagSettings : 0u) | CRUXContainer::FlagMainLists;
    try
    {
        for (const std::string& path : paths)
        {
            CRUXContainer container;
            if (container.ReadHeader(path, flags))
                (void)container.Load(path, flags);
            container.Clear();
            (void)container.LoadAll(path, true);
        }
        CRUXContainerCollection collection;
        (void)collection.Load(paths, false, options & 4, flags);
        (void)collection.GetStartTime();
        if (collection.GetCount() > 0)
        {
            CDbIterator events(collection, options & 8 ? 149 : 151, 0);
            events.SetSkipOverlap(options & 16);
            if (events.Start())
                for (int i = 0; i < 256 && events.Next(true); ++i)
                    (void)events.GetRecordTime();
        }
    }
    catch (const CException&)
    {}
    folder.Clear();
    return 0;
}
