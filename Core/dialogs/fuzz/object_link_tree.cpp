// Arbitrary node links (header records 230) between a few objects: the tree
// is built and walked from every object; every walk ends, yields only known
// objects and takes no link twice.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>

#include "Core/dialogs/ObjectLinkTree.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first 8 bytes are the types of objects 1 to 8 (each with node
    // number 1 to 8); the rest are records, 8 bytes each, cut at any length.
    constexpr int kObjects = 8;
    CNodeDefList nodes;
    CObjDefList objects;
    for (int i = 0; i < kObjects; ++i)
    {
        sObjDef o{};
        o.id = i + 1;
        o.type = i < int(size) ? data[i] % 16 : 0;
        objects.AddTail(new sObjDef(o));
        sNodeDef n{};
        n.number = i + 1;
        n.objectId = i + 1;
        nodes.AddTail(new sNodeDef(n));
    }
    CHdrList header;
    size_t links = 0;
    for (size_t at = kObjects; at < size; at += 8, ++links)
    {
        const size_t length = size - at < 8 ? size - at : 8;
        int32_t record[2] = {};
        std::memcpy(record, data + at, length);
        record[0] %= 10; // mostly known node numbers
        record[1] %= 10;
        header.AddRecord(HdrId::NodeLink, int(length), record, -1);
    }
    CObjectLinkTree tree(header, nodes, objects);
    for (int from = 0; from <= kObjects + 1; ++from)
    {
        size_t steps = 0;
        for (int32_t id = tree.First(from); id != 0; id = tree.Next())
        {
            if (id < 1 || id > kObjects || ++steps > links + 1)
                std::abort();
        }
    }
    return 0;
}
