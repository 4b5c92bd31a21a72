/*
 * Checks the history list against database files built byte by byte: loading the current block 35
 * and the old block 8, changing entries in memory, and saving them. Load and both save calls
 * return the number of the block they used, and Load returns 0 when the file holds no history.
 * Tests that save let the CFile go out of scope before they read the bytes back, so the file is
 * closed by then.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "libraries/database/DbBlockFile.h"
#include "libraries/database/HisList.h"
#include "libraries/database/tests/db_builder.h"
#include "platform/mfc/File.h"

using namespace dbtest;

namespace
{

sHisEntry Entry(int action, WORD year, const char* comment)
{
    sHisEntry e;
    // Raw copies the entry byte for byte into a block, so the bytes behind the comment's
    // terminator need a fixed value too.
    std::memset(&e, 0, sizeof e);
    e.version = 1;
    e.action = action;
    e.start = SYSTEMTIME{year, 1, 0, 2, 3, 4, 5, 6};
    std::strcpy(e.comment, comment);
    return e;
}

Bytes Raw(const void* p, size_t n)
{
    const auto* b = static_cast<const uint8_t*>(p);
    return Bytes(b, b + n);
}

} // namespace

TEST(HisList, LoadKeepsLaterDuplicateAndCountsBoth)
{
    Bytes data;
    // Two records share action 5 and the third has 25, beyond the 20 slots. The used count of 2
    // thus includes both records for action 5, though only "second" can be fetched, and leaves out
    // 25.
    for (const sHisEntry& e : {Entry(5, 2001, "first"), Entry(5, 2002, "second"), Entry(25, 2003, "bad")})
    {
        const Bytes b = Raw(&e, sizeof e);
        data.insert(data.end(), b.begin(), b.end());
    }
    TempDir dir;
    CFile file(dir.Write("h.db", DbBuilder().Add(35, data).Image()).c_str(), CFile::modeRead);
    CHisList list;
    EXPECT_EQ(list.Load(file), 35);
    EXPECT_EQ(list.GetUsedCount(), 2);
    EXPECT_STREQ(list.GetEntry(5)->comment, "second");
}

TEST(HisList, LoadsOldBlockEight)
{
    // The action lies at 0, the time at 4, and letters fill 24 to 103. Of these 80 letters 76 come
    // back, so loading has to cut and terminate the text itself.
    Bytes old(104, 0);
    const int32_t action = 3;
    const SYSTEMTIME st{1999, 12, 5, 31, 23, 59, 58, 0};
    std::memcpy(old.data(), &action, 4);
    std::memcpy(old.data() + 4, &st, 16);
    std::memset(old.data() + 24, 'c', 80); // no terminator within the text's room
    TempDir dir;
    CFile file(dir.Write("h.db", DbBuilder().Add(8, old).Image()).c_str(), CFile::modeRead);
    CHisList list;
    EXPECT_EQ(list.Load(file), 8);
    const sHisEntry* e = list.GetEntry(3);
    EXPECT_EQ(e->version, 0);
    // The old record carries a single time, which becomes both start and end.
    EXPECT_EQ(std::memcmp(&e->start, &e->end, 16), 0);
    EXPECT_EQ(std::strlen(e->comment), 76u);
}

TEST(HisList, NoHistoryBlockLoadsEmpty)
{
    TempDir dir;
    CFile file(dir.Write("h.db", DbBuilder().Add(33, Filled(4, 1)).Image()).c_str(), CFile::modeRead);
    CHisList list;
    EXPECT_EQ(list.Load(file), 0);
    EXPECT_EQ(list.GetUsedCount(), 0);
}

TEST(HisList, SettersAndSaveRoundTrip)
{
    CHisList list;
    // A null time is accepted, and a new entry gets the same start and end.
    sHisEntry* e = list.SetEntryTime(2, nullptr, FALSE);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->version, 1);
    EXPECT_EQ(e->action, 2);
    EXPECT_EQ(std::memcmp(&e->start, &e->end, 16), 0);
    EXPECT_EQ(list.GetUsedCount(), 1);

    const SYSTEMTIME t{2024, 5, 0, 6, 7, 8, 9, 10};
    list.SetEntryTime(2, &t, TRUE);
    EXPECT_EQ(list.GetUsedCount(), 1);
    EXPECT_EQ(std::memcmp(&list.GetEntry(2)->end, &t, 16), 0);
    // Slots end at 19: for 20 the setter returns null, while GetEntry throws.
    EXPECT_EQ(list.SetEntryTime(20, &t, TRUE), nullptr);

    const std::string longUser(400, 'u');
    list.SetEntryTexts(4, longUser.c_str(), "run");
    EXPECT_EQ(std::strlen(list.GetEntry(4)->user), 259u);
    EXPECT_EQ(list.GetUsedCount(), 2);
    list.ClearEntry(4);
    EXPECT_EQ(list.GetUsedCount(), 1);
    EXPECT_THROW(list.GetEntry(20), CInvalidArgException);

    TempDir dir;
    const std::string path = dir.Write("s.db", Bytes{1, 0, 0, 0});
    {
        CFile file(path.c_str(), CFile::modeReadWrite);
        file.Seek(4, CFile::begin);
        EXPECT_EQ(list.Save(file), 35);
    }
    // All 20 slots are written, used or not: 4 bytes of count, 8 of block header and 11280 of
    // entries make 11292.
    EXPECT_EQ(TempDir::Read(path).size(), 4u + 8 + 20 * 564);
    CFile file(path.c_str(), CFile::modeRead);
    CHisList back;
    EXPECT_EQ(back.Load(file), 35);
    EXPECT_EQ(back.GetUsedCount(), 1);
    EXPECT_EQ(std::memcmp(back.GetEntry(2), list.GetEntry(2), sizeof(sHisEntry)), 0);
}

TEST(HisList, SaveInPlaceOverwritesOnlyABlockOfTheExactSize)
{
    CHisList list;
    const SYSTEMTIME t{2022, 2, 0, 3, 4, 5, 6, 7};
    list.SetEntryTime(6, &t, FALSE);

    struct Case
    {
        const char* name;
        DbBuilder db;
        bool inPlace;
    };
    DbBuilder exact;
    exact.Add(33, Filled(4, 1)).Add(35, Bytes(20 * 564, 0)).Add(34, Filled(3, 2));
    DbBuilder shortBlock;
    shortBlock.Add(33, Filled(4, 1)).Add(35, Bytes(564, 0)).Add(34, Filled(3, 2));
    DbBuilder old;
    old.Add(8, Bytes(104, 0)).Add(33, Filled(4, 1));
    // Only a block 35 of exactly 20 * 564 bytes is reused. Otherwise a block is added, and Load
    // must prefer it to the zeroed short block or the old block 8 to find entry 6.
    const Case cases[] = {{"exact size", exact, true}, {"short block", shortBlock, false}, {"old block", old, false}};
    TempDir dir;
    for (const Case& c : cases)
    {
        const Bytes before = c.db.Image();
        const std::string path = dir.Write("h.db", before);
        {
            CFile file(path.c_str(), CFile::modeReadWrite);
            EXPECT_EQ(list.SaveInPlace(file), 35) << c.name;
        }
        const Bytes after = TempDir::Read(path);
        CFile file(path.c_str(), CFile::modeRead);
        EXPECT_TRUE(DbIsComplete(file)) << c.name;
        EXPECT_EQ(after.size() == before.size(), c.inPlace) << c.name;
        EXPECT_EQ(DbGetBlockCount(file), int(c.db.blocks.size()) + (c.inPlace ? 0 : 1)) << c.name;
        CHisList back;
        EXPECT_EQ(back.Load(file), 35) << c.name;
        EXPECT_EQ(back.GetEntry(6)->action, 6) << c.name;
        if (!c.inPlace)
        {
            // The block behind the short history is untouched.
            EXPECT_TRUE(DbFindBlock(file, 33)) << c.name;
        }
    }
}
