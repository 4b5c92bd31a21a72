// The id index of the header list against a plain walk of the list, through a
// long deterministic run of every kind of change and through reloads.
#include <gtest/gtest.h>

#include <cstring>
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
