// The session's definitions kept in archives: replay, closure and backup. The
// first byte picks the order, so each load meets every position of the stream;
// the archive is abandoned after the reads, as a failed open would leave it.
#include <cstdint>
#include <vector>

#include "Core/session/Backup.h"
#include "Core/session/ClosureDef.h"
#include "Core/session/ReplayDef.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/MemFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t plan = data[0];
    std::vector<BYTE> bytes(data + 1, data + size);
    CMemFile file(bytes.data(), UINT(bytes.size()));
    try
    {
        CArchive ar(&file, CArchive::load, 256);
        for (int step = 0; step < 3; ++step)
        {
            switch ((plan + step) % 3)
            {
            case 0: {
                CReplayDef replay;
                replay.Serialize(ar);
                break;
            }
            case 1: {
                CClosureDef closure;
                closure.Serialize(ar);
                break;
            }
            case 2: {
                CBackup backup;
                backup.Serialize(ar);
                break;
            }
            }
        }
        ar.Abort();
    }
    catch (const CException&)
    {}
    return 0;
}
