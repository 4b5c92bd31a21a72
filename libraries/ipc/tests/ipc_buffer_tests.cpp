// The shared-memory buffer: layout, generations, block and record operations,
// and buffers left inconsistent by a faulty peer.
#include "ipc_test_support.h"

#include "libraries/ipc/MultiIPCBuffer.h"
#include "platform/win32/IpcFolder.h"

#include <array>
#include <cstring>
#include <vector>
#include <filesystem>

using namespace IpcTest;
using Rux::MultiIPCBuffer;
using Rux::NamedMapping;

namespace
{

// Mirrors the first 8 bytes of the "_MNGT" mapping: the size of the current data mapping and its
// generation. They are copied in as raw bytes, so order and width must match the shared layout.
struct Mngt
{
    uint32_t size;
    uint32_t generation;
};

// Opens the mapping by name, past the buffer class. The buffer must exist already, since
// NamedMapping creates what it does not find.
Mngt ReadMngt(const std::string& name)
{
    NamedMapping m(name + "_MNGT", 8, 0, nullptr);
    Mngt v{};
    std::memcpy(&v, m.data(), 8);
    return v;
}

// Raw bytes of the mapped generation, without the accessors and their checks and counts. The
// pointer is void once the buffer moves to another generation, so it is fetched anew for each use.
const uint8_t* View(const MultiIPCBuffer& b)
{
    return static_cast<const uint8_t*>(b.GetView());
}

// Copies instead of casting, so the offset need not be aligned for T. There is no range check:
// offset plus the size of T must stay within GetViewSize.
template <typename T> T At(const MultiIPCBuffer& b, size_t offset)
{
    T v;
    std::memcpy(&v, View(b) + offset, sizeof v);
    return v;
}

// Looks for the object's file, because opening it as a NamedMapping would create it and so always
// find it.
bool MappingExists(const std::string& name)
{
    return std::filesystem::exists(Rux::Win32::ObjectPath("map", name));
}

// A buffer held exclusive for the test's changes.
struct Writer
{
    explicit Writer(const std::string& name) : buffer(name) { EXPECT_TRUE(buffer.LockExclusive(1000)); }
    ~Writer()
    {
        // Tests may unlock earlier to let a reader in, so the lock is released only if it is still
        // held. The buffer member is destroyed after this, when no lock is left.
        if (buffer.IsLocked())
            buffer.Unlock();
    }
    MultiIPCBuffer buffer;
};

} // namespace

TEST(ipc_buffer, NewBufferHasAnEmptyFirstGeneration)
{
    MultiIPCBuffer x("X_new");
    // An empty buffer is nothing but its header of 24 bytes, and generation 1 is named by the
    // suffix "_1".
    const Mngt m = ReadMngt("X_new");
    EXPECT_EQ(m.size, 24u);
    EXPECT_EQ(m.generation, 1u);
    EXPECT_TRUE(MappingExists("X_new_1"));
    EXPECT_EQ(x.GetViewSize(), 24u);
    EXPECT_EQ(At<uint32_t>(x, 0), 0u);
    EXPECT_EQ(At<uint32_t>(x, 4), 0u);
    EXPECT_EQ(At<int32_t>(x, 8), 0);
    // Day 0 with -1.0 seconds is the stored form of a time never set, which GetTime must report as
    // invalid.
    EXPECT_EQ(At<double>(x, 16), -1.0);
    EXPECT_FALSE(x.GetTime().IsValid());

    MultiIPCBuffer second("X_new");
    // A time-out of 0 succeeds only if the lock is free at once, so it also shows that creating a
    // buffer leaves no lock behind.
    ASSERT_TRUE(second.LockShared(0));
    EXPECT_EQ(second.GetBlockCount(), 0u);
    EXPECT_EQ(second.GetGeneration(), 1u);
    second.Unlock();
}

TEST(ipc_buffer, AddBlockLaysOutDescriptorsAndMovesData)
{
    Writer w("X_add");
    MultiIPCBuffer& x = w.buffer;
    EXPECT_EQ(x.AddBlock(1, 40, 40), 0u);
    // 24 bytes of header, 56 for one descriptor and 40 of data make 120.
    EXPECT_EQ(x.GetViewSize(), 120u);
    EXPECT_EQ(x.GetGeneration(), 2u);
    EXPECT_TRUE(MappingExists("X_add_2"));
    EXPECT_FALSE(MappingExists("X_add_1")); // nobody holds the old generation
    EXPECT_EQ(x.GetBlockSize(0), 40u);
    EXPECT_EQ(x.GetRecordSize(0), 40u);
    EXPECT_EQ(x.GetBlockInfo(0)->dataOffset, 0u);
    EXPECT_EQ(x.GetBlockTime(0).IsValid(), false);
    EXPECT_EQ(x.GetChangeCounter(), 1u);
    std::memset(x.GetBlockData(0), 0x5A, 40);

    // Record size 0 means one record as large as the block, so 8 here.
    EXPECT_EQ(x.AddBlock(96, 8, 0), 1u);
    EXPECT_EQ(x.GetRecordSize(1), 8u);
    // Data offsets count from the end of the descriptors, not from the start of the mapping. That
    // is why the first block keeps offset 0 although its bytes move.
    EXPECT_EQ(x.GetBlockInfo(1)->dataOffset, 40u);
    EXPECT_EQ(x.GetHeaderSize(), 136u);
    EXPECT_EQ(View(x)[136], 0x5A); // the first block's data moved from 80 to 136
    // 136 + 40 - 1 = 175 is the last byte of the first block. Byte 176 begins the new block, which
    // must be zeroed.
    EXPECT_EQ(View(x)[175], 0x5A);
    EXPECT_EQ(View(x)[176], 0);
    EXPECT_EQ(x.FindBlock(96), 1u);
    // A type that is not found gives the block count, 2 here, an index that the accessors reject.
    EXPECT_EQ(x.FindBlock(55), 2u);
    try
    {
        x.GetBlockType(2);
        FAIL() << "no exception";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "IPCBuffer: Invalid block index");
    }
    const uint32_t before = x.GetChangeCounter();
    x.Unlock();
    MultiIPCBuffer reader("X_add");
    ASSERT_TRUE(reader.LockShared(0));
    // Unlocking after changes raises the counter once more, which another holder sees at its next
    // lock.
    EXPECT_EQ(reader.GetChangeCounter(), before + 1);
    reader.Unlock();
}

TEST(ipc_buffer, UnlockRaisesTheChangeCounterOnlyAfterChanges)
{
    Writer w("X_cc");
    w.buffer.AddBlock(1, 16, 16);
    w.buffer.Unlock();
    // Read through a second buffer object that is gone before the writer locks again, so the base
    // is what a peer would see.
    const uint32_t base = [&] {
        MultiIPCBuffer r("X_cc");
        r.LockShared(0);
        uint32_t c = r.GetChangeCounter();
        r.Unlock();
        return c;
    }();
    ASSERT_TRUE(w.buffer.LockExclusive(0));
    EXPECT_EQ(w.buffer.GetBlockSize(0), 16u); // reading does not count
    w.buffer.Unlock();
    ASSERT_TRUE(w.buffer.LockShared(0));
    // The exclusive lock alone, with nothing but reads under it, must not look like a change to
    // the peers.
    EXPECT_EQ(w.buffer.GetChangeCounter(), base);
    w.buffer.Unlock();
    ASSERT_TRUE(w.buffer.LockExclusive(0));
    const uint32_t writes = w.buffer.GetBlockWriteCount(0);
    w.buffer.SetRecordCount(0, 1);
    // The write count belongs to one block and rises with the write itself, whereas the change
    // counter of the whole buffer rises at the unlock.
    EXPECT_EQ(w.buffer.GetBlockWriteCount(0), writes + 1);
    w.buffer.Unlock();
    EXPECT_FALSE(w.buffer.Unlock()); // nothing held
    ASSERT_TRUE(w.buffer.LockShared(0));
    // The exclusive period with a change has raised the counter by exactly one.
    EXPECT_EQ(w.buffer.GetChangeCounter(), base + 1);
    // A record reached for writing counts as a write of its block only
    // under the exclusive lock.
    w.buffer.GetRecordData(0, 0);
    EXPECT_EQ(w.buffer.GetBlockWriteCount(0), writes + 1);
    w.buffer.Unlock();
    ASSERT_TRUE(w.buffer.LockExclusive(0));
    // The non-const GetRecordData counts as a write when it is called, before any byte is stored
    // through the pointer.
    static_cast<uint8_t*>(w.buffer.GetRecordData(0, 0))[0] = 7;
    EXPECT_EQ(w.buffer.GetBlockWriteCount(0), writes + 2);
    w.buffer.Unlock();
    ASSERT_TRUE(w.buffer.LockShared(0));
    EXPECT_EQ(w.buffer.GetChangeCounter(), base + 2);
    w.buffer.Unlock();
}

TEST(ipc_buffer, RingBlockWrapsAndGrowsItsRecords)
{
    Writer w("X_ring");
    MultiIPCBuffer& x = w.buffer;
    x.AddBlock(3, 100, 100);
    // 560 / 56 gives 10 slots. Another block follows, so growing the ring later has to move that
    // block's data too.
    const uint32_t ring = x.AddRingBlock(9, 560, 56);
    x.AddBlock(4, 32, 32);
    std::memset(x.GetBlockData(2), 0x33, 32);
    EXPECT_TRUE(x.IsRingBlock(ring));
    EXPECT_EQ(x.GetCapacity(ring), 10u);
    EXPECT_EQ(x.GetLatestRecordIndex(ring), 10u); // empty: the capacity
    uint8_t rec[56];
    // Records 0 to 9 fill the slots, then 10 and 11 overwrite slots 0 and 1. The next free
    // position is 2 and the latest record sits in slot 1.
    for (int i = 0; i < 12; ++i)
    {
        std::memset(rec, i, sizeof rec);
        x.AddRingRecord(ring, rec, sizeof rec);
    }
    EXPECT_EQ(x.GetBlockInfo(ring)->nextRingIndex, 2u);
    EXPECT_EQ(x.GetRecordCount(ring), 10u);
    EXPECT_EQ(x.GetLatestRecordIndex(ring), 1u);
    // The cast picks the const overload, which reads the record without counting a write.
    EXPECT_EQ(static_cast<const uint8_t*>(static_cast<const MultiIPCBuffer&>(x).GetRecordData(ring, 1))[0], 11);

    uint8_t big[100];
    std::memset(big, 0xEE, sizeof big);
    // The two parts are stored as one record of 100 bytes. That exceeds the 56 of a slot, so all
    // slots grow first; they get 110 bytes each, and the capacity of 10 makes 1100.
    x.AddRingRecord(ring, big, 60, big + 60, 40);
    EXPECT_EQ(x.GetRecordSize(ring), 110u);
    EXPECT_EQ(x.GetCapacity(ring), 10u);
    EXPECT_EQ(x.GetBlockSize(ring), 1100u);
    // Every record moves to its new slot: number 3 from byte 168 to byte 330. Its 56 old bytes are
    // kept and the added ones are zero.
    const auto* slot3 = static_cast<const uint8_t*>(static_cast<const MultiIPCBuffer&>(x).GetRecordData(ring, 3));
    EXPECT_EQ(slot3[0], 3);
    EXPECT_EQ(slot3[55], 3);
    EXPECT_EQ(slot3[56], 0);
    // The new record went where the ring stood before it grew. Byte 99 is the last one of the
    // second part.
    const auto* slot2 = static_cast<const uint8_t*>(static_cast<const MultiIPCBuffer&>(x).GetRecordData(ring, 2));
    EXPECT_EQ(slot2[99], 0xEE);
    EXPECT_EQ(x.GetLatestRecordIndex(ring), 2u);
    EXPECT_EQ(static_cast<const uint8_t*>(static_cast<const MultiIPCBuffer&>(x).GetBlockData(2))[31], 0x33);

    x.AddRingRecord(ring, nullptr, 10); // nothing happens
    x.AddRingRecord(ring, big, 0);
    // Neither a null pointer nor a length of 0 moves the ring on.
    EXPECT_EQ(x.GetLatestRecordIndex(ring), 2u);
}

TEST(ipc_buffer, ResizeBlockKeepsOrScalesRecordsAndMovesLaterBlocks)
{
    Writer w("X_resize");
    MultiIPCBuffer& x = w.buffer;
    x.AddBlock(1, 1024, 1024);
    // 64 / 16 gives four records, the capacity that the scaling resize below has to keep.
    x.AddBlock(2, 64, 16);
    std::memset(x.GetBlockData(1), 0x77, 64);
    x.SetRecordCount(0, 1);
    std::memset(x.GetBlockData(0), 0x11, 1024);
    const uint32_t generation = x.GetGeneration();
    const uint32_t writes = x.GetBlockWriteCount(0);

    x.ResizeBlock(0, 1024, false); // same size: nothing changes
    EXPECT_EQ(x.GetGeneration(), generation);
    EXPECT_EQ(x.GetBlockWriteCount(0), writes);

    // With true the record size stays and the number of slots grows; with false the capacity stays
    // and the records change size.
    x.ResizeBlock(0, 4096, true);
    EXPECT_EQ(x.GetRecordSize(0), 1024u);
    EXPECT_EQ(x.GetBlockInfo(1)->dataOffset, 4096u);
    const auto& cx = static_cast<const MultiIPCBuffer&>(x);
    EXPECT_EQ(static_cast<const uint8_t*>(cx.GetBlockData(1))[63], 0x77);
    EXPECT_EQ(static_cast<const uint8_t*>(cx.GetBlockData(0))[1023], 0x11);
    // The first kilobyte is carried over and the space gained after it is zeroed.
    EXPECT_EQ(static_cast<const uint8_t*>(cx.GetBlockData(0))[1024], 0);

    x.SetRecordCount(1, 4);
    x.ResizeBlock(1, 32, false); // capacity stays 4, records shrink to 8 bytes
    EXPECT_EQ(x.GetRecordSize(1), 8u);
    EXPECT_EQ(x.GetCapacity(1), 4u);
    // Records shrink one by one, not by cutting the block: the first 8 bytes of record 3 move from
    // byte 48 to byte 24, and byte 7 is the last one kept.
    EXPECT_EQ(static_cast<const uint8_t*>(cx.GetRecordData(1, 3))[7], 0x77);

    x.ResizeBlock(0, 512, true);         // keeps a record size that still fits ...
    EXPECT_EQ(x.GetRecordSize(0), 512u); // ... or takes the new size
    EXPECT_EQ(x.GetBlockInfo(1)->dataOffset, 512u);
}

TEST(ipc_buffer, RemoveBlockClosesTheGap)
{
    Writer w("X_remove");
    MultiIPCBuffer& x = w.buffer;
    for (uint32_t i = 0; i < 3; ++i)
    {
        // Sizes 8, 16 and 24 put the data at offsets 0, 8 and 24, and a fill value of its own
        // makes each block recognizable after a move.
        x.AddBlock(10 + i, 8 * (i + 1), 0);
        std::memset(x.GetBlockData(i), 0x40 + i, 8 * (i + 1));
    }
    x.RemoveBlock(1);
    ASSERT_EQ(x.GetBlockCount(), 2u);
    EXPECT_EQ(x.GetBlockType(1), 12u);
    // The third block moves down by the 16 bytes of the removed one, from 24 to 8, and takes over
    // index 1.
    EXPECT_EQ(x.GetBlockInfo(1)->dataOffset, 8u);
    EXPECT_EQ(x.GetViewSize(), 24u + 2 * 56 + 8 + 24);
    const auto& cx = static_cast<const MultiIPCBuffer&>(x);
    EXPECT_EQ(static_cast<const uint8_t*>(cx.GetBlockData(0))[7], 0x40);
    EXPECT_EQ(static_cast<const uint8_t*>(cx.GetBlockData(1))[0], 0x42);
    EXPECT_EQ(static_cast<const uint8_t*>(cx.GetBlockData(1))[23], 0x42);
    // Index 2 was valid before the removal; now it equals the block count.
    EXPECT_THROW(x.RemoveBlock(2), std::out_of_range);
}

TEST(ipc_buffer, BlockTimesRaiseTheBufferTime)
{
    Writer w("X_time");
    MultiIPCBuffer& x = w.buffer;
    x.AddBlock(1, 8, 8);
    x.AddBlock(2, 8, 8);
    x.SetBlockTime(0, CRUXTime(sMjdTime{60000, 3600.0}));
    // The day decides before the seconds: 80000 s on day 59999 is still earlier than 3600 s on day
    // 60000.
    x.SetBlockTime(1, CRUXTime(sMjdTime{59999, 80000.0})); // earlier: header stays
    EXPECT_EQ(x.GetTime().GetMjdTime().day, 60000);
    EXPECT_EQ(x.GetTime().GetMjdTime().seconds, 3600.0);
    EXPECT_EQ(x.GetBlockTime(1).GetMjdTime().day, 59999);
    x.SetBlockTime(1, CRUXTime()); // the invalid time is written as 0 / 0.0
    EXPECT_EQ(x.GetBlockInfo(1)->mjd, 0);
    EXPECT_EQ(x.GetBlockInfo(1)->seconds, 0.0);
    // The buffer's time only rises. Neither an earlier nor an invalid block time takes it back.
    EXPECT_EQ(x.GetTime().GetMjdTime().day, 60000);
}

TEST(ipc_buffer, SizesAreCheckedBeforeAnythingChanges)
{
    Writer w("X_limits");
    MultiIPCBuffer& x = w.buffer;
    x.AddBlock(1, 64, 16);
    const uint32_t generation = x.GetGeneration();
    // The sum is 4294967480, which exceeds 32 bits. Calculated in 32 bits it would wrap to 184 and
    // pass for a tiny buffer.
    EXPECT_THROW(x.AddBlock(2, 0xFFFFFFF0u, 0), Rux::IpcBuffer::ResizeError);
    EXPECT_THROW(x.ResizeBlock(0, 0xFFFFFFF0u, true), Rux::IpcBuffer::ResizeError);
    EXPECT_THROW(x.AddRingBlock(3, 0xFFFFFFF0u, 8), Rux::IpcBuffer::AddError);
    // All three refusals come before the move to a new mapping, so generation and blocks are as
    // they were.
    EXPECT_EQ(x.GetGeneration(), generation);
    EXPECT_EQ(x.GetBlockCount(), 1u);
    // The capacity is the block size divided by the record size, so a record size of 0 cannot be
    // accepted.
    EXPECT_THROW(x.SetRecordSize(0, 0), std::invalid_argument);
    EXPECT_THROW(x.GetRecordData(0, 4), std::out_of_range); // capacity 4
    EXPECT_NO_THROW(x.GetRecordData(0, 3));
    try
    {
        x.AddBlock(2, 0xFFFFFFF0u, 0);
    }
    catch (const Rux::IpcBuffer::ResizeError& e)
    {
        // Header, first descriptor, its 64 bytes of data, second descriptor and the new data. The
        // ull suffix makes the sum 64 bits wide, as the message needs.
        const uint64_t asked = 24 + 56 + 64 + 56 + 0xFFFFFFF0ull;
        EXPECT_EQ(std::string(e.what()), "Failed to create shared memory with size " + std::to_string(asked) +
                                             ": the size does not fit 32 bits");
    }
    const uint32_t empty = x.AddBlock(5, 0, 0); // an empty block has no record slots
    EXPECT_EQ(x.GetCapacity(empty), 0u);
    // Without slots even index 0 is out of range, and a ring record has no place to go.
    EXPECT_THROW(x.GetRecordData(empty, 0), std::out_of_range);
    uint8_t b = 1;
    EXPECT_THROW(x.AddRingRecord(empty, &b, 1), std::out_of_range);
}

// Bytes written by a faulty peer: every access raises an error, none crashes.
TEST(ipc_buffer, InconsistentLayoutGivesErrorsNotCrashes)
{
    struct Case
    {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    // The offsets address the block count at the start of the header, and the data offset and
    // block size inside the first descriptor, which begins at byte 24.
    const Case cases[] = {
        {"block count beyond the mapping", 0, 1000},
        {"data offset beyond the mapping", 24 + 48, 100000},
        {"block size beyond the mapping", 24 + 4, 0x7FFFFFFF},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string name = "X_bad" + std::to_string(n++);
        Writer w(name);
        w.buffer.AddBlock(1, 32, 8);
        // Unlocked so that the reader below can get in; the bad value is then written without any
        // lock, as a faulty peer would do it.
        w.buffer.Unlock();
        {
            // Opens the live generation by its name with its exact size of 112 bytes: header, one
            // descriptor and 32 bytes of data.
            NamedMapping raw(name + "_" + std::to_string(w.buffer.GetGeneration()), 24 + 56 + 32, 0, nullptr);
            std::memcpy(static_cast<uint8_t*>(raw.data()) + c.offset, &c.value, 4);
        }
        // A fresh object has to map the damaged generation and cannot rely on values read earlier.
        MultiIPCBuffer reader(name);
        ASSERT_TRUE(reader.LockShared(0));
        const auto& cr = static_cast<const MultiIPCBuffer&>(reader);
        EXPECT_ANY_THROW({
            cr.GetBlockData(0);
            cr.GetRecordData(0, 0);
        });
        reader.Unlock();
    }
}

TEST(ipc_buffer, ReaderKeepsItsGenerationUntilItsNextLock)
{
    MultiIPCBuffer reader("X_gen");
    {
        Writer w("X_gen");
        w.buffer.AddBlock(1, 8, 8);
    }
    ASSERT_TRUE(reader.LockShared(0));
    EXPECT_EQ(reader.GetBlockCount(), 1u);
    reader.Unlock();
    // Names the generation mapped now, so that its object can be looked for after the growth.
    const uint32_t seen = reader.GetGeneration();

    // Another process grows the buffer while this one keeps the old view.
    Signal grown("gen_grow");
    // The helper adds one block of type 7 with a single record and exits. The event it waits for
    // here must exist under the same tag.
    Child grower({"grow", "X_gen", "gen_grow"});
    ASSERT_TRUE(grown.Wait());
    EXPECT_EQ(grower.Wait(), 0);
    // Can be read without the lock, because the old mapping is left untouched by the growth, which
    // writes a new one.
    EXPECT_EQ(reader.GetBlockCount(), 1u); // still the old generation
    EXPECT_TRUE(MappingExists("X_gen_" + std::to_string(seen)));

    // Taking the lock is the point where the reader switches to the newest generation.
    ASSERT_TRUE(reader.LockShared(0));
    ASSERT_EQ(reader.GetBlockCount(), 2u);
    EXPECT_EQ(reader.GetBlockType(1), 7u);
    EXPECT_EQ(reader.GetRecordCount(1), 1u);
    const auto& cr = static_cast<const MultiIPCBuffer&>(reader);
    // The helper fills the record with 0xA0 plus the position, so its last byte is 0xA0 + 15 =
    // 0xAF.
    EXPECT_EQ(static_cast<const uint8_t*>(cr.GetRecordData(1, 0))[15], 0xAF);
    reader.Unlock();
    // Once everybody moved on, the old generation is gone.
    EXPECT_FALSE(MappingExists("X_gen_" + std::to_string(seen)));
    EXPECT_TRUE(MappingExists("X_gen_" + std::to_string(reader.GetGeneration())));
}

TEST(ipc_buffer, ResizableBufferMovesAndKeepsLeadingBytes)
{
    // The layer without blocks starts at generation 0 with no data at all, whereas MultiIPCBuffer
    // is at generation 1 with a header as soon as it exists.
    Rux::ResizableIPCBuffer r("X_plain");
    ASSERT_TRUE(r.LockExclusive(0));
    EXPECT_EQ(r.GetSize(), 0u);
    EXPECT_EQ(r.GetDataName(), "X_plain_0");
    r.Resize(16);
    EXPECT_EQ(r.GetGeneration(), 1u);
    // The next name is always one generation ahead: after the first resize the data is in "_1" and
    // a further one would go to "_2".
    EXPECT_EQ(r.GetNextDataName(), "X_plain_2");
    r.Unlock();
    Rux::ResizableIPCBuffer other("X_plain");
    ASSERT_TRUE(other.LockShared(0)); // remaps to generation 1
    EXPECT_EQ(other.GetSize(), 16u);
    // False means there was nothing to do, as the lock above has already brought the view up to
    // date.
    EXPECT_FALSE(other.Remap());
    other.Unlock();
    EXPECT_FALSE(other.Unlock());
}

TEST(ipc_buffer, LastHolderTakesTheObjectsAlong)
{
    {
        MultiIPCBuffer a("X_life");
        {
            Writer w("X_life");
            w.buffer.AddBlock(1, 8, 8);
        }
        // The writer is gone, its generation stays for the reader.
        EXPECT_TRUE(MappingExists("X_life_2"));
        EXPECT_TRUE(MappingExists("X_life_MNGT"));
        ASSERT_TRUE(a.LockShared(0));
        // The reader can still reach the block after its writer has gone, since its own hold keeps
        // the objects alive.
        EXPECT_EQ(a.GetBlockCount(), 1u);
        a.Unlock();
    }
    // The reader was the last holder, so both the management object and the data go with it.
    EXPECT_FALSE(MappingExists("X_life_MNGT"));
    EXPECT_FALSE(MappingExists("X_life_1"));
    EXPECT_FALSE(MappingExists("X_life_2"));
    MultiIPCBuffer fresh("X_life");
    // Starting at 1 again shows that the new buffer took over nothing from the old one.
    EXPECT_EQ(fresh.GetGeneration(), 1u);
}

// A reader that never took the lock after its writer grew the buffer and
// ended is the last holder all the same: nothing of the buffer outlives it.
TEST(ipc_buffer, LastHolderBehindTheWriterTakesTheObjectsAlong)
{
    for (const bool mappedBefore : {false, true})
    {
        SCOPED_TRACE(mappedBefore ? "reader mapped an older generation" : "reader mapped none");
        {
            MultiIPCBuffer reader("X_behind");
            if (mappedBefore)
            {
                {
                    Writer w("X_behind");
                    w.buffer.AddBlock(1, 8, 8);
                }
                // One lock maps the current generation, which the second writer then leaves
                // behind.
                ASSERT_TRUE(reader.LockShared(0));
                reader.Unlock();
            }
            {
                Writer w("X_behind");
                w.buffer.AddBlock(2, 64, 8);
            }
            EXPECT_TRUE(MappingExists("X_behind_" + std::to_string(reader.GetGeneration())));
        }
        // A new buffer has generation 1 and each added block makes one more, so at most 3 is
        // reached. Checking 0 to 4 covers one number on either side.
        for (int g = 0; g <= 4; ++g)
            EXPECT_FALSE(MappingExists("X_behind_" + std::to_string(g))) << g;
        EXPECT_FALSE(MappingExists("X_behind_MNGT"));
    }
}

TEST(ipc_buffer, NamedMappingCreatesOnceAndSkipsEmptySizes)
{
    // Size 0 makes an object with no memory and no file, which is how a buffer without data is
    // represented.
    NamedMapping none("M_zero", 0, 0, nullptr);
    EXPECT_EQ(none.data(), nullptr);
    EXPECT_FALSE(MappingExists("M_zero"));

    const uint32_t init[2] = {7, 9};
    // The initial bytes are copied only by the call that creates the mapping.
    NamedMapping first("M_init", 8, 0, init);
    EXPECT_FALSE(first.existed());
    NamedMapping second("M_init", 8, 0, nullptr); // opened: keeps the contents
    EXPECT_TRUE(second.existed());
    EXPECT_EQ(static_cast<const uint32_t*>(second.data())[1], 9u);
    try
    {
        // Accepting the 8 existing bytes as 64 would let the caller run past the end, so the
        // larger request must fail.
        NamedMapping larger("M_init", 64, 0, nullptr);
        FAIL() << "an existing mapping smaller than asked was accepted";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Could not create shared memory: M_init");
    }
}

TEST(ipc_buffer, SweepKeepsTheCurrentGenerationOfALiveBuffer)
{
    MultiIPCBuffer reader("X_sweep");
    // Locking once makes the reader map the first generation, so the growth below leaves it on an
    // old one.
    ASSERT_TRUE(reader.LockShared(0));
    reader.Unlock();
    Signal grown("sweep_grow");
    Child grower({"grow", "X_sweep", "sweep_grow"});
    ASSERT_TRUE(grown.Wait());
    EXPECT_EQ(grower.Wait(), 0);
    // Nobody maps generation 2 now, but the reader still holds the buffer.
    Rux::Win32::SweepStaleObjects(Rux::Win32::IpcFolder());
    // The lock has to find generation 2 by name; had the sweep removed it, the reader could not
    // get at the data.
    ASSERT_TRUE(reader.LockShared(0));
    EXPECT_EQ(reader.GetBlockCount(), 1u);
    EXPECT_EQ(reader.GetBlockType(0), 7u);
    reader.Unlock();
}

// Adding or removing several blocks in one move leaves the same bytes as the
// single operations, one generation on instead of one per block; a peer's
// layout with data out of descriptor order is handled block by block.
TEST(ipc_buffer, SeveralBlocksInOneMoveEqualSingleSteps)
{
    struct Case
    {
        const char* what;
        std::vector<std::array<int, 3>> first; // type, size, record size
        std::vector<std::array<int, 3>> more;
        uint32_t removeFrom;
        bool peerLayout; // a peer put block 2's data before block 1's
    };
    // The cases cover an empty start, data that must move, a cut in the middle, an index past the
    // end, and descriptors whose data is not in order.
    const std::vector<Case> cases = {
        {"add to empty, remove all", {}, {{1, 40, 8}, {2, 0, 0}, {3, 24, 0}}, 0, false},
        {"add after data, remove the tail", {{7, 16, 16}, {8, 8, 4}}, {{9, 32, 8}, {10, 8, 8}}, 2, false},
        {"remove from the middle", {{1, 8, 8}, {2, 16, 8}, {3, 24, 8}, {4, 32, 8}}, {}, 1, false},
        {"remove past the end changes nothing", {{1, 8, 8}}, {}, 5, false},
        {"peer layout out of order", {{1, 8, 8}, {2, 8, 8}, {3, 16, 8}}, {}, 1, true},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string one = "X_multi" + std::to_string(n) + "a";
        const std::string steps = "X_multi" + std::to_string(n++) + "b";
        // Two buffers get the same start. The first is changed with the joint calls, the second
        // block by block, and both must end up with identical bytes.
        Writer a(one), b(steps);
        for (MultiIPCBuffer* x : {&a.buffer, &b.buffer})
        {
            for (const auto& blk : c.first)
                x->AddBlock(uint32_t(blk[0]), uint32_t(blk[1]), uint32_t(blk[2]));
            // Each block gets its own fill value, so data that lands in the wrong place shows up
            // in the comparison.
            for (uint32_t i = 0; i < x->GetBlockCount(); ++i)
                std::memset(x->GetBlockData(i), 0x30 + int(i), x->GetBlockSize(i));
            if (c.peerLayout)
            {
                // Written straight into the descriptors, as no call makes such a layout. info
                // points at block 1, so info[1] is block 2. The offsets 0, 8 and 16 become 0, 24
                // and 8, still without overlap in the 32 bytes.
                auto* info = const_cast<Rux::sIpcBlockInfo*>(x->GetBlockInfo(1));
                info[0].dataOffset = 24; // block 1: 8 bytes at the end
                info[1].dataOffset = 8;  // block 2: 16 bytes after block 0
            }
        }
        std::vector<int> types, sizes, records;
        for (const auto& blk : c.more)
        {
            types.push_back(blk[0]);
            sizes.push_back(blk[1]);
            records.push_back(blk[2]);
        }
        const uint32_t generation = a.buffer.GetGeneration();
        a.buffer.AddBlocks(uint32_t(c.more.size()), types.data(), sizes.data(), records.data());
        // However many blocks are added, the data moves once; with none to add it does not move at
        // all.
        EXPECT_EQ(a.buffer.GetGeneration(), generation + (c.more.empty() ? 0 : 1));
        for (size_t k = 0; k < c.more.size(); ++k)
            b.buffer.AddBlock(uint32_t(types[k]), uint32_t(sizes[k]), uint32_t(records[k]));
        // The sizes must agree before the bytes are compared, or memcmp would read past the
        // shorter view. The comparison includes the header and the descriptors with their
        // counters.
        ASSERT_EQ(b.buffer.GetViewSize(), a.buffer.GetViewSize());
        EXPECT_EQ(0, std::memcmp(View(a.buffer), View(b.buffer), a.buffer.GetViewSize())) << "after adding";

        a.buffer.RemoveBlocksFrom(c.removeFrom);
        // The same index is removed each time, because the later blocks move down into it. If the
        // index is past the end, the loop does not run.
        while (b.buffer.GetBlockCount() > c.removeFrom)
            b.buffer.RemoveBlock(c.removeFrom);
        ASSERT_EQ(b.buffer.GetViewSize(), a.buffer.GetViewSize());
        EXPECT_EQ(0, std::memcmp(View(a.buffer), View(b.buffer), a.buffer.GetViewSize())) << "after removing";
    }
}

// Blocks past 32 bits: the ones before are added, then the error, as with
// single additions.
TEST(ipc_buffer, SeveralBlocksStopAtTheFirstThatDoesNotFit)
{
    Writer w("X_multi_big");
    const int types[] = {1, 2, 3};
    const int sizes[] = {8, -1, 8}; // 0xFFFFFFFF bytes cannot fit
    const int records[] = {8, 8, 8};
    EXPECT_THROW(w.buffer.AddBlocks(3, types, sizes, records), Rux::IpcBuffer::ResizeError);
    // The third block would have fitted, but it is not added either: the call ends at the first
    // one that fails.
    EXPECT_EQ(w.buffer.GetBlockCount(), 1u);
    EXPECT_EQ(w.buffer.GetBlockType(0), 1u);
    // The block added before the error still counts as a change, just as a single AddBlock would.
    EXPECT_EQ(w.buffer.GetChangeCounter(), 1u);
}
