/*
 * Exercises the functions that walk, edit and describe the block table of a survey database in
 * place. A file is a four-byte count followed by blocks, each with an eight-byte header (type,
 * then length) and its data, so the expected offsets can be added up by hand. Tests compose an
 * image with DbBuilder, write it to a temporary folder, run the functions on the open file, and
 * then check the file position, the result or the bytes read back. A retired block has type 0 but
 * keeps its place and length.
 */
#include <gtest/gtest.h>

#include "libraries/database/DbBlockFile.h"
#include "libraries/database/tests/db_builder.h"
#include "platform/mfc/File.h"

using namespace dbtest;

namespace
{

struct OpenDb
{
    OpenDb(const TempDir& dir, const Bytes& image, const char* name = "t.db")
        : path(dir.Write(name, image)), file(path.c_str(), CFile::modeReadWrite)
    {}
    // Must stay declared before file: members are initialised in this order, and file opens the
    // path that was just written.
    std::string path;
    CFile file;
};

// With the count at 0, the headers stand at 4, 32 (4 + 8 + 20) and 43 (32 + 8 + 3), and the file
// ends at 58.
DbBuilder ThreeBlocks()
{
    DbBuilder b;
    b.Add(33, Filled(20, 1)).Add(5, Filled(3, 2)).Add(33, Filled(7, 3));
    return b;
}

} // namespace

TEST(DbBlockFile, FindReturnsFirstBlockOfTypeAndRetiringRevealsTheNext)
{
    TempDir dir;
    OpenDb db(dir, ThreeBlocks().Image());
    // A hit leaves the position at the block's header, not at its data; a miss goes back to 0.
    ASSERT_TRUE(DbFindBlock(db.file, 33));
    EXPECT_EQ(db.file.GetPosition(), 4u);
    ASSERT_TRUE(DbFindBlock(db.file, 5));
    EXPECT_EQ(db.file.GetPosition(), 4u + 8 + 20);
    EXPECT_FALSE(DbFindBlock(db.file, 7));
    EXPECT_EQ(db.file.GetPosition(), 0u);

    // Retire the first 33 by hand: the walk steps over it and finds the second.
    db.file.Seek(4, CFile::begin);
    // The type is the first field of the header, so these four bytes retire the block while its
    // length of 20 still leads the walk to the next header.
    const uint32_t zero = 0;
    db.file.Write(&zero, 4);
    ASSERT_TRUE(DbFindBlock(db.file, 33));
    EXPECT_EQ(db.file.GetPosition(), 4u + 8 + 20 + 8 + 3);
}

// A count of 10001 is over the search limit, so no block is looked at although the first one
// matches. The position then stays at 4, unlike the 0 of an ordinary miss.
TEST(DbBlockFile, CountAboveLimitFindsNothingAndStaysBehindCount)
{
    TempDir dir;
    OpenDb db(dir, ThreeBlocks().Image(10001));
    EXPECT_FALSE(DbFindBlock(db.file, 33));
    EXPECT_EQ(db.file.GetPosition(), 4u);
}

TEST(DbBlockFile, BeginEndWritesHeaderAndLengthZeroStaysAtDataStart)
{
    TempDir dir;
    OpenDb db(dir, Bytes{0, 0, 0, 0});
    db.file.Seek(4, CFile::begin);
    // DbBeginBlock leaves room for the header and returns where the data starts: 4 + 8 = 12.
    const int64_t start = DbBeginBlock(db.file);
    EXPECT_EQ(start, 12);
    // DbEndBlock takes the data start, length and type, fills in the header and returns the end of
    // the data. The next block begins there, so the file must be left at 12, not at the header.
    EXPECT_EQ(DbEndBlock(db.file, start, 0, 36), 12);
    const int64_t start2 = DbBeginBlock(db.file);
    const Bytes payload = Filled(5, 9);
    db.file.Write(payload.data(), 5);
    EXPECT_EQ(DbEndBlock(db.file, start2, 5, 35), start2 + 5);
    // Beginning and ending blocks does not keep the count; the caller writes it.
    const int32_t count = 2;
    db.file.Seek(0, CFile::begin);
    db.file.Write(&count, 4);
    db.file.Close();
    DbBuilder expect;
    expect.Add(36, {}).Add(35, payload);
    EXPECT_EQ(TempDir::Read(db.path), expect.Image());
}

// Complete means that the counted blocks end exactly at the end of the file, and that there is at
// least one. A byte too many or too few, or a count of 4 over three blocks, breaks this.
TEST(DbBlockFile, IsCompleteTable)
{
    struct Case
    {
        const char* name;
        Bytes image;
        bool complete;
    };
    Bytes trailing = ThreeBlocks().Image();
    trailing.push_back(0);
    Bytes shortLast = ThreeBlocks().Image();
    shortLast.pop_back();
    const Case cases[] = {
        {"whole", ThreeBlocks().Image(), true},
        {"count zero only", Bytes{0, 0, 0, 0}, false},
        {"trailing byte", trailing, false},
        {"last block one byte short", shortLast, false},
        {"count larger than blocks", ThreeBlocks().Image(4), false},
    };
    TempDir dir;
    for (const Case& c : cases)
    {
        OpenDb db(dir, c.image, "c.db");
        EXPECT_EQ(DbIsComplete(db.file), c.complete) << c.name;
        // The check rewinds to 0 whatever its answer, so a caller has to seek again.
        EXPECT_EQ(db.file.GetPosition(), 0u) << c.name;
    }
}

TEST(DbBlockFile, MarkSettingsBlocksUnusedKeepsEventBlocks)
{
    DbBuilder b;
    b.Add(33, Filled(4, 1)).Add(7, Filled(6, 2)).Add(15, Filled(2, 3)).Add(34, Filled(9, 4));
    TempDir dir;
    OpenDb db(dir, b.Image());
    db.file.Seek(3, CFile::begin);
    // Two blocks are retired here, 33 and 34, so the returned 3 is not the number of retired
    // blocks.
    EXPECT_EQ(DbMarkSettingsBlocksUnused(db.file), 3);
    db.file.Close();
    DbBuilder expect = b;
    // Only the type fields may differ; the comparison of the whole image shows that lengths and
    // data stay.
    expect.blocks[0].type = 0;
    expect.blocks[3].type = 0;
    EXPECT_EQ(TempDir::Read(db.path), expect.Image());
}

TEST(DbBlockFile, MarkBlocksUnusedAndRecount)
{
    DbBuilder b = ThreeBlocks();
    Bytes image = b.Image(1); // count damaged: the walk still sees all three
    TempDir dir;
    OpenDb db(dir, image);
    // Goes by the file, not by the count. If it stopped after the one counted block, the second 33
    // would survive and be found after the recount.
    DbMarkBlocksUnused(db.file, 33);
    DbRecountBlocks(db.file);
    // Retired blocks still count, so the result is 3, not 1.
    EXPECT_EQ(DbGetBlockCount(db.file), 3);
    EXPECT_FALSE(DbFindBlock(db.file, 33));
    EXPECT_TRUE(DbFindBlock(db.file, 5));
}

TEST(DbBlockFile, ReadBlocksAfterEvents)
{
    TempDir dir;
    {
        OpenDb db(dir, ThreeBlocks().Image());
        // Filled beforehand to show that the output is emptied even when there are no events and
        // the call fails.
        Bytes out{1, 2};
        EXPECT_FALSE(DbReadBlocksAfterEvents(db.file, out));
        EXPECT_TRUE(out.empty());
    }
    DbBuilder b;
    // Block 7 holds the events. What follows is returned with its headers: 8 + 3 and 8 + 2,
    // together 21 bytes.
    b.Add(33, Filled(4, 1)).Add(7, Filled(6, 2)).Add(34, Filled(3, 4)).Add(35, Filled(2, 5));
    OpenDb db(dir, b.Image(), "e.db");
    Bytes out;
    EXPECT_TRUE(DbReadBlocksAfterEvents(db.file, out));
    DbBuilder tail;
    tail.Add(34, Filled(3, 4)).Add(35, Filled(2, 5));
    Bytes expected = tail.Image();
    // The builder puts a count in front, which the collected bytes do not have.
    expected.erase(expected.begin(), expected.begin() + 4);
    EXPECT_EQ(out, expected);
}

TEST(DbBlockFile, CopyBlockAppendsWholeBlock)
{
    TempDir dir;
    OpenDb src(dir, ThreeBlocks().Image(), "s.db");
    OpenDb dst(dir, Bytes{0, 0, 0, 0}, "d.db");
    dst.file.Seek(4, CFile::begin);
    EXPECT_FALSE(DbCopyBlock(src.file, nullptr, 33));
    EXPECT_FALSE(DbCopyBlock(src.file, &dst.file, 99));
    // Header and data go to the destination's current position, hence the seek to 4 above. The
    // destination's count stays 0, as the Image(0) below expects.
    EXPECT_TRUE(DbCopyBlock(src.file, &dst.file, 5));
    dst.file.Close();
    DbBuilder expect;
    expect.Add(5, Filled(3, 2));
    EXPECT_EQ(TempDir::Read(dst.path), expect.Image(0));
}

TEST(DbBlockFile, CopyBlockRefusesLengthBeyondFile)
{
    DbBuilder b;
    b.Add(5, Filled(3, 2));
    // The header claims far more than the three bytes that follow, and the copy has to report
    // failure.
    b.blocks[0].lengthOverride = 0x7fffffff;
    TempDir dir;
    OpenDb src(dir, b.Image(), "s.db");
    OpenDb dst(dir, Bytes{0, 0, 0, 0}, "d.db");
    EXPECT_FALSE(DbCopyBlock(src.file, &dst.file, 5));
}

TEST(DbBlockFile, AppendChainRecordLinksPreviousRecord)
{
    TempDir dir;
    // A count and one empty header, so the chain's data starts at 12.
    OpenDb db(dir, Bytes(4 + 8, 0));
    db.file.Seek(12, CFile::begin);
    const int64_t base = 12;
    // -1 stands for an empty chain. Both values become offsets from base, not file positions.
    int32_t first = -1, last = -1;
    int32_t rec[3] = {-1, 11, 12};
    ASSERT_TRUE(DbAppendChainRecord(db.file, rec, sizeof rec, &first, &last, base));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
    rec[1] = 21;
    // Each record is 12 bytes, so the second lands at offset 12. Appending it also rewrites the
    // first record's link, its first field, from -1 to 12; the new last record keeps -1.
    ASSERT_TRUE(DbAppendChainRecord(db.file, rec, sizeof rec, &first, &last, base));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 12);
    db.file.Close();
    const Bytes image = TempDir::Read(db.path);
    int32_t link0, link1;
    std::memcpy(&link0, image.data() + 12, 4);
    std::memcpy(&link1, image.data() + 24, 4);
    EXPECT_EQ(link0, 12);
    EXPECT_EQ(link1, -1);
}

// Several old types share one name, so a name cannot be turned back into a type.
TEST(DbBlockFile, BlockTypeNames)
{
    EXPECT_STREQ(DbBlockTypeName(45), "Unknown block type");
    for (uint32_t t : {24u, 25u, 28u, 30u})
        EXPECT_STREQ(DbBlockTypeName(t), "Height Definitions (old)");
    EXPECT_STREQ(DbBlockTypeName(2), "System Definitions (old)");
    EXPECT_STREQ(DbBlockTypeName(27), "System Definitions (old)");
    EXPECT_STREQ(DbBlockTypeName(7), "Observation Events");
    EXPECT_STREQ(DbBlockTypeName(15), "Observation Events");
    EXPECT_STREQ(DbBlockTypeName(33), "Header Definitions");
    EXPECT_STREQ(DbBlockTypeName(0), "Unused block type");
}

#include "libraries/database/HisList.h"

TEST(DbBlockFile, DescribeBlocksGolden)
{
    CHisList history;
    // The third field of SYSTEMTIME is the weekday, so 4 is the day and 5, 6, 7, 890 print as
    // 05:06:07.890.
    const SYSTEMTIME start{2023, 3, 0, 4, 5, 6, 7, 890};
    const SYSTEMTIME end{2023, 3, 0, 4, 6, 7, 8, 900};
    history.SetEntryTime(3, &start, FALSE);
    history.SetEntryTime(3, &end, TRUE);
    history.SetEntryTexts(3, "surveyor", "line 12");

    TempDir dir;
    // The count of 2 is written up front for the two blocks added below.
    const std::string path = dir.Write("d.db", Bytes{2, 0, 0, 0});
    {
        CFile file(path.c_str(), CFile::modeReadWrite);
        file.Seek(4, CFile::begin);
        const int64_t s = DbBeginBlock(file);
        file.Write("abc", 3);
        DbEndBlock(file, s, 3, 33);
        history.Save(file);
    }
    CFile file(path.c_str(), CFile::modeRead);
    std::vector<CString> lines;
    DbDescribeBlocks(file, lines);
    // Offsets name the data, not the header: the first block's data ends at 12 + 3 = 15, and eight
    // header bytes later the history starts at 23.
    const std::vector<std::string> expected = {
        "---------- RUX File contains 2 blocks ----------",
        " Block Id 33 'Header Definitions' Offset 12 Size 3",
        " Block Id 35 'History Information' Offset 23 Size 11280",
        "---------- History list -------------------------",
        " 3: version 1, action 3, start time 05:06:07.890",
        "       end time 06:07:08.900, user surveyor, comment line 12",
        "---------- RUX File end -------------------------",
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(std::string(lines[i]), expected[i]) << i;
}

// The block limit bounds the search for one block only: a whole file of more
// blocks is complete, and every block behind the events is collected.
TEST(DbBlockFile, FramesBeyondTheSearchLimit)
{
    DbBuilder b;
    b.Add(33, Filled(3, 1)).Add(7, Filled(4, 2));
    // Only the last block has type 44, so finding it at the end proves that the collection did not
    // stop early. Each block takes 8 + 1 = 9 bytes.
    for (int i = 0; i < 10000; ++i)
        b.Add(i == 9999 ? 44 : 0, Bytes{uint8_t(i)});
    TempDir dir;
    OpenDb db(dir, b.Image());
    EXPECT_TRUE(DbIsComplete(db.file));
    std::vector<BYTE> after;
    EXPECT_TRUE(DbReadBlocksAfterEvents(db.file, after));
    EXPECT_EQ(after.size(), 10000u * 9);
    uint32_t lastType;
    std::memcpy(&lastType, &after[after.size() - 9], 4);
    EXPECT_EQ(lastType, 44u);
    EXPECT_FALSE(DbFindBlock(db.file, 33)) << "the search still gives up";
}

TEST(DbBlockFile, DescribeShowsDamagedTypesSigned)
{
    DbBuilder b;
    b.Add(0xFFFFFFFFu, {}).Add(0x80000000u, {});
    TempDir dir;
    OpenDb db(dir, b.Image());
    std::vector<CString> lines;
    DbDescribeBlocks(db.file, lines);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::string(lines[1]), " Block Id -1 'Unknown block type' Offset 12 Size 0");
    EXPECT_EQ(std::string(lines[2]), " Block Id -2147483648 'Unknown block type' Offset 20 Size 0");
}
