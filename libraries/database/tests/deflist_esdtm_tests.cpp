/*
 * Checks two lists whose stored form has changed over time: the records of block 23, with 568 or
 * 768 bytes depending on the build, and the height records of block 31 with their older forms in
 * blocks 24 and 30. Older records are put together byte by byte with PutAt, written as a block,
 * read back and checked field by field. Reading older height blocks also changes the object list
 * that is passed in, and the last test hands the same list to its sections in turn.
 */
#include <gtest/gtest.h>

#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/HeightDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/tests/deflist_fixture.h"

using namespace deftest;
using dbtest::DbBuilder;
using dbtest::TempDir;

namespace
{

sEsDtmDef EsDtm(int systemId)
{
    sEsDtmDef d;
    // The local record starts with indeterminate contents, so it has to be initialised before the
    // fields are set. Comparisons cover whole records and would otherwise depend on leftover
    // bytes.
    InitEsDtmDef(&d);
    d.systemId = systemId;
    d.dtmType = 2;
    d.minDepth = 1.5;
    d.scaleA = 2.0;
    d.scaleB = 0.25;
    d.options = kEsDtmOptionDepthBlocking | kEsDtmOptionDtmStorage;
    std::strcpy(d.layerFile, "survey.pro");
    return d;
}

} // namespace

TEST(EsDtmDef, NewRecord)
{
    CEsDtmDefList list;
    auto r = CEsDtmDefList::NewRecord();
    EXPECT_EQ(r->recordSize, 768);
    EXPECT_EQ(r->version, 1);
    // The first eight bytes hold the size and the version checked above, and everything behind
    // them must be zero.
    for (size_t i = 8; i < sizeof r->bytes; ++i)
        ASSERT_EQ(r->bytes[i], 0) << i;
}

TEST(EsDtmDef, LayoutFollowsTheBuild)
{
    TempDir dir;
    CEsDtmDefList list;
    Add(list, EsDtm(4));
    Add(list, EsDtm(5));
    struct Case
    {
        int build;
        size_t recordSize;
    };
    // Build 14 is the last with the short layout and 15 the first with the long one. Two records
    // take 1136 bytes in the first case and 1536 in the second.
    for (const Case c : {Case{14, 568}, Case{15, 768}})
    {
        const Bytes image = WriteBlockImage(dir, "e.db", [&](CFile& f) { EXPECT_EQ(list.WriteBlock(f, c.build), 1); });
        EXPECT_EQ(BlockType(image), 23u);
        const Bytes data = BlockData(image);
        ASSERT_EQ(data.size(), 2 * c.recordSize) << c.build;
        int32_t size;
        // A record starts with its own size, which must follow the layout written and not the size
        // of the structure in memory.
        std::memcpy(&size, data.data(), 4);
        EXPECT_EQ(size_t(size), c.recordSize);

        CFile in(dir.Write("e2.db", image).c_str(), CFile::modeRead);
        in.Seek(4, CFile::begin);
        CEsDtmDefList back;
        EXPECT_EQ(back.ReadBlock(in, c.build), 1);
        ASSERT_EQ(back.GetCount(), 2);
        EXPECT_EQ(back.FindById(5)->minDepth, 1.5);
        EXPECT_STREQ(back.FindById(5)->layerFile, "survey.pro");
        EXPECT_EQ(back.FindById(4)->options & kEsDtmOptionDtmStorage, kEsDtmOptionDtmStorage);
        // The short layout is converted on writing and reading, so a full comparison is made just
        // for the layout that matches the structure.
        if (c.build == 15)
        {
            EXPECT_EQ(back.Compare(list), 0);
        }
    }
}

TEST(EsDtmDef, OlderRecordsAreRepairedBeforeConversion)
{
    TempDir dir;
    Bytes old(568, 0);
    PutAt(old, 4, int32_t(12));       // system id
    PutAt(old, 8, int32_t(5));        // becomes 1: snippets enabled
    PutAt(old, 12, int32_t(2000000)); // out of range: 0
    old[60] = 'x';
    // The block data is 568 + 100 = 668 bytes long. Unlike the observation list, which refuses a
    // block with an incomplete last record, this reader accepts the remaining 100 bytes as a
    // second record.
    Bytes shortRecord(100, 0);
    PutAt(shortRecord, 4, int32_t(13));
    Bytes data = old;
    data.insert(data.end(), shortRecord.begin(), shortRecord.end());
    CFile in(dir.Write("o.db", DbBuilder().Add(23, data).Image()).c_str(), CFile::modeRead);
    in.Seek(4, CFile::begin);
    CEsDtmDefList list;
    EXPECT_EQ(list.ReadBlock(in, 14), 1);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0)->systemId, 12);
    EXPECT_EQ(list.GetAt(0)->options & kEsDtmOptionSnippets, kEsDtmOptionSnippets);
    // The mask covers bits 0, 1, 16 and 17, none of which may be set from the repaired words.
    EXPECT_EQ(list.GetAt(0)->options & 0x30003, 0);
    EXPECT_EQ(list.GetAt(1)->systemId, 13); // a short record keeps zeros
}

TEST(EsDtmDef, ValidateAndFlags)
{
    CEsDtmDefList list;
    sEsDtmDef a = EsDtm(1);
    a.colour1 = 12;
    a.colour2 = 300;
    a.colour3 = 5;
    a.scaleA = 0;
    a.scaleB = 1000;
    a.options |= kEsDtmOptionRefraction;
    sEsDtmDef b = EsDtm(2);
    b.scaleA = 10000;
    b.scaleB = -1;
    b.colour1 = 255;
    b.options |= kEsDtmOptionRefraction;
    Add(list, a);
    Add(list, b);

    CHdrList withProfile;
    // The refraction option depends on header record 193. It survives Validate while the record is
    // there, and is removed from every entry when there is no header list.
    AddHdr(withProfile, 193, Bytes(16));
    list.Validate(&withProfile);
    // The 300 in colour2 is reset to 0 and the 12 in colour1 goes with it, while the 255 in the
    // second record stays.
    EXPECT_EQ(list.GetAt(0)->colour2, 0);
    EXPECT_EQ(list.GetAt(0)->colour1, 0);
    // A scaleA of 0 is replaced by 1.0 and a scaleB of -1 by 0.5, while 10000 and 1000 are still
    // accepted.
    EXPECT_EQ(list.GetAt(0)->scaleA, 1.0);
    EXPECT_EQ(list.GetAt(0)->scaleB, 1000.0);
    EXPECT_EQ(list.GetAt(1)->scaleA, 10000.0);
    EXPECT_EQ(list.GetAt(1)->scaleB, 0.5);
    EXPECT_EQ(list.GetAt(1)->colour1, 255);
    EXPECT_NE(list.GetAt(1)->options & kEsDtmOptionRefraction, 0);
    list.Validate(nullptr);
    for (const sEsDtmDef* d : list)
        EXPECT_EQ(d->options & kEsDtmOptionRefraction, 0);

    sEsDtmDef f = EsDtm(3);
    f.options |= kEsDtmOption7;
    f.tests = kEsDtmTestBrightness | kEsDtmTestColinearity;
    // The function returns the pointer it was given. This combination removes the brightness test
    // and leaves colinearity and option 7, and the opposite combination below removes those two.
    EXPECT_EQ(ClearEsDtmFlags(&f, TRUE, FALSE, TRUE), &f);
    EXPECT_EQ(f.tests, kEsDtmTestColinearity);
    EXPECT_NE(f.options & kEsDtmOption7, 0);
    ClearEsDtmFlags(&f, FALSE, TRUE, FALSE);
    EXPECT_EQ(f.tests, 0);
    EXPECT_EQ(f.options & kEsDtmOption7, 0);

    f.selectionMode = 3;
    // With FALSE the unset slot 3 becomes -1, but the mode and a selection already made, such as
    // the 4 in slot 1, are kept. With TRUE both are reset.
    ResetEsDtmSelection(&f, FALSE);
    EXPECT_EQ(f.selection[3], -1);
    EXPECT_EQ(f.selectionMode, 3);
    f.selection[1] = 4;
    ResetEsDtmSelection(&f, FALSE);
    EXPECT_EQ(f.selection[1], 4);
    ResetEsDtmSelection(&f, TRUE);
    EXPECT_EQ(f.selection[1], -1);
    EXPECT_EQ(f.selectionMode, 0);
    // Null must be accepted without a crash.
    ResetEsDtmSelection(nullptr, TRUE);
}

TEST(HeightDef, RecordsCompareOnAllBytes)
{
    sHeightDef h;
    InitHeightDef(&h);
    EXPECT_EQ(h.recordSize, 16u);
    EXPECT_EQ(h.version, 1);
    h.systemId = 4;
    CHeightDefList a, b;
    Add(a, h);
    // Reserved bytes count too: this one byte is the whole difference between the two lists, and
    // it must also survive the block.
    h.reserved5[1] = 1;
    Add(b, h);
    EXPECT_EQ(a.Compare(b), -1);

    TempDir dir;
    const Bytes image = WriteBlockImage(dir, "h.db", [&](CFile& f) { b.WriteBlock(f); });
    EXPECT_EQ(BlockType(image), 31u);
    CFile in(dir.Write("h2.db", image).c_str(), CFile::modeRead);
    in.Seek(4, CFile::begin);
    CHeightDefList back;
    EXPECT_EQ(back.ReadBlock(in), 1);
    EXPECT_EQ(back.Compare(b), 0);
}

TEST(HeightDef, OlderBlocksCarryObjectSettings)
{
    // System 8 observes a movable node of object 1.
    CNodeDefList nodes;
    Add(nodes, Node(30001, 3, 1));
    CObsDefList obs;
    // This observation links the block to the object. Its system 8 matches the id in the old
    // record, its node 30001 belongs to object 1, and so the settings are carried to the vessel.
    Add(obs, Obs(46000080, 8, 46, 30001, 0));
    sObjDef vessel;
    InitObjDef(&vessel);
    vessel.id = 1;
    // Different values in the three slots show which of them a read has touched.
    vessel.heaveObs[0] = 5;
    vessel.heaveObs[1] = 6;
    vessel.heaveObs[2] = 7;
    vessel.squatModel = 3;
    CObjDefList objects;
    Add(objects, vessel);

    TempDir dir;
    {
        Bytes r(336, 0);
        PutAt(r, 0, int32_t(8));
        PutAt(r, 4, int32_t(1));
        // Both observation ids are present in the record, yet they are not taken over while the
        // words at 320 and 328 are 0.
        PutAt(r, 16, int32_t(48000080));
        PutAt(r, 24, int32_t(48000090));
        CFile in(dir.Write("24.db", DbBuilder().Add(24, r).Image()).c_str(), CFile::modeRead);
        in.Seek(4, CFile::begin);
        CHeightDefList heights;
        ASSERT_EQ(heights.ReadOldBlocks(in, 24, &objects, &obs, &nodes, nullptr), 1);
        ASSERT_EQ(heights.GetCount(), 1);
        EXPECT_EQ(heights.GetAt(0)->systemId, 8);
        EXPECT_EQ(heights.GetAt(0)->enabled, 1);
        // Words 328 and 320 are 0: the first two slots are cleared, nothing set.
        EXPECT_EQ(objects.GetAt(0)->heaveObs[0], 0);
        EXPECT_EQ(objects.GetAt(0)->heaveObs[1], 0);
        EXPECT_EQ(objects.GetAt(0)->heaveObs[2], 7);
    }
    {
        // Block 30 has a longer record with other offsets. The word at 320 is set this time, so
        // the id at 16 does reach heaveObs[0].
        Bytes r(3456, 0);
        PutAt(r, 0, int32_t(8));
        PutAt(r, 8, int32_t(1));
        PutAt(r, 12, int32_t(33));
        PutAt(r, 16, int32_t(48000080));
        PutAt(r, 20, int32_t(44));
        PutAt(r, 32, 1.25);
        PutAt(r, 320, int32_t(1));
        PutAt(r, 324, int32_t(1));
        PutAt(r, 352, uint8_t(9));
        PutAt(r, 1404, int32_t(55));
        PutAt(r, 1408, int32_t(66));
        CFile in(dir.Write("30.db", DbBuilder().Add(30, r).Image()).c_str(), CFile::modeRead);
        in.Seek(4, CFile::begin);
        CHeightDefList heights;
        sObjTideRecord seen;
        // The reader hands the tide settings to the callback and stores the number it returns, 12
        // here, as the object's tidePriority[0].
        ASSERT_EQ(heights.ReadOldBlocks(in, 30, &objects, &obs, &nodes,
                                        [&](const sObjTideRecord& t) {
                                            seen = t;
                                            return 12;
                                        }),
                  1);
        const sObjDef& o = *objects.GetAt(0);
        EXPECT_EQ(o.heaveObs[0], 48000080);
        EXPECT_EQ(o.tidePriority[0], 12);
        // The vessel came in with squatModel 3, so -1 shows that the block has overwritten it.
        EXPECT_EQ(o.squatModel, -1);
        // The 55 at 1404 is ignored because the word before it is 0, while the 66 at 1408 is taken
        // over without such a condition.
        EXPECT_EQ(o.settingF1, 0); // the word at 1400 is 0
        EXPECT_EQ(o.settingF2, 66);
        EXPECT_EQ(o.settingF3, 33);
        EXPECT_EQ(seen.word0, -2);
        EXPECT_EQ(seen.word1, -1);
        float level;
        // The level is a double in the block, but word2 carries the bits of a float. They have to
        // be copied, since a conversion would turn the bit pattern into a number.
        std::memcpy(&level, &seen.word2, 4);
        EXPECT_EQ(level, 1.25f);
        EXPECT_EQ(seen.word3, 44);
        EXPECT_EQ(seen.bytes1044[0], 9);
    }
    {
        CFile in(dir.Write("x.db", DbBuilder().Add(27, Bytes(16)).Image()).c_str(), CFile::modeRead);
        in.Seek(4, CFile::begin);
        CHeightDefList heights;
        // Type 27 is not among the older height blocks, so the call returns 0.
        EXPECT_EQ(heights.ReadOldBlocks(in, 27, &objects, &obs, &nodes, nullptr), 0);
    }
}
