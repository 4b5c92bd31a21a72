// Takes arbitrary bytes as the history block of a module's buffer (its record
// type, its claimed record count and its records, as a faulty module could
// leave them), loads ring buffers from it and interpolates over what they hold.
#include "fuzz/TempFolder.h"
#include "libraries/drivers/RingBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

// Hands out one writer for the whole process, built on the first call, so later inputs refill the
// same buffer.
CIpcBuffer& FuzzWriter()
{
    static CIpcBuffer* writer = [] {
        // A folder already set in the environment is kept. Otherwise the variable is set before
        // the buffer is constructed.
        if (!std::getenv("RUX_IPC_DIR"))
        {
            static const RuxFuzzTempFolder folder("ring");
            setenv("RUX_IPC_DIR", (folder.Path() + "/objects").c_str(), 1);
        }
        // The process id keeps fuzzers running side by side from using the same buffer name.
        return new CIpcBuffer(CString(("RF" + std::to_string(getpid())).c_str()), 1);
    }();
    return *writer;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Six bytes steer the run: byte 0 the kind, bytes 1 to 4 the claimed count, byte 5 the
    // capacity. The rest is record data.
    if (size < 6)
        return 0;
    const bool attitude = data[0] & 1;
    const int recordSize = attitude ? 120 : 56;
    uint32_t claimed = 0;
    std::memcpy(&claimed, data + 1, 4);
    // Gives 1 to 16, never 0: a byte of 37 gives 1 + 5 = 6.
    const int capacity = 1 + data[5] % 16;
    data += 6;
    size -= 6;

    CIpcBuffer& writer = FuzzWriter();
    if (!writer.Lock())
        return 0;
    writer.ClearBlocks();
    const int types[] = {attitude ? 49 : 86};
    // One record more than fits whole, so the block is never empty and holds all the data: 130
    // bytes at 56 each make 3 records, 168 bytes.
    const int records = static_cast<int>(size / recordSize) + 1;
    const int sizes[] = {records * recordSize};
    const int recordSizes[] = {recordSize};
    writer.AddBlocks(1, types, sizes, recordSizes);
    auto& shared = writer.GetBuffer();
    std::memcpy(shared.GetRecordData(0, 0), data, std::min<size_t>(size, static_cast<size_t>(sizes[0])));
    // The claimed count is stored as it came and may be far above the records allocated.
    shared.SetRecordCount(0, claimed);
    // The key comes from offset 16 of the first record's own bytes, so it can match the loaded
    // data. Below 20 bytes it stays 0.
    int key = 0;
    if (size >= 20)
        std::memcpy(&key, data + 16, 4);
    writer.Unlock();

    sObsDef def{};
    def.type = attitude ? 48 : 10;
    def.scaleFactor = 1.0;
    if (attitude)
    {
        CVRURingBuffer ring(capacity, &def, 0.5, 0.2, nullptr);
        ring.SetOptions(claimed & 3);
        ring.SetHeaveDelay(0.1);
        if (ring.LoadFromIpcBlock(key, writer) && ring.GetCount() > 0)
        {
            double p = 0, r = 0, h = 0;
            int order = 0, mask = 0;
            for (int i = 0; i < ring.GetCount(); ++i)
                ring.InterpolateAttitude(ring.TimeAt(i) + 0.05, &def, &def, &def, &p, &r, &h, &order, &mask);
            // Adds a record on top of state that came from the block.
            sVRUBufEntry extra{};
            ring.AddRecord(extra);
        }
    }
    else
    {
        CNavRingBuffer ring(capacity, &def, 0.5, 0.2, nullptr);
        ring.SetOptions(claimed & 3);
        if (ring.LoadFromIpcBlock(key, writer) && ring.GetCount() > 0)
        {
            double v = 0;
            for (int i = 0; i < ring.GetCount(); ++i)
                ring.InterpolateValue(ring.TimeAt(i) - 0.05, &def, v, 1.0, 2.0, 0);
            std::vector<const sNavBufEntry*> entries;
            ring.GetEntriesInRange(ring.GetFirstTime(), ring.GetLastTime(), entries, 15);
            int first = 0, last = 0;
            // The bounds are passed last time first, the reverse of the call above.
            ring.FindRange(ring.GetLastTime(), ring.GetFirstTime(), first, last, 31);
        }
    }
    return 0;
}
