/*
 * Checks how observation definitions get their ids, how two older block layouts load into the
 * current record, and how the list finds, counts, copies, views and calibrates. Each test fills
 * its own CObsDefList, either with records made by Obs or from a temporary database image, so the
 * tests share no records. Copying calls put new records into a target list, while a view holds
 * pointers into the source list.
 */
#include <gtest/gtest.h>

#include <climits>

#include "libraries/database/EnumTexts.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/tests/deflist_fixture.h"

using namespace deftest;
using dbtest::DbBuilder;
using dbtest::TempDir;

// The id starts from a base in the millions, and the type decides what fills the lower digits:
// type 1 adds the number (1000000 + 7), type 20 the system times 1000 plus the running number
// (20000000 + 3000 + 9). Some types share a base and differ in the last digit, as 46, 47 and 48
// do. Type 14 has no id and gives -1.
TEST(ObsDef, IdsEncodeTheType)
{
    struct Case
    {
        int type, number, system, running, id;
    };
    const Case cases[] = {
        {0, 5, 5, 5, 0},
        {1, 7, 3, 0, 1000007},
        {46, 0, 12, 0, 46000120},
        {47, 0, 12, 0, 46000121},
        {48, 0, 12, 0, 46000122},
        {20, 4, 3, 9, 20003009},
        {30, 1, 7, 0, 30000070},
        {69, 1, 7, 0, 30000071},
        {32, 1, 7, 0, 30000072},
        {38, 0, 0, 4, 37000041},
        {40, 0, 2, 3, 40020003},
        {45, 0, 2, 3, 43000000 + 2 + (2 * 1000 + 3) * 10},
        {50, 9, 8, 0, 50000008},
        {14, 1, 1, 1, -1},
        // Numbers out of range, as a damaged file gives them: the id wraps in 32 bits.
        {1, INT32_MAX, 0, 0, -2146483649},
        {53, 0, 2097152000, 0, -2144815296},
        {43, 0, INT32_MAX, INT32_MAX, 42989990},
    };
    // The wrapped rows, traced: 1000000 + 2147483647 = 2148483647, less 2^32 is -2146483649. For
    // type 43, (system * 1000 + running) * 10 wraps to -10010, and 43000000 - 10010 = 42989990.
    for (const Case& c : cases)
    {
        auto o = Zeroed<sObsDef>();
        o.type = c.type;
        o.number = c.number;
        o.systemId = c.system;
        EXPECT_EQ(ComputeObsDefId(&o, c.running), c.id) << "type " << c.type;
        EXPECT_EQ(o.id, c.id);
    }
    // Type 33 puts the number in the thousands, 33000000 + 4 * 1000 + 2, and the call then clears
    // it, so the number cannot be read from the record afterwards.
    auto dc = Zeroed<sObsDef>();
    dc.type = 33;
    dc.number = 4;
    EXPECT_EQ(ComputeObsDefId(&dc, 2), 33004002);
    EXPECT_EQ(dc.number, 0);
}

// Both layouts agree up to offset 152. Block 37 then has an extra integer at 156, which moves its
// labels and code four bytes on, and a timeout at 196 for which the 192-byte record of block 4 has
// no room.
TEST(ObsDef, OlderBlocksConvertFieldByField)
{
    TempDir dir;
    Bytes rec37(200, 0), rec4(192, 0);
    for (Bytes* r : {&rec37, &rec4})
    {
        PutAt(*r, 0, int32_t(1000003));
        PutAt(*r, 4, int32_t(3));
        PutAt(*r, 8, int32_t(17));
        std::memcpy(r->data() + 12, "Old range", 9);
        PutAt(*r, 76, int32_t(20001));
        PutAt(*r, 84, int32_t(1));
        PutAt(*r, 104, 2.5);
        PutAt(*r, 144, 1.5);
        PutAt(*r, 152, 0.75f);
    }
    rec37[73] = 9; // the mark loads as 0
    rec37[74] = 4;
    PutAt(rec37, 156, int32_t(66));
    std::memcpy(rec37.data() + 160, "LBL1", 4);
    std::memcpy(rec37.data() + 171, "LBL2", 4);
    std::memcpy(rec37.data() + 182, "CODE37", 6);
    PutAt(rec37, 196, 12.0f);
    std::memcpy(rec4.data() + 156, "L1", 2);
    std::memcpy(rec4.data() + 167, "L2", 2);
    std::memcpy(rec4.data() + 178, "CODE4", 5);
    PutAt(rec4, 96, int32_t(55)); // not mapped from block 4

    CFile in(dir.Write("o.db", DbBuilder().Add(37, rec37).Image()).c_str(), CFile::modeRead);
    in.Seek(4, CFile::begin);
    CObsDefList list;
    ASSERT_EQ(list.ReadBlock(in), 1);
    CFile in4(dir.Write("o4.db", DbBuilder().Add(4, rec4).Image()).c_str(), CFile::modeRead);
    in4.Seek(4, CFile::begin);
    // Reading appends: the record from block 37 stays at index 0.
    ASSERT_EQ(list.ReadBlock(in4), 1);
    ASSERT_EQ(list.GetCount(), 2);

    const sObsDef& a = *list.GetAt(0);
    EXPECT_EQ(a.id, 1000003);
    EXPECT_EQ(a.systemId, 17);
    EXPECT_STREQ(a.name, "Old range");
    EXPECT_EQ(a.mark, 0);
    EXPECT_EQ(a.attribute1, 4);
    EXPECT_EQ(a.fromNode, 20001);
    EXPECT_EQ(a.valueP, 2.5);
    EXPECT_EQ(a.scaleFactor, 1.5);
    EXPECT_EQ(a.quadratic, 0.0);
    EXPECT_EQ(a.stdDev, 0.75f);
    EXPECT_EQ(a.reservedInt164, 66);
    EXPECT_STREQ(a.label1, "LBL1");
    EXPECT_STREQ(a.label2, "LBL2");
    EXPECT_STREQ(a.code, "CODE37");
    EXPECT_EQ(a.timeout, 12.0f);

    const sObsDef& b = *list.GetAt(1);
    EXPECT_EQ(b.reservedInt96, 0);
    EXPECT_EQ(b.valueP, 2.5);
    EXPECT_STREQ(b.label2, "L2");
    EXPECT_STREQ(b.code, "CODE4");
    EXPECT_EQ(b.timeout, GetObsTypeDefaultTimeout(1));
}

// The last argument of Obs is the value FindByAltId looks for; a companion or partner carries it
// negated, so 3 pairs with -3 and 7 with -7. A zero type or node in a finder matches anything, but
// a zero system finds nothing.
TEST(ObsDef, FindersAndCounters)
{
    CObsDefList list;
    Add(list, Obs(1000003, 5, 1, 20001, 20002, 3));
    Add(list, Obs(20005001, 5, 20, 0, 50012, 1));
    Add(list, Obs(1000004, 6, 1, 20001, 20003, 4));
    Add(list, Obs(20005002, 5, 20, 0, 50013, 2));
    Add(list, Obs(11000009, 5, 11, 20002, 20004, -3)); // companion of number 3
    Add(list, Obs(91000007, 5, 91, 0, 0, 7));
    Add(list, Obs(88000001, 5, 88, 0, 0, -7));

    EXPECT_EQ(list.FindByAltId(-3)->id, 11000009);
    EXPECT_EQ(list.FindByAltId(0), nullptr);
    // The third argument counts matches from 1: the second record of system 5 is 20005001 for any
    // type and 20005002 for type 20.
    EXPECT_EQ(list.FindBySystem(5, 0, 2)->id, 20005001);
    EXPECT_EQ(list.FindBySystem(5, 20, 2)->id, 20005002);
    EXPECT_EQ(list.FindBySystem(0, 0, 1), nullptr);
    EXPECT_EQ(list.FindNthOfType(1, 2)->id, 1000004);
    EXPECT_EQ(list.FindByKeys(6, 1, 20001, 0)->id, 1000004);
    EXPECT_EQ(list.FindByTypeAndNodes(1, 20001, 20003)->id, 1000004);
    EXPECT_EQ(list.FindCompanionByKeys(5, 11, 0, 0)->id, 11000009);
    EXPECT_EQ(list.FindCompanion(list.GetAt(0))->id, 11000009);
    EXPECT_EQ(list.FindPartner(list.FindById(91000007))->id, 88000001);
    EXPECT_EQ(list.FindPartner(list.GetAt(0)), nullptr);
    const int node = 20002;
    EXPECT_EQ(list.FindByNode(&node, FALSE, TRUE)->id, 1000003);
    EXPECT_EQ(list.FindByNode(&node, TRUE, FALSE)->id, 11000009);

    // An unusable key gives -1 rather than 0, so a caller has to test for it before using the
    // count.
    EXPECT_EQ(list.CountByType(-1), -1);
    EXPECT_EQ(list.CountBySystem(0), -1);
    EXPECT_EQ(list.CountByNodes(0, 4), -1);
    EXPECT_EQ(list.CountByType(20), 2);
    EXPECT_EQ(list.CountBySystem(5), 6);
    EXPECT_EQ(list.CountByNodes(20001, 0), 2);

    std::vector<UINT> ids{6};
    list.CollectSystemIds(ids);
    EXPECT_EQ(ids, (std::vector<UINT>{6, 5}));
    list.RemoveAll();
}

// Records a and b belong to system 5, c to system 6. By their nodes a runs from object 1 to object
// 2, b the other way, and c stays within object 1, so c neither leaves nor arrives.
TEST(ObsDef, LabelsCopiesAndViews)
{
    CObsDefList list;
    auto a = Obs(1000001, 5, 1, 20001, 30001);
    std::strcpy(a.label1, "Depth");
    std::strcpy(a.code, "C1");
    auto b = Obs(1000002, 5, 1, 30001, 20001);
    std::strcpy(b.label2, "DEPTH");
    auto c = Obs(1000003, 6, 1, 20001, 20002);
    std::strcpy(c.label1, "depth");
    Add(list, a);
    Add(list, b);
    Add(list, c);

    // Case is ignored and both label fields count, so Depth in label1 and DEPTH in label2 make
    // two. The record passed as third argument is left out.
    EXPECT_EQ(list.CountLabelUses(5, "depth", nullptr, nullptr, nullptr), 2);
    EXPECT_EQ(list.CountLabelUses(5, "depth", list.GetAt(0), nullptr, nullptr), 1);
    EXPECT_EQ(list.CountLabelUses(5, "", nullptr, nullptr, nullptr), -1);
    list.ClearLabel(5, "DePtH");
    EXPECT_EQ(list.CountLabelUses(5, "depth", nullptr, nullptr, nullptr), 0);
    EXPECT_STREQ(list.GetAt(2)->label1, "depth");

    CNodeDefList nodes;
    Add(nodes, Node(20001, 2, 1));
    Add(nodes, Node(20002, 2, 1));
    Add(nodes, Node(30001, 3, 2));
    CObsDefList target;
    list.CopyLeavingObject(&target, &nodes, 1);
    ASSERT_EQ(target.GetCount(), 1);
    EXPECT_EQ(target.GetAt(0)->id, 1000001);
    EXPECT_NE(target.GetAt(0), list.GetAt(0)); // a copy
    // The target is emptied first, so the count is 1 again and not 2.
    list.CopyArrivingAtObject(&target, &nodes, 1);
    ASSERT_EQ(target.GetCount(), 1);
    EXPECT_EQ(target.GetAt(0)->id, 1000002);
    list.CopyByTypeAndObject(&target, &nodes, 1, 1);
    EXPECT_EQ(target.GetCount(), 2);
    list.CopyByCode(&target, "C1");
    EXPECT_EQ(target.GetCount(), 1);
    list.CopyBySystem(&target, 6);
    EXPECT_EQ(target.GetCount(), 1);

    CObsDefView view;
    const int from = 20001, to = 20002;
    list.ViewByNodePair(&view, &from, &to);
    ASSERT_EQ(view.GetCount(), 1);
    EXPECT_EQ(view.GetAt(0), list.GetAt(2)); // a pointer into the list
    list.ViewByNode(&view, nodes.FindById(30001), TRUE, TRUE);
    EXPECT_EQ(view.GetCount(), 2);
    list.RemoveAll();
}

// Applying computes (x + c) * s + q * x * x: for 2, 1, 2 and 0.5 that is 6 + 2 = 8. Removing
// solves this for x, where a quadratic term leaves two roots to choose from.
TEST(ObsDef, Calibration)
{
    struct Case
    {
        double x, c, s, q, y;
    };
    const Case cases[] = {
        {10, 0.5, 0, 3, 10.5}, // no scale: the quadratic term is ignored
        {2, 1, 2, 0.5, 8},     // the other root, -6, is farther from 8
        {3, -1, 2, 0, 4},
    };
    for (const Case& c : cases)
    {
        EXPECT_DOUBLE_EQ(ApplyCalibrationTerms(c.x, c.c, c.s, c.q), c.y);
        EXPECT_DOUBLE_EQ(RemoveCalibrationTerms(c.y, c.c, c.s, c.q), c.x);
    }

    auto o = Obs(1000001, 1, 1);
    o.correction1 = 0.5;
    o.correction2 = 0.5;
    o.scaleFactor = 2;
    o.quadratic = 0.5;
    o.valueQ = 0;
    o.valueR = 4;
    CObsDefList list;
    Add(list, o);
    EXPECT_DOUBLE_EQ(list.ApplyCalibration(2, 1000001), 8);
    EXPECT_DOUBLE_EQ(list.ApplyCalibration(2, 0), 2);
    EXPECT_DOUBLE_EQ(list.ApplyScale(3, 1000001), 6);
    EXPECT_DOUBLE_EQ(ApplyScaleFactor(3, 0), 3);
    // With valueQ at 0 there is no ratio and the value comes back unchanged. With 2 the ratio
    // valueR / valueQ is 4 / 2 = 2, so 5 becomes 10.
    EXPECT_DOUBLE_EQ(MultiplyByRatio(5, &o), 5);
    o.valueQ = 2;
    EXPECT_DOUBLE_EQ(MultiplyByRatio(5, &o), 10);
    EXPECT_DOUBLE_EQ(DivideByRatio(10, &o), 5);
    EXPECT_DOUBLE_EQ(RemoveCalibration(7, nullptr), 7);
}
