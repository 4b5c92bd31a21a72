// Reads arbitrary bytes as the archive form of a shape list: counts that
// lie about the data must end with the archive's error, never a large
// allocation or a read out of bounds, and what loads must store again.
#include <cstdint>

#include "libraries/canvas/Shape.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/MemFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CShapeList list;
    try
    {
        CMemFile in(const_cast<BYTE*>(data), static_cast<UINT>(size));
        CArchive ar(&in, CArchive::load);
        list.Serialize(ar);
    }
    catch (const CException&) // the archive's own errors; the shapes read so far stay
    {}
    CMemFile out(1u << 12);
    CArchive ar(&out, CArchive::store);
    list.Serialize(ar);
    ar.Close();
    return 0;
}
