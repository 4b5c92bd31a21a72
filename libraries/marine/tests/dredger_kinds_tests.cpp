// Dredger kinds, state texts, the number translation and the odd cell count
// as case tables.
#include <gtest/gtest.h>

#include "libraries/marine/DredgerKinds.h"

using namespace Rux::Dredging;

TEST(DredgerKinds, BitmapsHeadsAndMemberships)
{
    struct Row
    {
        int kind;
        const char* bitmap;
        int heads;
        // For kinds 7 and 8 this is lower than heads: they have one head but report none.
        int reported;
        // production, {4,7}, {2,3,4,6}, {2,3,4}, {2,3}, {1,2,3,7,8,9}, {7,8}, {1,2,3,5,7,8}, {3}, {1,8}
        const char* members;
    };
    // Kinds 0 and 10 lie just outside 1 to 9 and must give an empty name, no heads and no
    // membership. The members digits read from left to right: "1000010000" for kind 9 sets digits
    // 0 and 5, so it is a production kind that compares with the design.
    const Row rows[] = {
        {0, "", 0, 0, "0000000000"},
        {1, "Cutter.bmp", 1, 1, "0000010101"},
        {2, "Hopper1.bmp", 1, 1, "0011110100"},
        {3, "Hopper2.bmp", 2, 2, "0011110110"},
        {4, "SplitBarge.bmp", 0, 0, "0111000000"},
        {5, "Spreader.bmp", 1, 1, "0000000100"},
        {6, "RockDumper.bmp", 0, 0, "0010000000"},
        {7, "Brimlov_Obj_Drg.bmp", 1, 0, "0100011100"},
        {8, "Backhoe.bmp", 1, 0, "0000011101"},
        {9, "FPROV_Gaussian.bmp", 1, 1, "1000010000"},
        {10, "", 0, 0, "0000000000"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.kind);
        EXPECT_EQ(GetDredgerBitmapName(r.kind), r.bitmap);
        EXPECT_EQ(GetDredgeHeadCount(r.kind), r.heads);
        EXPECT_EQ(GetReportedDredgeHeadCount(r.kind), r.reported);
        // The order of these calls must match the digits of members, since got[i] is held against
        // members[i].
        const bool got[] = {IsProductionKind(r.kind), IsPlacingKind(r.kind),   HasHold(r.kind),
                            HasBayDoors(r.kind),      IsHopper(r.kind),        ComparesWithDesign(r.kind),
                            IsStationaryKind(r.kind), HasDredgingTool(r.kind), HasSecondHead(r.kind),
                            WorksFromPivot(r.kind)};
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(got[i], r.members[i] == '1') << "test " << i;
        EXPECT_EQ(HasProductionFootprint(r.kind), IsProductionKind(r.kind));
        EXPECT_EQ(HasDredgeHeadObject(r.kind), HasDredgingTool(r.kind));
    }
}

TEST(DredgerKinds, StateTexts)
{
    // The index is the state; the last entry is one past the highest known state.
    const char* dredging[] = {"Unknown", "Sailing Empty",  "Dredging", "Sailing Loaded",
                              "Dumping", "Pumping Ashore", "Unknown"};
    for (int s = 0; s < 7; ++s)
        EXPECT_EQ(GetDredgingStateText(s), dredging[s]);
    EXPECT_EQ(GetDredgingStateText(-1), "Unknown");
    const char* depth[] = {"Not Used", "Above", "On Target", "Over Dredge", "Unknown"};
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(GetDepthStateText(s), depth[s]);
    EXPECT_EQ(GetDepthStateText(-1), "Unknown");
}

TEST(DredgerKinds, TranslationAndOddSize)
{
    sNumberTranslation t;
    EXPECT_EQ(t.Translate(3), 3);
    EXPECT_EQ(t.Translate(7), 0);
    // Number 3 sits at index 2. Once it points to 8, 8 translates back to 3, and 3 is no longer a
    // target.
    t.To[2] = 8;
    EXPECT_EQ(t.Translate(3), 8);
    EXPECT_EQ(t.TranslateBack(8), 3);
    EXPECT_EQ(t.TranslateBack(3), 0);
    EXPECT_TRUE(t.ContainsTarget(8));
    EXPECT_FALSE(t.ContainsTarget(3));
    // With no entries in use, numbers pass unchanged instead of becoming 0, and the 8 still in
    // To[2] no longer counts.
    t.Count = 0;
    EXPECT_EQ(t.Translate(42), 42);
    EXPECT_EQ(t.TranslateBack(42), 42);
    EXPECT_FALSE(t.ContainsTarget(8));
    t.Reset();
    EXPECT_EQ(t.To[2], 3);

    // An odd reciprocal is the size: 0.2 gives 5. Even ones (0.25 gives 4, 0.1 gives 10), zero and
    // negative factors fall back to 3.
    const struct
    {
        float factor;
        int size;
    } sizes[] = {{0.0f, 3}, {0.25f, 3}, {0.2f, 5}, {1.0f / 3.0f, 3}, {1.0f / 7.0f, 7}, {0.1f, 3}, {-0.2f, 3}};
    for (const auto& s : sizes)
        EXPECT_EQ(GetOddSize(s.factor), s.size) << s.factor;
}
