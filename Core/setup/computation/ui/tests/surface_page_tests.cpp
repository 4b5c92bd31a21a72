// The surface system page inside the page host: which sections and
// columns a system type gets, the SD carried to Z and paired observations
// in the definitions' ratio, ages over a selection and the age limit, and
// the rotation written into every computation. Layback system 11 tows a
// fish (node 40003) from the vessel: a "Layback" with its paired bearing
// and the fish's height aiding; bundle depth sensor 13 has a pressure with
// its paired depth; bundle gyro 12 a heading.
#include <gtest/gtest.h>

#include <QTest>

#include "Core/setup/computation/GnssRows.h"
#include "Core/setup/computation/SurfaceRows.h"
#include "Core/setup/computation/tests/tree_fixture.h"
#include "Core/setup/computation/ui/ComputationPageFactory.h"
#include "Core/setup/computation/ui/PageSystemSurface.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"

namespace Rux::ComputationSetup
{
namespace
{
using Testing::TreeFixture;

// Stands in for the adjustment setup behind the page. Only SetModified leaves a trace; the other
// callbacks do nothing, so what the tests read in the computations was written by the page or the
// fixture, not by a refresh.
struct SurfaceOwner : IAdjustmentSetupOwner
{
    // Holds the last flag passed, not a count: several SetModified(1) calls still read 1.
    int modified = 0;
    void SetModified(int flag) override { modified = flag; }
    void SyncObjectSources(CAdjustDef*) override {}
    void RefreshComputations(CAdjustDef*) override {}
    void SetNavigation(bool) override {}
};

// The tests add 1000057 and 1000060 to the same lists, so a new constant here must not use those
// ids.
constexpr int kLayback = 1000050, kBearing = 1000051, kFishZ = 1000052, kPressure = 1000053, kDepth = 1000054,
              kBundleHeading = 1000055, kSurface = 1000056;

// Member order matters: the host is built from references to owner and factory, so both are
// declared before it and, as members are destroyed in reverse order, outlive it.
struct SurfaceHost
{
    TreeFixture t;
    SurfaceOwner owner;
    CComputationPageFactory factory;
    CAdjustmentProperty host{owner, factory};

    // Without the layback the bearing stays in system 11 but has no partner, which is the template
    // the column test asks for.
    explicit SurfaceHost(bool withLayback = true)
    {
        t.System(11, "Layback", 24);
        t.System(12, "Bundle gyro", 37);
        t.System(13, "Bundle depth", 38);
        t.System(14, "Surface", 10);
        // Opposite values of number tie two observations together: 5 and -5 are the layback and
        // its bearing, 7 and -7 the pressure and its depth. The sd goes into the definition and is
        // the base of the ratios checked later.
        struct O
        {
            int id, type, system, from, to, number;
            float sd;
        };
        std::vector<O> obs{{kBearing, 11, 11, 40001, 40003, -5, 0.05f}, {kFishZ, 40, 11, 40003, 0, 0, 0.3f},
                           {kPressure, 91, 13, 40001, 0, 7, 0.1f},      {kDepth, 51, 13, 40001, 0, -7, 0.05f},
                           {kBundleHeading, 10, 12, 40001, 0, 0, 0.5f}, {kSurface, 9, 14, 40001, 40003, 0, 1.0f}};
        if (withLayback)
            obs.push_back({kLayback, 97, 11, 40001, 40003, 5, 0.1f});
        for (const O& o : obs)
        {
            sObsDef* d = t.Obs(o.id, "Obs", o.type, o.system, o.from, o.to);
            // The type becomes the name, so "Obs 97" is the layback. This relies on each type
            // occurring once in the list above; a second one would make RowOf stop at the first
            // match.
            std::snprintf(d->name, sizeof d->name, "Obs %d", o.type);
            d->number = o.number;
            d->stdDev = o.sd;
            for (int i = 0; i < t.computations.GetCount(); ++i)
            {
                CAdjustDef* c = t.computations.GetAt(i);
                // The entry must exist before the FindEntry calls below, whose result is
                // dereferenced without a check.
                c->AddEntry(d, nullptr);
                c->EnableObservation(d);
                c->FindEntry(o.id)->aprioriSd = 1.0f;
                // Rotation 0 means no source yet. RotationAndUseZ depends on it: showing the page
                // has to replace it.
                SetEntryRotation(*c->FindEntry(o.id), 0);
            }
        }
        // Only computation 1 gets this start value. It is above the 10 and 8 seconds typed later,
        // so a lowered limit can be told from an unchanged one.
        t.computations.FindById(1)->Record().lowerLimitMaxAge = 30.0f;
        PlanContext c;
        c.lists = t.Lists();
        host.SetContext(c);
        host.resize(500, 400);
        host.show();
    }
    // Gives null when the host shows no page or one of another class. The page belongs to the
    // host, so the tests take the pointer anew after changing systems.
    CPageSystemSurface* Show(int system)
    {
        host.ShowSystemPage(t.systems.FindById(system), 1);
        return dynamic_cast<CPageSystemSurface*>(host.GetContent());
    }
    sAdjObsEntry* Entry(int obs, int computation = 1) { return t.computations.FindById(computation)->FindEntry(obs); }
    // The grid row of an observation.
    static int RowOf(CPageSystemSurface& page, const char* name)
    {
        // Row 0 is the header, so the search starts at 1 and a result of -1 means the observation
        // has no row.
        for (int r = 1; r < page.ObservationGrid().GetRowCount(); ++r)
            if (page.ObservationGrid().GetItemText(r, 0) == QString::fromUtf8(name))
                return r;
        return -1;
    }
    static void Type(CPageSystemSurface& page, int row, int kind, const char* text)
    {
        // The position of a column depends on the system, so it is looked up by kind. Setting the
        // text changes just the cell; the end-edit notification is what makes the page store it.
        const int col = page.ColumnOf(kind);
        page.ObservationGrid().SetItemText(row, col, QString::fromUtf8(text));
        page.ObservationGrid().NotifyEndEdit(row, col, 0);
    }
};

TEST(SurfaceSystemPage, SectionsAndColumnsBySystem)
{
    struct Case
    {
        int system;
        bool layback;
        bool trigger;
        // Kinds in ascending order, as the loop below collects them. Kind 1 is in none of the
        // lists, so a page that shows it fails as well.
        std::vector<int> columns;
    } cases[] = {
        {12, true, false, {0, 2, 3}},       // bundle gyro: no trigger section
        {11, true, false, {0, 2, 3, 4, 5}}, // layback with a "Layback" observation
        {11, false, false, {0, 2, 3}},      // a template without one
        {14, true, true, {0, 2, 3}},        // surface navigation
    };
    for (const Case& c : cases)
    {
        SurfaceHost h(c.layback);
        CPageSystemSurface* page = h.Show(c.system);
        ASSERT_NE(page, nullptr) << c.system;
        // isVisibleTo asks about visibility relative to the page, so the answer doesn't depend on
        // the page itself being on screen.
        EXPECT_EQ(page->TriggerGrid().parentWidget()->isVisibleTo(page), c.trigger) << c.system;
        std::vector<int> columns;
        for (int kind = 0; kind <= 5; ++kind)
            if (page->ColumnOf(kind) >= 0)
                columns.push_back(kind);
        EXPECT_EQ(columns, c.columns) << c.system << " " << c.layback;
    }
    // The trigger: checking makes the system the trigger; a cleared box
    // comes back checked while it is.
    SurfaceHost h;
    CPageSystemSurface* surface = h.Show(14);
    // The order counts: the first pass makes system 14 the trigger, the second clears the box of a
    // system that already is. The cell is fetched again after each edit, so the check reads what
    // the grid holds by then.
    for (bool tick : {true, false})
    {
        auto* box = dynamic_cast<CGridCellCheck*>(surface->TriggerGrid().GetCell(0, 0));
        ASSERT_NE(box, nullptr);
        box->SetCheck(tick);
        surface->TriggerGrid().NotifyEndEdit(0, 0, 0);
        EXPECT_EQ(h.t.computations.FindById(1)->Record().triggerSystem, 14);
        EXPECT_TRUE(dynamic_cast<CGridCellCheck*>(surface->TriggerGrid().GetCell(0, 0))->GetCheck());
    }
    // A surface navigation system with an ROV depth gets no page.
    h.t.Obs(1000060, "ROV depth", 51, 14, 40003, 0);
    // The same system got a page above. The added depth is put in the definitions but in no
    // computation, so the definitions alone must decide this.
    EXPECT_EQ(h.host.ShowSystemPage(h.t.systems.FindById(14), 1), 0);
}

TEST(SurfaceSystemPage, SdIsCarriedInTheDefinitionsRatio)
{
    struct Case
    {
        int system;
        const char* row;
        const char* text;
        // Expected SD per observation: the typed value times the other definition's SD over the
        // edited one's. For Z, 0.2 * 0.3 / 0.1 = 0.6; for the bearing, 0.2 * 0.05 / 0.1 = 0.1. A
        // typed 0 isn't scaled and ends as 1.0 for all three.
        std::vector<std::pair<int, float>> stored;
    } cases[] = {
        // 0.05 / 0.1 for the paired depth.
        {13, "Obs 91", "0.2", {{kPressure, 0.2f}, {kDepth, 0.1f}}},
        // Z: 0.3 / 0.1, the bearing 0.05 / 0.1.
        {11, "Obs 97", "0.2", {{kLayback, 0.2f}, {kFishZ, 0.6f}, {kBearing, 0.1f}}},
        {11, "Obs 97", "0", {{kLayback, 1.0f}, {kFishZ, 1.0f}, {kBearing, 1.0f}}},
    };
    for (const Case& c : cases)
    {
        SurfaceHost h;
        CPageSystemSurface* page = h.Show(c.system);
        const int row = SurfaceHost::RowOf(*page, c.row);
        // Stops on RowOf's -1 before anything is typed into a row that doesn't exist.
        ASSERT_GT(row, 0) << c.row;
        SurfaceHost::Type(*page, row, CPageSystemSurface::kColSd, c.text);
        for (auto [obs, sd] : c.stored)
            EXPECT_FLOAT_EQ(h.Entry(obs)->aprioriSd, sd) << c.row << " " << c.text << " " << obs;
        EXPECT_EQ(h.owner.modified, 1);
    }
}

TEST(SurfaceSystemPage, AgesOverTheSelectionAndTheAgeLimit)
{
    SurfaceHost h;
    // A second heading of the bundle gyro.
    const sObsDef* second = h.t.Obs(1000057, "Heading 2", 10, 12, 40001, 0);
    // Entered before the page is shown, so the grid is filled with both headings: a header and two
    // rows, hence the 3 below.
    h.t.computations.FindById(1)->AddEntry(second, nullptr);
    h.t.computations.FindById(1)->EnableObservation(second);
    CPageSystemSurface* page = h.Show(12);
    const int col = page->ColumnOf(CPageSystemSurface::kColMaxAge);
    ASSERT_EQ(page->ObservationGrid().GetRowCount(), 3);
    // With both age cells selected, typing in row 1 must reach row 2 too. Once the selection is
    // cleared below, an edit changes its own row only.
    page->ObservationGrid().SetSelectedRange(1, col, 2, col);
    SurfaceHost::Type(*page, 1, CPageSystemSurface::kColMaxAge, "10");
    for (int obs : {kBundleHeading, 1000057})
        EXPECT_FLOAT_EQ(h.Entry(obs)->maxAge, 10.0f) << obs;
    // The age of 10 also pulls the computation's limit down from 30.
    EXPECT_FLOAT_EQ(h.t.computations.FindById(1)->Record().lowerLimitMaxAge, 10.0f);
    EXPECT_EQ(page->ObservationGrid().GetItemText(2, col), QStringLiteral("10.00 [s]"));

    page->ObservationGrid().ClearSelection();
    SurfaceHost::Type(*page, 2, CPageSystemSurface::kColMaxAge, "-3"); // negative: 0, "Not Used"
    EXPECT_FLOAT_EQ(h.Entry(1000057)->maxAge, 0.0f);
    EXPECT_FLOAT_EQ(h.Entry(kBundleHeading)->maxAge, 10.0f);
    EXPECT_EQ(page->ObservationGrid().GetItemText(2, col), QStringLiteral("Not Used"));
    // An age that reaches its paired and Z observations.
    CPageSystemSurface* layback = h.Show(11);
    SurfaceHost::Type(*layback, SurfaceHost::RowOf(*layback, "Obs 97"), CPageSystemSurface::kColMaxAge, "8");
    for (int obs : {kLayback, kBearing, kFishZ})
        EXPECT_FLOAT_EQ(h.Entry(obs)->maxAge, 8.0f) << obs;
    EXPECT_FLOAT_EQ(h.t.computations.FindById(1)->Record().lowerLimitMaxAge, 8.0f);
    page = h.Show(12);
    SurfaceHost::Type(*page, 2, CPageSystemSurface::kColMaxAge, "90"); // outside 5-60: the limit stays
    EXPECT_FLOAT_EQ(h.t.computations.FindById(1)->Record().lowerLimitMaxAge, 8.0f);
}

TEST(SurfaceSystemPage, RotationAndUseZ)
{
    SurfaceHost h;
    CPageSystemSurface* page = h.Show(11);
    // Filling gave the entries without a source the from-object's course.
    EXPECT_EQ(EntryRotation(*h.Entry(kLayback)), 32u);
    // No edit has been made yet: filling in the missing rotations on showing the page already
    // counts as a modification.
    EXPECT_EQ(h.owner.modified, 1);
    const int row = SurfaceHost::RowOf(*page, "Obs 97");
    const int rc = page->ColumnOf(CPageSystemSurface::kColRotation);
    auto* combo = dynamic_cast<CGridCellCombo*>(page->ObservationGrid().GetCell(row, rc));
    ASSERT_NE(combo, nullptr);
    // The fish node's object is the ROV.
    EXPECT_EQ(combo->GetOptions(), (QStringList{"Heading Vessel", "COG Vessel", "Heading ROV", "COG ROV"}));
    // The choice is made by the item's data, which is the value stored in the entry. The page was
    // shown for computation 1, yet computation 2 must get 64 as well.
    page->ObservationGrid().SelectComboItemData(row, rc, 64);
    page->ObservationGrid().NotifyEndEdit(row, rc, 0);
    for (int computation : {1, 2})
        EXPECT_EQ(EntryRotation(*h.Entry(kLayback, computation)), 64u) << computation;

    const int zc = page->ColumnOf(CPageSystemSurface::kColUseZ);
    auto* check = dynamic_cast<CGridCellCheck*>(page->ObservationGrid().GetCell(row, zc));
    ASSERT_NE(check, nullptr);
    // The box on the layback's row mirrors whether the fish's Z observation is active. It starts
    // ticked because the fixture enabled kFishZ, and clearing it switches off that observation in
    // computation 1.
    EXPECT_TRUE(check->GetCheck());
    EXPECT_EQ(check->GetText(), QStringLiteral("Yes"));
    check->SetCheck(false);
    page->ObservationGrid().NotifyEndEdit(row, zc, 0);
    EXPECT_FALSE(h.t.computations.FindById(1)->IsObsIdActive(kFishZ));
    EXPECT_EQ(page->ObservationGrid().GetItemText(row, zc), QStringLiteral("No"));
}

} // namespace
} // namespace Rux::ComputationSetup
