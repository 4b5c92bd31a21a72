// Arbitrary bytes as side-scan header records: each record is a selector
// byte (system list, device, channel, multibeam or snippets record), a length byte and that many
// bytes. Every system named in the records is loaded and the channel list
// built; nothing may read past a record.
#include <cstdint>
#include <cstring>
#include <vector>

#include "libraries/database/HdrList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/drivers/SideScanDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int kIds[5] = {kHdrSideScanSystems, kHdrSideScanDevice, kHdrSideScanChannel, kHdrMultibeam,
                                kHdrSnippets};
    CHdrList header;
    CSysDefList systems;
    size_t at = 0;
    while (at + 2 <= size)
    {
        const int recId = kIds[data[at] % 5];
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        if (length > 0)
            header.AddRecord(recId, int(length), data + at + 2, -1);
        at += 2 + length;
    }
    for (int32_t id = 0; id < 4; ++id)
    {
        auto s = CSysDefList::NewRecord();
        s->id = id;
        systems.AddTail(s.release());
        C6041SideScanDevice device;
        if (device.Load(0, id, &header))
        {
            CString name;
            for (size_t i = 0; i <= device.Channels().size(); ++i)
                device.GetChannelName(name, int(i), i % 2 == 0);
        }
    }
    std::vector<sSideScanChannelName> entries;
    BuildSideScanChannelList(entries, header, systems);
    return 0;
}
