// Arbitrary bytes as a survey database: read the position filters from blocks
// 32 and 20 and the observation filters from block 19, then compare and copy.
#include <cstdint>
#include <vector>

#include "libraries/database/DbBlockFile.h"
#include "libraries/database/FilterDefs.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/MemFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CFiltDefList filters;
    CObsFiltDefList obsFilters;
    try
    {
        if (DbFindBlock(file, 32))
            filters.ReadBlock(file, TRUE);
        if (DbFindBlock(file, 20))
            filters.ReadBlock(file, FALSE);
        if (DbFindBlock(file, 19))
            obsFilters.ReadBlock(file);
    }
    catch (const CException&)
    {
        // File errors of a memory file are reported, never a crash.
    }
    for (const sFiltDef* f : filters)
    {
        sFiltDef copy = *f;
        NormaliseFilterDef(&copy);
        GetFilterDescription(copy.dynamicModel, copy.positionNoise);
        GetHeightStrengthLevel(copy.heightNoise);
        IsModelSettingValid(copy.dynamicModel, copy.heightModel, copy.positionCount);
    }
    CFiltDefList filterCopy(&filters);
    CObsFiltDefList obsCopy(&obsFilters);
    filterCopy.Compare(filters);
    obsCopy.Compare(obsFilters);
    return 0;
}
