// A module settings or results buffer filled by a faulty or hostile writer:
// the input describes blocks {u32 type, u32 record size, u32 claimed record
// count, u32 data length, data}. The computation list is read from the blocks,
// and the run-time selection searches them as adjustment results.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz/TempFolder.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/ipc/IpcBuffer.h"

namespace
{

void UsePrivateFolder()
{
    static const RuxFuzzTempFolder folder("adjdef");
    static const bool done = setenv("RUX_IPC_DIR", (folder.Path() + "/objects").c_str(), 1) == 0;
    (void)done;
}

uint32_t Word(const uint8_t*& p, const uint8_t* end)
{
    uint32_t v = 0;
    const size_t n = std::min<size_t>(4, size_t(end - p));
    std::memcpy(&v, p, n);
    p += n;
    return v;
}

struct Lists
{
    CNodeDefList nodes;
    CObsDefList observations;
    Lists()
    {
        for (int i = 0; i < 4; ++i)
        {
            auto n = std::make_unique<sNodeDef>();
            std::memset(static_cast<void*>(n.get()), 0, sizeof(sNodeDef));
            n->id = 11 + i;
            n->type = 3;
            nodes.Adopt(std::move(n));
            auto o = std::make_unique<sObsDef>();
            std::memset(static_cast<void*>(o.get()), 0, sizeof(sObsDef));
            o->id = 1000001 + i;
            o->type = 30 + i;
            o->fromNode = 11 + i;
            observations.Adopt(std::move(o));
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 65536)
        return 0;
    UsePrivateFolder();
    static const Lists lists;
    try
    {
        CIpcBuffer buffer(CString("ADJDEF_FUZZ"), 1);
        if (!buffer.Lock())
            return 0;
        buffer.ClearBlocks();
        const uint8_t* p = data;
        const uint8_t* end = data + size;
        for (int b = 0; b < 32 && p < end; ++b)
        {
            const int type = int(Word(p, end) & 0xFF);
            const int recordSize = int(std::clamp<uint32_t>(Word(p, end) & 0xFFFF, 1, 4096));
            const uint32_t claimed = Word(p, end);
            const uint32_t length = std::min<uint32_t>(Word(p, end) & 0xFFFF, uint32_t(end - p));
            const int blockSize = int(length);
            const int last = buffer.AddBlocks(1, &type, &blockSize, &recordSize);
            if (length)
                buffer.WriteBlock(last, p, length);
            p += length;
            buffer.GetBuffer().SetRecordCount(uint32_t(last - 1), claimed);
        }
        CAdjDefList list;
        list.ReadFromIpc(buffer, 1, &lists.observations, &lists.nodes);
        // The list read (or a fixed one) against the same blocks as results.
        if (list.IsEmpty())
            for (int id : {1, 2})
            {
                auto* a = new CAdjustDef(id, CString("c"));
                a->Record().status = 0;
                a->Record().priority = id - 1;
                list.AddTail(a);
            }
        uint8_t header[kAdjResultHeaderSize];
        uint8_t record[kAdjResultRecordSize];
        for (int node : {11, 12, 0})
            for (int level : {0, 1, 2})
            {
                list.SelectComputation(&buffer, -1, node, header, record, level);
                list.SelectComputation(&buffer, 0, node, header, record, level);
                list.SelectComputation(&buffer, 2, node, header, record, level);
            }
        buffer.Unlock();
    }
    catch (const std::exception&)
    {
        // The buffer's own limits (block sizes past 32 bits) are its errors.
    }
    return 0;
}
