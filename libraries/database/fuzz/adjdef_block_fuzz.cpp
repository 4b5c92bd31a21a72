// Arbitrary bytes as the computation part of a survey database block: the
// first byte says whether the stream carries its version. What was read is
// written in the current layout and read again; the second write must give
// the same bytes (loading repairs once, and what it repaired stays repaired).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "libraries/database/AdjDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObsDefList.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/MemFile.h"

namespace
{

// Observations the seeds name, so that entries are kept and normalised.
struct Lists
{
    CNodeDefList nodes;
    CObsDefList observations;
    Lists()
    {
        const int types[] = {30, 31, 32, 40, 43, 37, 20, 33, 59};
        for (int i = 0; i < 9; ++i)
        {
            auto n = std::make_unique<sNodeDef>();
            std::memset(static_cast<void*>(n.get()), 0, sizeof(sNodeDef));
            n->id = 11 + i;
            n->type = 3;
            n->objectId = 1 + i % 2;
            nodes.Adopt(std::move(n));
            auto o = std::make_unique<sObsDef>();
            std::memset(static_cast<void*>(o.get()), 0, sizeof(sObsDef));
            o->id = 1000001 + i;
            o->systemId = 5;
            o->type = types[i];
            o->fromNode = 11 + i;
            o->unitCode = 25;
            observations.Adopt(std::move(o));
        }
    }
};

std::vector<BYTE> Written(CAdjDefList& list)
{
    CMemFile out;
    list.WriteBlock(out);
    std::vector<BYTE> bytes(size_t(out.GetLength()));
    out.SeekToBegin();
    out.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const Lists lists;
    std::vector<BYTE> bytes(data + 1, data + size);
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CAdjDefList list;
    try
    {
        list.ReadBlock(file, &lists.nodes, &lists.observations, data[0] & 1);
    }
    catch (const CException&)
    {
        return 0;
    }
    std::vector<BYTE> first = Written(list);
    CMemFile again(first.data(), UINT(first.size()));
    CAdjDefList reread;
    reread.ReadBlock(again, &lists.nodes, &lists.observations, TRUE);
    if (Written(reread) != first)
        std::abort();
    std::vector<CAdjustDef*> order;
    list.GetPriorityOrder(order);
    CAdjDefList copy;
    copy.Copy(list);
    copy.Compare(list);
    return 0;
}
