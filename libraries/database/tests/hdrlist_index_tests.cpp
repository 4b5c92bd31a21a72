// The id index of the header list against a plain walk of the list, through a
// long deterministic run of every kind of change and through reloads.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>
#include <map>
#include <random>
#include <vector>

#include "libraries/database/HdrBlob.h"
#include "libraries/database/HdrCatalogue.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrSubList.h"
#include "libraries/database/tests/db_builder.h"
#include "platform/mfc/File.h"

using namespace dbtest;

namespace
{

// Every entry of every id, by a walk over the list in order: what the index
// must give.
std::map<int, std::vector<const sHdrEntry*>> Walk(const CHdrList& list)
{
    std::map<int, std::vector<const sHdrEntry*>> byId;
    for (int i = 0; i < list.GetCount(); ++i)
        byId[list.GetAt(i)->RecId].push_back(list.GetAt(i));
    return byId;
}

void ExpectIndexMatchesWalk(const CHdrList& list, const std::vector<int>& ids, const char* step)
{
    const auto byId = Walk(list);
    for (int id : ids)
    {
        const auto it = byId.find(id);
        const std::vector<const sHdrEntry*> none;
        const auto& want = it == byId.end() ? none : it->second;
        ASSERT_EQ(list.CountRecords(id), int(want.size())) << step << " id " << id;
        const auto span = list.EntriesOf(id);
        ASSERT_EQ(span.size(), want.size()) << step << " id " << id;
        for (size_t n = 0; n < want.size(); ++n)
        {
            ASSERT_EQ(list.FindEntry(id, int(n + 1)), want[n]) << step << " id " << id << " n " << n + 1;
            ASSERT_EQ(span[n], want[n]) << step;
        }
        ASSERT_EQ(list.FindEntry(id, int(want.size() + 1)), nullptr) << step << " id " << id;
        ASSERT_EQ(list.FindEntry(id, 0), nullptr) << step;
    }
    // The pair and triple counts are the walk's counts per id, an id named
    // twice counting twice, as one pass that tests each id in turn counts it.
    auto walked = [&](int id) {
        const auto it = byId.find(id);
        return it == byId.end() ? 0 : int(it->second.size());
    };
    for (size_t i = 0; i + 1 < ids.size(); ++i)
    {
        const int a = ids[i], b = ids[i + 1];
        int ca = -1, cb = -1, cc = -1;
        ASSERT_EQ(list.CountRecordPair(a, a, ca, cb), 2 * walked(a)) << step;
        ASSERT_EQ(list.CountRecordTriple(a, b, a, ca, cb, cc), 2 * walked(a) + walked(b)) << step;
        ASSERT_EQ(ca, walked(a)) << step;
        ASSERT_EQ(cb, walked(b)) << step;
        ASSERT_EQ(cc, walked(a)) << step;
    }
}

Bytes Keyed(int recId, int32_t key, uint8_t seed)
{
    const int size = GetHdrRecordSize(recId);
    Bytes b = Filled(size_t(size > 0 ? size : 16), seed);
    const size_t at = recId == HdrId::Dredging_iH951n ? 4 : 0;
    std::memcpy(b.data() + at, &key, 4);
    return b;
}

} // namespace

TEST(HdrListIndex, StaysRightThroughChangesAndReloads)
{
    // Catalogue ids, the keyed ids, and ids outside the catalogue's range that
    // a damaged or newer file may hold.
    const std::vector<int> ids = {2,  13,    HdrId::Dredging_iH951n, HdrId::Blob_iH0400, HdrId::Blob_iH0401, 122, 600,
                                  -5, 100000};
    std::mt19937 rng(20261217);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    CHdrList list;
    TempDir dir;
    for (int step = 0; step < 1500; ++step)
    {
        const int id = ids[size_t(pick(int(ids.size())))];
        const char* what = "";
        switch (pick(10))
        {
        case 0:
        case 1:
        case 2:
            what = "add";
            list.AddRecord(id, GetHdrRecordSize(id) > 0 ? GetHdrRecordSize(id) : 16,
                           Keyed(id, pick(4), uint8_t(step)).data(), step);
            break;
        case 3: {
            what = "append entry";
            auto e = std::make_unique<sHdrEntry>();
            e->RecId = id;
            e->Size = uint32_t(GetHdrRecordSize(id) > 0 ? GetHdrRecordSize(id) : 8);
            e->pData.reset(new BYTE[e->Size]());
            list.AppendEntry(std::move(e));
            break;
        }
        case 4:
            what = "remove n-th";
            list.RemoveRecord(id, 1 + pick(list.CountRecords(id) + 1));
            break;
        case 5:
            what = "remove by key";
            list.RemoveRecordsByKey(id, pick(4));
            break;
        case 6: {
            what = "set records";
            CHdrSubList items;
            for (int k = pick(4); k > 0; --k)
                items.AddTail(Keyed(2, k, uint8_t(k)).data(), 60);
            list.SetRecords(items, 2, 60);
            break;
        }
        case 7:
            what = "blob";
            if (pick(2))
                list.WriteBlob(1 + pick(3), "t", std::vector<char>(size_t(pick(5000)), 'x'));
            else
                list.RemoveBlob(1 + pick(3));
            break;
        case 8: {
            what = "copy and swap";
            CHdrList copy(list);
            CHdrList other;
            other.Assign(copy);
            list.Swap(other);
            ExpectIndexMatchesWalk(other, ids, "the list swapped out");
            break;
        }
        default: {
            what = "write and reload";
            const std::string path = dir.Write("i.db", Bytes{1, 0, 0, 0});
            {
                CFile file(path.c_str(), CFile::modeReadWrite);
                file.Seek(4, CFile::begin);
                // Ids outside the catalogue have no fixed size, so they load back too.
                ASSERT_TRUE(list.Write(file, FALSE));
            }
            CFile file(path.c_str(), CFile::modeRead);
            CHdrList back;
            back.AddRecord(13, 72, nullptr, -1); // replaced by the load
            ASSERT_TRUE(back.Load(file, FALSE));
            ASSERT_EQ(back.GetCount(), list.GetCount());
            list.Swap(back);
            break;
        }
        }
        ExpectIndexMatchesWalk(list, ids, what);
        if (HasFatalFailure())
            return;
    }
    list.RemoveAll();
    ExpectIndexMatchesWalk(list, ids, "remove all");
}

// After a load the index gives what the inserts gave the list that was
// saved: for each id, its entries in list order (compared by position in the
// list), for ids with repeats, gaps between them, ids at the edges of the
// table and beyond it. Then ids grow and shrink after the load, the first and
// last ids of the loaded storage among them, and the two lists must still
// agree.
TEST(HdrListIndex, AfterALoadEqualsTheIndexBuiltByInserts)
{
    // 0 and 511 at the edges of the table, 512 just beyond it.
    const std::vector<int> order = {2, 2, 13, 600, 2, 0, 511, 512, -5, 13, 122, 2, 511, 0, 100000, 13, 13, 2, 600};
    const std::vector<int> ids = {0, 2, 13, 122, 139, 511, 512, 600, -5, 100000};
    CHdrList inserted;
    auto sizeOf = [](int id) { return GetHdrRecordSize(id) > 0 ? GetHdrRecordSize(id) : 16; };
    for (size_t i = 0; i < order.size(); ++i)
        inserted.AddRecord(order[i], sizeOf(order[i]), Keyed(order[i], int32_t(i % 2), uint8_t(i)).data(), -1);
    TempDir dir;
    const std::string path = dir.Write("l.db", Bytes{1, 0, 0, 0});
    {
        CFile file(path.c_str(), CFile::modeReadWrite);
        file.Seek(4, CFile::begin);
        ASSERT_TRUE(inserted.Write(file, FALSE));
    }
    CHdrList loaded;
    {
        CFile file(path.c_str(), CFile::modeRead);
        ASSERT_TRUE(loaded.Load(file, FALSE));
    }
    // Each id's entries as positions in its list.
    auto positions = [&](const CHdrList& list, int id) {
        std::vector<int> at;
        for (const sHdrEntry* e : list.EntriesOf(id))
            for (int i = 0; i < list.GetCount(); ++i)
                if (list.GetAt(i) == e)
                    at.push_back(i);
        return at;
    };
    auto expectSame = [&](const char* step) {
        for (int id : ids)
            EXPECT_EQ(positions(loaded, id), positions(inserted, id)) << step << " id " << id;
        ExpectIndexMatchesWalk(loaded, ids, step);
    };
    expectSame("after the load");
    const std::vector<std::pair<const char*, std::function<void(CHdrList&)>>> steps = {
        {"add to the first and last ids of the table",
         [](CHdrList& l) {
             l.AddRecord(0, 16, nullptr, -1);
             l.AddRecord(511, 16, nullptr, -1);
         }},
        {"add to an id in the middle, twice",
         [](CHdrList& l) {
             l.AddRecord(13, 72, nullptr, -1);
             l.AddRecord(13, 72, nullptr, -1);
         }},
        {"add an id the load did not hold", [](CHdrList& l) { l.AddRecord(139, 4, nullptr, -1); }},
        {"add beyond the table", [](CHdrList& l) { l.AddRecord(600, 16, nullptr, -1); }},
        {"remove the first and the last of an id",
         [](CHdrList& l) {
             l.RemoveRecord(2, 1);
             l.RemoveRecord(2, l.CountRecords(2));
         }},
        {"remove by key", [](CHdrList& l) { l.RemoveRecordsByKey(122, 0); }},
        {"remove every record of an id, then add one",
         [](CHdrList& l) {
             while (l.RemoveRecord(0, 1))
                 ;
             l.AddRecord(0, 16, nullptr, -1);
         }},
        {"remove outside the table", [](CHdrList& l) { l.RemoveRecord(-5, 1); }},
    };
    for (const auto& [name, apply] : steps)
    {
        apply(inserted);
        apply(loaded);
        expectSame(name);
        if (HasFatalFailure())
            return;
    }
}
