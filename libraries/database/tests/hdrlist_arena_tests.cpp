// A loaded header list keeps its entries and payloads in the list's arena,
// while a list built record by record keeps each in a heap block of its own.
// These tests apply the same changes to both kinds and require the same list
// and the same file bytes afterwards. Run under the address sanitizer, they
// also catch an entry or payload used after its arena has gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "libraries/database/DbBlockFile.h"
#include "libraries/database/HdrCatalogue.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/HdrSubList.h"
#include "libraries/database/tests/db_builder.h"
#include "libraries/database/tests/hdrlist_sample.h"
#include "platform/mfc/File.h"
#include "platform/win32/Sanitizers.h"

using namespace dbtest;

namespace
{

// Records of fixed and open catalogue sizes, including an empty payload.
// Enough of them that a load needs more than one chunk of its arena.
void FillMixedList(CHdrList& list, int records)
{
    const int ids[] = {2, 122, 139, 153, 210, 269, 122, 65};
    for (int i = 0; i < records; ++i)
    {
        const int id = ids[size_t(i) % std::size(ids)];
        int size = GetHdrRecordSize(id);
        if (size == 0)
            size = (i * 7) % 90; // 0 included
        Bytes payload = Filled(size_t(size), uint8_t(i));
        if (id == 139)
        {
            const float leap = float(i % 40);
            std::memcpy(payload.data(), &leap, 4);
        }
        list.AddRecord(id, size, payload.data(), -1);
        list.GetAt(i)->Flag = uint8_t(i % 3);
    }
}

// The image a database of the list has: block count, then the header block.
Bytes FileImageOf(CHdrList& list, TempDir& dir, const std::string& name)
{
    const std::string path = dir.Write(name, Bytes{1, 0, 0, 0});
    {
        CFile file(path.c_str(), CFile::modeReadWrite);
        file.Seek(4, CFile::begin);
        EXPECT_TRUE(list.Write(file, TRUE));
    }
    return TempDir::Read(path);
}

void LoadImage(CHdrList& list, TempDir& dir, const std::string& name, const Bytes& image)
{
    CFile file(dir.Write(name, image).c_str(), CFile::modeRead);
    ASSERT_TRUE(list.Load(file, FALSE));
}

struct Fixture
{
    TempDir dir;
    CHdrList heap;   // built record by record
    CHdrList loaded; // loaded from heap's file
    Bytes image;

    explicit Fixture(int records = 3000)
    {
        FillMixedList(heap, records);
        image = FileImageOf(heap, dir, "source.db");
        LoadImage(loaded, dir, "loaded.db", image);
    }
    void ExpectSame(const char* step)
    {
        SCOPED_TRACE(step);
        ASSERT_TRUE(SameHdrLists(heap, loaded));
        // Writing refreshes every FilePos, in both lists alike.
        EXPECT_EQ(FileImageOf(heap, dir, "a.db"), FileImageOf(loaded, dir, "b.db"));
        EXPECT_TRUE(SameHdrLists(heap, loaded));
    }
};

void ReplacePayload(CHdrList& list, int recId, int n, uint32_t size, uint8_t seed)
{
    sHdrEntry* e = list.FindEntry(recId, n);
    ASSERT_NE(e, nullptr);
    auto bigger = std::make_unique<BYTE[]>(size);
    const Bytes fill = Filled(size, seed);
    std::memcpy(bigger.get(), fill.data(), size);
    e->pData = std::move(bigger);
    e->Size = size;
}

} // namespace

TEST(HdrListArena, LoadedListMatchesItsSourceByteForByte)
{
    Fixture f;
    ASSERT_EQ(f.loaded.GetCount(), 3000);
    for (int i = 0; i < f.loaded.GetCount(); ++i)
        ASSERT_TRUE(f.loaded.GetAt(i)->pData.IsBorrowed()) << i;
    f.ExpectSame("after load");
    EXPECT_EQ(FileImageOf(f.loaded, f.dir, "again.db"), f.image);
}

// Each step is applied to both lists; after every step they must agree.
TEST(HdrListArena, ChangesToALoadedListActAsOnAHeapList)
{
    struct Step
    {
        const char* name;
        std::function<void(CHdrList&)> apply;
    };
    const std::vector<Step> steps = {
        {"edit a payload in place",
         [](CHdrList& l) { std::memset(l.FindRecord(2, 5), 0x5a, size_t(GetHdrRecordSize(2))); }},
        {"grow a payload with a block of its own", [](CHdrList& l) { ReplacePayload(l, 122, 3, 500, 9); }},
        {"shrink a payload by reset",
         [](CHdrList& l) {
             sHdrEntry* e = l.FindEntry(122, 7);
             e->pData.reset(new BYTE[3]{1, 2, 3});
             e->Size = 3;
         }},
        {"replace a payload twice",
         [](CHdrList& l) {
             ReplacePayload(l, 210, 1, 64, 1);
             ReplacePayload(l, 210, 1, 16, 2);
         }},
        {"copy a payload through the list",
         [](CHdrList& l) {
             const float leap = 19.0f;
             l.CopyPayload(139, l.FindRecord(139, 2), &leap, 4);
         }},
        {"remove the first, a middle and the last record of an id",
         [](CHdrList& l) {
             l.RemoveRecord(2, 1);
             l.RemoveRecord(2, 100);
             l.RemoveRecord(2, l.CountRecords(2));
         }},
        {"remove records by key", [](CHdrList& l) { l.RemoveRecordsByKey(153, 0); }},
        {"set records: shrink and grow",
         [](CHdrList& l) {
             CHdrSubList items;
             items.AddTail(Filled(size_t(GetHdrRecordSize(65)), 3).data(), GetHdrRecordSize(65));
             l.SetRecords(items, 65, GetHdrRecordSize(65));
             CHdrSubList more;
             for (int i = 0; i < 500; ++i)
                 more.AddTail(Filled(size_t(GetHdrRecordSize(210)), uint8_t(i)).data(), GetHdrRecordSize(210));
             l.SetRecords(more, 210, GetHdrRecordSize(210));
         }},
        {"add and append records after the load",
         [](CHdrList& l) {
             l.AddRecord(122, 40, Filled(40, 7).data(), -1);
             auto e = std::make_unique<sHdrEntry>();
             e->RecId = 122;
             e->Size = 12;
             l.AppendEntry(std::move(e));
         }},
        {"write and remove blobs",
         [](CHdrList& l) {
             l.WriteBlob(l.NextFreeBlobId(), "text/plain", std::vector<char>(5000, 'q'));
             l.RemoveBlob(l.NextFreeBlobId() - 1);
         }},
        {"copy, assign and swap",
         [](CHdrList& l) {
             CHdrList copy(l);
             CHdrList other;
             other.AddRecord(2, GetHdrRecordSize(2), nullptr, -1);
             other.Assign(copy);
             l.Swap(other); // other now holds the old contents and ends here
         }},
        {"assign from self", [](CHdrList& l) { l.Assign(l); }},
    };
    Fixture f;
    for (const Step& step : steps)
    {
        step.apply(f.heap);
        step.apply(f.loaded);
        f.ExpectSame(step.name);
    }
}

TEST(HdrListArena, ContentsOutliveTheListTheyCameFrom)
{
    Fixture f;
    // A copy owns its own memory: the loaded list may end first.
    auto source = std::make_unique<CHdrList>();
    LoadImage(*source, f.dir, "s.db", f.image);
    CHdrList copy(*source);
    CHdrList swapped;
    swapped.Swap(*source);
    source.reset();
    EXPECT_TRUE(SameHdrLists(copy, f.heap));
    EXPECT_TRUE(SameHdrLists(swapped, f.heap));
    swapped.RemoveAll();
    EXPECT_EQ(swapped.GetCount(), 0);
    swapped.AddRecord(122, 4, "abcd", -1);
    EXPECT_EQ(std::memcmp(swapped.FindRecord(122, 1), "abcd", 4), 0);
}

TEST(HdrListArena, ReloadsReplaceTheArenaOnlyWhenTheBlockIsWhole)
{
    Fixture f;
    // A second load into the loaded list releases the first arena.
    CHdrList other;
    FillMixedList(other, 700);
    const Bytes otherImage = FileImageOf(other, f.dir, "other.db");
    LoadImage(f.loaded, f.dir, "reload.db", otherImage);
    EXPECT_TRUE(SameHdrLists(f.loaded, other));

    // A damaged block leaves the loaded list, arena and all, as it was.
    Bytes cut = f.image;
    cut.resize(cut.size() - 3);
    const std::string path = f.dir.Write("cut.db", cut);
    {
        CFile file(path.c_str(), CFile::modeRead);
        EXPECT_FALSE(f.loaded.Load(file, FALSE));
    }
    EXPECT_TRUE(SameHdrLists(f.loaded, other));
    EXPECT_EQ(FileImageOf(f.loaded, f.dir, "after.db"), otherImage);
}

// An entry made from one of a loaded list (moved out into a block of its
// own) is not carved from any arena: the list it joins frees it as any other
// (the leak checker reports it otherwise), and the loaded list's own entry
// stays its arena's.
TEST(HdrListArena, AnEntryMovedOutOfALoadedListIsFreedAsAnyOther)
{
    Fixture f(50);
    sHdrEntry* inArena = f.loaded.FindEntry(2, 1);
    ASSERT_NE(inArena, nullptr);
    ASSERT_TRUE(inArena->Arena.Marked());
    auto moved = std::make_unique<sHdrEntry>(std::move(*inArena));
    EXPECT_FALSE(moved->Arena.Marked());
    EXPECT_TRUE(inArena->Arena.Marked());
    auto copied = std::make_unique<sHdrEntry>();
    *copied = std::move(*f.loaded.FindEntry(2, 2));
    EXPECT_FALSE(copied->Arena.Marked());
    CHdrList other;
    other.AppendEntry(std::move(moved));
    other.AppendEntry(std::move(copied));
    ASSERT_EQ(other.GetCount(), 2);
    other.RemoveRecord(2, 1);
    other.RemoveAll();
    // A list built record by record holds no entry of an arena.
    EXPECT_FALSE(f.heap.GetAt(0)->Arena.Marked());
}

TEST(HdrListArena, EmptyPayloadsHaveAddressesOfTheirOwn)
{
    CHdrList heap;
    for (int i = 0; i < 3; ++i)
        heap.AddRecord(122, 0, nullptr, -1);
    TempDir dir;
    CHdrList loaded;
    LoadImage(loaded, dir, "e.db", FileImageOf(heap, dir, "h.db"));
    ASSERT_EQ(loaded.CountRecords(122), 3);
    const void* a = loaded.FindRecord(122, 1);
    const void* b = loaded.FindRecord(122, 2);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(loaded.FindEntry(122, 3)->Size, 0u);
}

// A loaded block's payloads are packed down in place in the block's own
// memory: each must stay aligned for the record read through it, lie apart
// from every other, and keep its bytes, whatever the sizes before it.
TEST(HdrListArena, LoadedPayloadsAreAlignedAndApart)
{
    Fixture f(600);
    const BYTE* previousEnd = nullptr;
    for (int i = 0; i < f.loaded.GetCount(); ++i)
    {
        const sHdrEntry* e = f.loaded.GetAt(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(e->data()) % alignof(double), 0u);
        if (previousEnd)
        {
            EXPECT_GE(e->data(), previousEnd);
        }
        previousEnd = e->data() + std::max<uint32_t>(e->Size, 1);
        ASSERT_EQ(e->Size, f.heap.GetAt(i)->Size);
        EXPECT_EQ(std::memcmp(e->data(), f.heap.GetAt(i)->data(), e->Size), 0);
    }
}

// Loads in several threads at once share the memory kept between loads.
TEST(HdrListArena, LoadsInSeveralThreadsAtOnce)
{
    Fixture f(2000);
    std::vector<std::thread> threads;
    std::vector<int> same(4, 0);
    for (size_t t = 0; t < same.size(); ++t)
        threads.emplace_back([&f, &same, t] {
            int ok = 0;
            for (int round = 0; round < 20; ++round)
            {
                CHdrList list;
                CFile file(f.dir.Write("t" + std::to_string(t) + ".db", f.image).c_str(), CFile::modeRead);
                if (list.Load(file, FALSE) && SameHdrLists(list, f.heap))
                    ++ok;
                CHdrList copy(list);
                if (SameHdrLists(copy, f.heap))
                    ++ok;
            }
            same[t] = ok;
        });
    for (std::thread& t : threads)
        t.join();
    for (int ok : same)
        EXPECT_EQ(ok, 40);
}

#if RUX_ADDRESS_SANITIZER
// The arena leaves a poisoned gap behind every payload, so that a write past
// the end is reported as it would be on the heap.
TEST(HdrListArenaDeathTest, WritePastALoadedPayloadIsReported)
{
    Fixture f(10);
    sHdrEntry* e = f.loaded.FindEntry(122, 1);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->pData.IsBorrowed());
    volatile BYTE* end = e->data() + std::max<uint32_t>(e->Size, 1);
    EXPECT_DEATH(*end = 1, "AddressSanitizer");
}

// Memory of an ended list is kept for later loads, but stays unusable until
// a load hands it out again.
TEST(HdrListArenaDeathTest, PayloadOfAnEndedListIsReported)
{
    TempDir dir;
    CHdrList heap;
    FillMixedList(heap, 50);
    const Bytes image = FileImageOf(heap, dir, "h.db");
    volatile BYTE* payload = nullptr;
    {
        CHdrList loaded;
        LoadImage(loaded, dir, "l.db", image);
        payload = static_cast<BYTE*>(loaded.FindRecord(2, 1));
    }
    EXPECT_DEATH(*payload = 1, "AddressSanitizer");
}
#endif
