// The reference-station page inside the page host: what the first
// correction observation's entry shows, and how an edit of any grid reaches
// every correction observation of the station.
#include <gtest/gtest.h>

#include <QTest>

#include "Core/setup/computation/GnssRows.h"
#include "Core/setup/computation/tests/tree_fixture.h"
#include "Core/setup/computation/ui/ComputationPageFactory.h"
#include "Core/setup/computation/ui/PageNodeDCS.h"
#include "libraries/ui/QGridCtrl.h"

namespace Rux::ComputationSetup
{
namespace
{
using Testing::TreeFixture;

struct DcsOwner : IAdjustmentSetupOwner
{
    int modified = 0;
    void SetModified(int flag) override { modified = flag; }
    void SyncObjectSources(CAdjustDef*) override {}
    void RefreshComputations(CAdjustDef*) override {}
    void SetNavigation(bool) override {}
};

// A reference station (node 10002) sending corrections through system 8 to
// the vessel's antenna: two correction observations from the station and
// one from the shore node, which the page must leave alone.
struct DcsHost
{
    TreeFixture t;
    DcsOwner owner;
    CComputationPageFactory factory;
    CAdjustmentProperty host{owner, factory};
    sNodeDef* station = nullptr;

    explicit DcsHost(bool used = true)
    {
        station = t.Node(10002, "Station", 1, 0);
        t.System(8, "Corrections", 13);
        for (sObsDef* o : {t.Obs(1000020, "DCS 1", 33, 8, 10002, 40002), t.Obs(1000021, "DCS 2", 33, 8, 10002, 40002),
                           t.Obs(1000022, "DCS shore", 33, 8, 10001, 40002)})
            o->stdDev = 0.8f;
        // The fixture made its computations before these observations: the
        // page gives them entries. A computation that uses the system has
        // one of them active.
        CAdjustDef* primary = t.computations.FindById(1);
        if (used)
        {
            primary->AddEntry(t.observations.FindById(1000022), nullptr);
            primary->FindEntry(1000022)->state = kAdjEntryActive;
        }
        PlanContext c;
        c.lists = t.Lists();
        host.SetContext(c);
        host.resize(420, 500);
        host.show();
        EXPECT_EQ(host.ShowNodePage(station, 1), 1);
    }
    CPageNodeDCS* Page() { return dynamic_cast<CPageNodeDCS*>(host.GetContent()); }
    sAdjObsEntry* Entry(int obs) { return t.computations.FindById(1)->FindEntry(obs); }
    void Type(QGridCtrl& grid, int row, const char* text)
    {
        grid.SetItemText(row, 1, QString::fromUtf8(text));
        grid.NotifyEndEdit(row, 1, 0);
    }
    void Choose(QGridCtrl& grid, int row, int value)
    {
        grid.SelectComboItemData(row, 1, value);
        grid.NotifyEndEdit(row, 1, 0);
    }
};

float Shown(QGridCtrl& grid, int row)
{
    return ReadCellNumber(grid.GetItemText(row, 1).toLocal8Bit().constData());
}

TEST(ReferenceStationPage, ShowsTheFirstEntry)
{
    DcsHost h;
    ASSERT_NE(h.Page(), nullptr);
    // Both station observations got entries, taking the definition's SD.
    ASSERT_NE(h.Entry(1000020), nullptr);
    ASSERT_NE(h.Entry(1000021), nullptr);
    QGridCtrl& obs = h.Page()->ObservationGrid();
    ASSERT_EQ(obs.GetRowCount(), 2);
    EXPECT_EQ(obs.GetItemText(0, 0), QStringLiteral("Pseudo-range a priori SD"));
    EXPECT_FLOAT_EQ(Shown(obs, 0), 0.8f);
    EXPECT_TRUE(obs.GetItemText(0, 1).endsWith(QStringLiteral(" [m]")));
    EXPECT_EQ(obs.GetItemText(1, 1), QStringLiteral("Not Used"));
    // New entries weigh and mask by elevation (5 degrees) and weigh by
    // distance (1 ppm).
    QGridCtrl& weight = h.Page()->WeightingGrid();
    ASSERT_EQ(weight.GetRowCount(), 3);
    EXPECT_EQ(weight.GetItemText(0, 1), QStringLiteral("Enabled"));
    EXPECT_EQ(weight.GetItemText(2, 1), QStringLiteral("5.0 [deg]"));
    ASSERT_EQ(h.Page()->DcsGrid().GetRowCount(), 2);
    EXPECT_EQ(h.Page()->DcsGrid().GetItemText(1, 1), QStringLiteral("1.0 [ppm]"));
}

TEST(ReferenceStationPage, AgeAndSdEditsReachEveryStationObservation)
{
    struct Case
    {
        const char* sd;
        const char* age;
        float storedSd; // 0.8: left as it was
        float storedAge;
    };
    for (const Case& c : std::vector<Case>{
             {"1.5", "12.5", 1.5f, 12.5f},
             {"-2", "-3", 2.0f, 3.0f},      // absolute values
             {"0", "Not Used", 0.8f, 0.0f}, // SD 0 leaves the old value
             {"abc", "abc", 0.8f, 0.0f},    // no number: SD kept, age 0
         })
    {
        DcsHost h;
        h.Entry(1000020)->maxAge = 7.0f;
        QGridCtrl& obs = h.Page()->ObservationGrid();
        obs.SetItemText(0, 1, QString::fromUtf8(c.sd));
        h.Type(obs, 1, c.age);
        for (int id : {1000020, 1000021})
        {
            EXPECT_FLOAT_EQ(h.Entry(id)->aprioriSd, c.storedSd) << c.sd << " " << id;
            EXPECT_FLOAT_EQ(h.Entry(id)->maxAge, c.storedAge) << c.age << " " << id;
            // The kind goes with a valid value only.
            EXPECT_EQ(EntrySdKind(*h.Entry(id)), c.storedSd != 0.8f ? kSdOwn : 0);
        }
        // The shore station's observation is not the page's.
        EXPECT_FLOAT_EQ(h.Entry(1000022)->aprioriSd, 0.8f);
        EXPECT_EQ(h.owner.modified, 1);
        if (c.storedAge == 0.0f)
        {
            EXPECT_EQ(obs.GetItemText(1, 1), QStringLiteral("Not Used"));
        }
    }
}

TEST(ReferenceStationPage, SwitchesAddAndRemoveTheirValueRows)
{
    DcsHost h;
    QGridCtrl& dcs = h.Page()->DcsGrid();
    h.Choose(dcs, 0, 0);
    ASSERT_EQ(dcs.GetRowCount(), 1);
    h.Choose(dcs, 0, 1);
    ASSERT_EQ(dcs.GetRowCount(), 2);
    EXPECT_EQ(dcs.GetItemText(1, 0), QStringLiteral("Distance weight value"));
    h.Type(dcs, 1, "2.5");
    EXPECT_FLOAT_EQ(h.Entry(1000021)->distanceWeight, 2.5f);
    EXPECT_EQ(dcs.GetItemText(1, 1), QStringLiteral("2.5 [ppm]"));
    h.Choose(dcs, 0, 0);
    EXPECT_EQ(dcs.GetRowCount(), 1);
    for (int id : {1000020, 1000021})
    {
        EXPECT_EQ(h.Entry(id)->flags & kOptDistanceWeighting, 0u);
        EXPECT_FLOAT_EQ(h.Entry(id)->distanceWeight, 2.5f); // kept
    }

    QGridCtrl& weight = h.Page()->WeightingGrid();
    h.Choose(weight, 0, 0);
    h.Choose(weight, 1, 0);
    ASSERT_EQ(weight.GetRowCount(), 2);
    for (int id : {1000020, 1000021})
        EXPECT_EQ(h.Entry(id)->flags & (kOptElevationWeighting | kOptElevationMasking), 0u);
    h.Choose(weight, 1, 1);
    ASSERT_EQ(weight.GetRowCount(), 3);
    h.Type(weight, 2, "0"); // a mask of 0 is not stored
    EXPECT_FLOAT_EQ(h.Entry(1000020)->elevationMask, 5.0f);
    h.Type(weight, 2, "15");
    h.Choose(weight, 0, 1);
    for (int id : {1000020, 1000021})
    {
        EXPECT_EQ(h.Entry(id)->flags & (kOptElevationWeighting | kOptElevationMasking),
                  kOptElevationWeighting | kOptElevationMasking);
        EXPECT_FLOAT_EQ(h.Entry(id)->elevationMask, 15.0f);
    }
    EXPECT_EQ(weight.GetItemText(2, 1), QStringLiteral("15.0 [deg]"));
}

TEST(ReferenceStationPage, AComputationWithoutTheSystemStoresNothing)
{
    DcsHost h(false);
    QGridCtrl& obs = h.Page()->ObservationGrid();
    EXPECT_TRUE(obs.GetCell(0, 1)->IsReadOnly());
    EXPECT_EQ(dynamic_cast<CGridCellCombo*>(h.Page()->WeightingGrid().GetCell(0, 1)), nullptr);
    h.Type(obs, 1, "30");
    EXPECT_FLOAT_EQ(h.Entry(1000020)->maxAge, 0.0f);
    EXPECT_EQ(h.owner.modified, 0);
}

} // namespace
} // namespace Rux::ComputationSetup
