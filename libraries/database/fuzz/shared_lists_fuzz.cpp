// Definition lists read back from shared memory that another process wrote:
// the header list, a header sub-list, the table lists, the anchors and the
// snippet settings, and a module's newest observation record. The bytes are
// the buffer's whole image (block table and data, as a faulty peer could leave
// them); every reader runs on every block.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/database/AnchorDefs.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrSubList.h"
#include "libraries/database/HeightDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/SnippetSettings.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/NamedMapping.h"
#include "libraries/ipc/ObservationReader.h"

namespace
{
void SharedListsPrivateFolder()
{
    static const RuxFuzzTempFolder folder("lists");
    static const bool configured = setenv("RUX_IPC_DIR", (folder.Path() + "/objects").c_str(), 1) == 0;
    (void)configured;
}

template <class List> void SharedListsRead(CIpcBuffer& buffer, int block)
{
    try
    {
        List list;
        list.ReadFromIpc(buffer, block);
    }
    catch (const std::exception&)
    {
        // A block the peer left inconsistent is refused with an exception.
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 65536)
        return 0;
    SharedListsPrivateFolder();
    const std::string name = "LISTS";
    Rux::RemoveNamedMapping(name + "_MNGT");
    Rux::RemoveNamedMapping(name + "_1");
    try
    {
        const uint32_t management[2] = {static_cast<uint32_t>(size), 1};
        Rux::NamedMapping table(name + "_MNGT", sizeof management, 0, management);
        Rux::NamedMapping bytes(name + "_1", static_cast<DWORD>(size), 0, data);
        CIpcBuffer reader(name.c_str(), 0);
        if (!reader.Lock())
            return 0;
        const uint32_t blocks = reader.GetBuffer().GetBlockCount();
        for (uint32_t b = 1; b <= blocks && b <= 16; ++b)
        {
            SharedListsRead<CHdrList>(reader, int(b));
            SharedListsRead<CHdrSubList>(reader, int(b));
            SharedListsRead<CNodeDefList>(reader, int(b));
            SharedListsRead<CHeightDefList>(reader, int(b));
            SharedListsRead<CAnchorDefList>(reader, int(b));
            SharedListsRead<CSnippetSettingsArray>(reader, int(b));
        }
        reader.Unlock();
        // A module's observation followed in the same image: the last byte
        // picks the observation type and so the block type it looks for.
        QObsSource source;
        source.id = 1;
        source.type = data[size - 1] % 64;
        std::memcpy(source.code, name.c_str(), name.size() + 1);
        QObsReader observation;
        observation.Attach(source, data, size);
        for (int i = 0; i < 2; ++i)
            observation.Read();
        observation.m_latest.Clear();
    }
    catch (const std::exception&)
    {
        // The buffer itself refused the image.
    }
    return 0;
}
