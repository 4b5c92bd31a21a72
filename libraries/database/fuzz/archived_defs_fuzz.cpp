// Definitions loaded from a database's archived blocks: the computation list's
// own block reader (every stored version, with and without the version word),
// and the archive loads of the fix, output and history definitions. The first
// byte picks the order and the flags, so each reader meets every position.
#include <cstdint>
#include <vector>

#include "libraries/database/AdjDefList.h"
#include "libraries/database/FixDef.h"
#include "libraries/database/HisList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/OutputDefs.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/MemFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t plan = data[0];
    std::vector<BYTE> bytes(data + 1, data + size);
    {
        CMemFile file(bytes.data(), UINT(bytes.size()));
        CNodeDefList nodes;
        CObsDefList observations;
        CAdjDefList computations;
        try
        {
            computations.ReadBlock(file, (plan & 1) ? &nodes : nullptr, (plan & 2) ? &observations : nullptr,
                                   (plan & 4) ? TRUE : FALSE);
            computations.UpdateObsKinds();
            double xyz[3];
            int node = 0, kind = 0, format = 0;
            computations.GetReferencePoint(xyz, &node, &kind, &format);
            // What was read writes back without fault.
            CMemFile out;
            computations.WriteBlock(out);
        }
        catch (const CException&)
        {}
    }
    {
        CMemFile file(bytes.data(), UINT(bytes.size()));
        try
        {
            CArchive ar(&file, CArchive::load, 256);
            for (int step = 0; step < 3; ++step)
            {
                switch ((plan / 8 + step) % 3)
                {
                case 0: {
                    CFixDef fix;
                    fix.Serialize(ar);
                    break;
                }
                case 1: {
                    COutputDefList outputs;
                    outputs.Serialize(ar);
                    break;
                }
                case 2: {
                    CHisList history;
                    history.Serialize(ar);
                    break;
                }
                }
            }
            ar.Abort();
        }
        catch (const CException&)
        {}
    }
    return 0;
}
