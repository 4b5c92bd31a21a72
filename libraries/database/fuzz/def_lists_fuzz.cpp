// Arbitrary bytes as a survey database or history file: read every definition
// list from its block, in each layout the readers accept, and the objects'
// settings stream.
#include <cstdint>
#include <vector>

#include "libraries/database/DbBlockFile.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/HeightDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/MemFile.h"

namespace
{

template <class Read> void AtBlock(CFile& file, uint32_t type, Read read)
{
    if (DbFindBlock(file, type))
        read();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CObsDefList obs;
    CNodeDefList nodes;
    CSysDefList systems;
    CObjDefList objects;
    CEsDtmDefList esDtm;
    CHeightDefList heights;
    try
    {
        for (uint32_t type : {40u, 37u, 4u})
            AtBlock(file, type, [&] { obs.ReadBlock(file); });
        for (uint32_t type : {38u, 6u})
            AtBlock(file, type, [&] { nodes.ReadBlock(file); });
        systems.ReadBlock(file);
        for (BOOL peek : {TRUE, FALSE})
            AtBlock(file, 5, [&] { objects.ReadBlock(file, peek); });
        for (int build : {14, 15})
            AtBlock(file, 23, [&] { esDtm.ReadBlock(file, build); });
        AtBlock(file, 31, [&] { heights.ReadBlock(file); });
        for (int type : {31, 30, 28, 25, 24})
            AtBlock(file, uint32_t(type), [&] {
                heights.ReadOldBlocks(file, type, &objects, &obs, &nodes, [](const sObjTideRecord&) { return 1; });
            });
        objects.CompleteFromHeader(nullptr);
        objects.NormalisePriorities();
        for (BOOL hasVersion : {TRUE, FALSE})
        {
            file.Seek(0, CFile::begin);
            objects.ReadSettings(file, hasVersion, [](const sObjTideRecord&) { return 2; });
        }
    }
    catch (const CException&)
    {
        // File errors of a memory file are reported, never a crash.
    }
    // Comparing walks every record that was read.
    (void)(obs.Compare(obs) + nodes.Compare(nodes) + systems.Compare(systems) + objects.Compare(objects) +
           esDtm.Compare(esDtm) + heights.Compare(heights));
    return 0;
}
