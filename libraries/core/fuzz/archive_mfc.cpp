// Reads an MFC-format archive image with every reader the stored objects use.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "libraries/core/MFCArchiveWrapper.h"
#include "libraries/core/MemFiles.h"
#include "platform/mfc/Archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CByteArray array;
    array.vector().assign(data, data + size);
    CByteArrayFile file(4096);
    file.Attach(&array, FALSE);
    try
    {
        CArchive ar(&file, CArchive::load, 4096);
        // The first byte chooses the order of the readers, so that each of
        // them meets every position of the stream.
        uint8_t plan = size ? data[0] : 0;
        Rux::MFCArchiveWrapper wrapper(ar);
        for (int step = 0; step < 64; ++step)
        {
            switch ((plan + step) % 7)
            {
            case 0: {
                CString s;
                ar >> s;
                break;
            }
            case 1: ar.ReadCount(); break;
            case 2: {
                CTime t;
                ar >> t;
                break;
            }
            case 3: {
                CByteArray a;
                a.Serialize(ar);
                break;
            }
            case 4: {
                std::string s;
                wrapper.read_string(s);
                break;
            }
            case 5: {
                double d;
                wrapper.read_double(d);
                break;
            }
            case 6: {
                char buf[17];
                wrapper.read_bytes(buf, sizeof buf);
                break;
            }
            }
        }
        ar.Abort();
    }
    catch (const CArchiveException&)
    {}
    catch (const CMemoryException&)
    {}
    file.Detach();
    return 0;
}
