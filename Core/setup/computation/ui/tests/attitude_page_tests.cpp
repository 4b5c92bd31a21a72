// The attitude page: the object's heading and pitch-roll lists, maximum
// ages and skew written to every computation, and the pitch, roll and heave
// of one sensor kept at the same age.
#include <gtest/gtest.h>

#include <QPushButton>
#include <cstring>

#include "Core/setup/computation/ui/PageObjectAttitude.h"
#include "Core/setup/computation/ui/tests/page_fixture.h"
#include "libraries/database/AdjustDef.h"

namespace Rux::ComputationSetup
{
namespace
{
using namespace Testing;

// Shows the attitude page of object 1 under computation 1, with lists that hold gaps and a
// duplicate.
struct AttitudeFixture : PageFixture
{
    CPageObjectAttitude* page = nullptr;
    sObjDef* vessel = nullptr;
    AttitudeFixture()
    {
        vessel = objects.FindById(1);
        // The remaining places are zero. A 0 is an empty place and is skipped on loading, as is
        // the second 1000002, while -1 is a choice of its own and stays in the list.
        const int32_t heading[10] = {1000002, 0, 1000002, 2, -1};
        const int32_t attitude[10] = {1000004, 0, -2};
        std::memcpy(vessel->headingObs, heading, sizeof heading);
        std::memcpy(vessel->attitudeObs, attitude, sizeof attitude);
        // Every computation starts with an age limit of 20, from which the age cases below are
        // worked out. The lists and limits are set before the page is shown and loads them.
        for (int i = 0; i < computations.GetCount(); ++i)
            computations.GetAt(i)->Record().lowerLimitMaxAge = 20.0f;
        // ASSERT cannot be used in a constructor, so each test checks the page pointer itself
        // before using it.
        EXPECT_EQ(ShowObject(1, 1, 96), 1);
        page = PageOf<CPageObjectAttitude>();
    }
    float Age(int computation, int obs) { return computations.FindById(computation)->FindEntry(obs)->maxAge; }
    float Skew(int computation, int obs) { return computations.FindById(computation)->FindEntry(obs)->skewAge; }
};

TEST(ObjectAttitudePage, ListsLoadDistinctAndStorePacked)
{
    AttitudeFixture f;
    ASSERT_NE(f.page, nullptr);
    EXPECT_EQ(f.page->Heading().List(), (std::vector<int32_t>{1000002, 2, -1}));
    QGridCtrl& g = f.page->Heading().Grid();
    EXPECT_EQ(CellText(g, 1, 1), "Heading");
    EXPECT_EQ(CellText(g, 2, 1), "Heading ROV");
    EXPECT_EQ(CellText(g, 2, 2), "N/A");
    EXPECT_EQ(CellText(g, 3, 2), "Not Used");
    EXPECT_EQ(CellText(f.page->PitchRoll().Grid(), 1, 1), "MRU"); // the system's name

    // SelectRow counts the list's rows from 0, while the grid has its header in row 0: list row 0
    // is grid row 1.
    f.page->Heading().SelectRow(0);
    EXPECT_FALSE(f.page->findChildren<QPushButton*>()[0]->isEnabled());
    f.page->OnMove(f.page->Heading(), +1);
    // All ten places are compared, so the stored list must be packed to the front and filled up
    // with zeros, without the old gap and duplicate.
    const int32_t stored[10] = {2, 1000002, -1};
    EXPECT_EQ(std::memcmp(f.vessel->headingObs, stored, sizeof stored), 0);
    EXPECT_EQ(f.owner.modified, 1);
    // Moving the first row up does nothing.
    f.page->Heading().SelectRow(0);
    f.page->OnMove(f.page->Heading(), -1);
    EXPECT_EQ(f.vessel->headingObs[0], 2);
}

TEST(ObjectAttitudePage, AgesAndSkewReachEveryComputation)
{
    // One fixture serves all cases, so the limit carries over: it stays 20 after the age of 3,
    // drops to 10 with the age of 10 and is not raised again by the ages of 0 that follow.
    AttitudeFixture f;
    ASSERT_NE(f.page, nullptr);
    QGridCtrl& g = f.page->Heading().Grid();
    struct Case
    {
        const char* typed;
        bool skew;
        float age, skewAge, limit;
    } cases[] = {
        {"3", true, 3, 3, 20},    // stored, but too short to lower the age limit
        {"10", true, 10, 10, 10}, // lowers the limit of 20
        {"Not Used", true, 0, 0, 10}, {"", false, 0, 0, 10}, {"-4", false, 0, 0, 10},
    };
    for (const Case& c : cases)
    {
        f.page->OnBeginEdit(f.page->Heading());
        g.SetItemText(1, 2, c.typed);
        // The skew column can hold plain "N/A" text, so a check cell is put there before it is
        // ticked. A ticked skew takes the age's value, thus 10 gives 10 and "Not Used" gives 0.
        if (c.skew)
            g.SetCellDef({1, 3, GCD_CHECK, "Yes"}), Tick(g, 1, 3, true);
        f.page->OnEndEdit(f.page->Heading());
        // The page was opened for computation 1, but the edit must reach computation 2 as well.
        for (int computation : {1, 2})
        {
            EXPECT_EQ(f.Age(computation, 1000002), c.age) << c.typed;
            EXPECT_EQ(f.Skew(computation, 1000002), c.skewAge) << c.typed;
            EXPECT_EQ(f.computations.FindById(computation)->Record().lowerLimitMaxAge, c.limit) << c.typed;
        }
    }
    // With an age of 0 there is no skew to choose.
    EXPECT_EQ(CellText(g, 1, 3), "N/A");
}

TEST(ObjectAttitudePage, PitchRollAgesGoToTheSensorsTripleOnly)
{
    AttitudeFixture f;
    ASSERT_NE(f.page, nullptr);
    // The depth (1000006) follows the heave by id but is another system's.
    QGridCtrl& g = f.page->PitchRoll().Grid();
    g.SetItemText(1, 2, "15");
    // The edited row is 1000004, and its age also goes to 1000003 and 1000005 of the same sensor.
    f.page->OnEndEdit(f.page->PitchRoll());
    for (int obs : {1000003, 1000004, 1000005})
        EXPECT_EQ(f.Age(1, obs), 15.0f) << obs;
    EXPECT_EQ(f.Age(1, 1000006), 0.0f);
    EXPECT_EQ(f.Age(1, 1000002), 0.0f);

    // A lone pitch observation of another sensor changes only itself.
    f.System(9, "Inclinometer", 3);
    f.Obs(1000021, "Pitch 2", 46, 9, 40001, 0);
    for (int i = 0; i < f.computations.GetCount(); ++i)
        f.computations.GetAt(i)->AddEntry(f.observations.FindById(1000021), nullptr);
    // The result leaves out the observation asked about, so a sensor with a single one gives an
    // empty list.
    EXPECT_TRUE(RelatedAgeObservations(f.observations, 1000021, kSourcePitchRoll).empty());
    EXPECT_EQ(RelatedAgeObservations(f.observations, 1000005, kSourceHeight), (std::vector<int>{1000003, 1000004}));
    // Heading ages are not shared, even for an observation that has relatives as pitch-roll.
    EXPECT_TRUE(RelatedAgeObservations(f.observations, 1000004, kSourceHeading).empty());
}

} // namespace
} // namespace Rux::ComputationSetup
