// Opens a buffer whose bytes are arbitrary (as a faulty peer could leave
// them), walks its blocks and records as a reader and changes it as a writer.
#include "fuzz/TempFolder.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/MultiIPCBuffer.h"
#include "libraries/ipc/NamedMapping.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// Both objects are function-local statics, so the folder is made and the variable set on the first
// call only, and the folder object lives until the process ends. The folder has to come first
// because its path goes into RUX_IPC_DIR.
void UsePrivateFolder()
{
    static const RuxFuzzTempFolder folder("ipc_buffer");
    static const bool done = setenv("RUX_IPC_DIR", (folder.Path() + "/objects").c_str(), 1) == 0;
    (void)done;
}

// The caller must hold the client's lock for the whole walk. The counts come from the input, so at
// most 64 blocks and 16 records of each are visited. The buffer numbers blocks from 0 and the
// client from 1, hence the + 1 in the client's calls.
void Walk(CIpcBuffer& client)
{
    Rux::MultiIPCBuffer& b = client.GetBuffer();
    const auto& cb = static_cast<const Rux::MultiIPCBuffer&>(b);
    const uint32_t n = cb.GetBlockCount();
    for (uint32_t i = 0; i < n && i < 64; ++i)
    {
        // The try sits inside the loop, so a block that throws loses only its own remaining reads
        // and the walk goes on with the next one.
        try
        {
            (void)cb.GetBlockType(i);
            (void)cb.GetBlockTime(i);
            const uint32_t capacity = cb.GetCapacity(i);
            (void)cb.GetLatestRecordIndex(i);
            // ReadBlock is given no length, so the vector is exactly as long as the client reports
            // and a longer copy would run past its end.
            std::vector<uint8_t> block(client.GetBlockDataLength(static_cast<int>(i) + 1));
            client.ReadBlock(static_cast<int>(i) + 1, block.data());
            const uint32_t used = cb.GetRecordCount(i);
            // With a capacity of 0 the record size is not asked for and the loop below does not
            // run. Otherwise the smallest limit wins: 1000 used records with a capacity of 10 give
            // 10 reads, with a capacity of 50 they give 16.
            std::vector<uint8_t> record(capacity ? cb.GetRecordSize(i) : 0);
            for (uint32_t r = 0; r < used && r < capacity && r < 16; ++r)
                client.ReadRecord(static_cast<int>(i) + 1, static_cast<int>(r) + 1, record.data());
            (void)client.GetLastRecordNumber(static_cast<int>(i) + 1);
        }
        catch (const std::exception&)
        {}
    }
}

// The caller must hold the writer's lock. Each step has its own try, so a change that is refused
// does not keep the later ones from running. A buffer without blocks is left as it is, since n - 1
// and % n below need at least one block.
void Change(Rux::MultiIPCBuffer& b, uint8_t selector)
{
    const uint32_t n = b.GetBlockCount();
    if (n == 0)
        return;
    const uint8_t rec[40] = {1, 2, 3};
    try
    {
        // Growing a ring of millions of slots is legal but slow; keep runs short.
        if (b.IsRingBlock(n - 1) && b.GetCapacity(n - 1) < 4096)
            b.AddRingRecord(n - 1, rec, sizeof rec);
    }
    catch (const std::exception&)
    {}
    try
    {
        // Growth stops at 4096, so repeated runs on one block cannot take it past 4095 + 8 = 4103.
        if (b.GetBlockSize(0) < 4096)
            b.ResizeBlock(0, b.GetBlockSize(0) + 8, true);
    }
    catch (const std::exception&)
    {}
    // The lowest bit of the selector picks the kind of removal and the other bits the first block.
    // With two blocks, selector 7 removes from block 3 % 2 = 1 onwards, while selector 6 removes
    // just the last block.
    try
    {
        // Several blocks at once cut the peer's data in one move.
        if (selector & 1)
            b.RemoveBlocksFrom(static_cast<uint32_t>(selector >> 1) % n);
        else
            b.RemoveBlock(n - 1);
    }
    catch (const std::exception&)
    {}
    try
    {
        // The three arrays run in parallel, one element for each new block; the size of the second
        // is the selector, so it ranges from 0 to 255.
        const int types[] = {7, 8};
        const int sizes[] = {16, selector};
        const int records[] = {8, 0};
        b.AddBlocks(2, types, sizes, records);
    }
    catch (const std::exception&)
    {}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An empty input has no data[0] to serve as the selector for Change.
    if (size == 0 || size > 65536)
        return 0;
    UsePrivateFolder();
    const std::string name = "FUZZ";
    // Every run uses the same names, so what the last run left is removed before the new mappings
    // are filled.
    Rux::RemoveNamedMapping(name + "_MNGT");
    Rux::RemoveNamedMapping(name + "_1");
    try
    {
        const uint32_t mngt[2] = {static_cast<uint32_t>(size), 1};
        // Both mappings are declared ahead of the reader and writer and so outlive them; the
        // clients find them by name alone.
        Rux::NamedMapping management(name + "_MNGT", sizeof mngt, 0, mngt);
        Rux::NamedMapping bytes(name + "_1", static_cast<DWORD>(size), 0, data);
        CIpcBuffer reader(name.c_str(), 0);
        if (reader.Lock())
        {
            Walk(reader);
            reader.Unlock();
        }
        CIpcBuffer writer(name.c_str(), 1);
        if (writer.Lock())
        {
            Change(writer.GetBuffer(), data[0]);
            writer.Unlock();
        }
        // The same reader walks again after the writer's changes, so anything it kept from its
        // first lock has to stand up to a changed buffer.
        if (reader.Lock())
        {
            Walk(reader);
            reader.Unlock();
        }
    }
    catch (const std::exception&)
    {}
    return 0;
}
