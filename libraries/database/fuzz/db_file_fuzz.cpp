// Arbitrary bytes as a survey database: walk the blocks, load the header list
// (as it is, and upgraded as an older template is, then converted into the
// node, observation and object definitions) and the history, describe the file.
#include <cstdint>
#include <vector>

#include "libraries/core/QLog.h"
#include "libraries/database/DbBlockFile.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrToDefs.h"
#include "libraries/database/HdrUpgrade.h"
#include "libraries/database/HisList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "platform/mfc/MemFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.data(), UINT(bytes.size()));
    try
    {
        DbIsComplete(file);
        for (uint32_t type : {1u, 7u, 33u, 35u})
            DbFindBlock(file, type);
        std::vector<BYTE> after;
        DbReadBlocksAfterEvents(file, after);
        CHdrList list;
        list.Load(file, FALSE);
        // Every upgrade step runs on what the file holds, with and without
        // its event block's say.
        CHdrList upgraded;
        if (HdrUpgrade::LoadUpgraded(upgraded, file, FALSE, 1))
        {
            HdrUpgrade::UpgradeList(upgraded, size > 0 && (data[size - 1] & 1), 1);
            // The upgraded list converted into definitions, as opening a
            // database does.
            CNodeDefList nodes;
            CObsDefList observations;
            CObjDefList objects;
            CSysDefList systems;
            systems.ReadBlock(file);
            ConvertHeaderToDefinitions(&nodes, &observations, &objects, &upgraded, &systems);
        }
        CHisList history;
        history.Load(file);
        std::vector<CString> lines;
        DbDescribeBlocks(file, lines);
        DbRecountBlocks(file);
        DbMarkSettingsBlocksUnused(file);
    }
    catch (const CException&)
    {
        // File errors of a memory file are reported, never a crash.
    }
    return 0;
}
