// Arbitrary bytes as the stored "XTF Setup" archive: a setup that loads must
// write back bytes that load to an equal setup.
#include <cstdint>
#include <cstdlib>

#include "libraries/drivers/XtfStorageSetup.h"
#include "libraries/ipc/ObjectRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CByteArray bytes;
    for (size_t i = 0; i < size; ++i)
        bytes.Add(data[i]);
    Rux::Xtf::CStorageSetup setup;
    if (Rux::LoadFromByteArray(setup, bytes) != 1 || size == 0)
        return 0;
    CByteArray again;
    if (Rux::SaveToByteArray(again, setup, 1024) != 1)
        std::abort();
    Rux::Xtf::CStorageSetup reread;
    if (Rux::LoadFromByteArray(reread, again) != 1 || !(reread == setup))
        std::abort();
    return 0;
}
