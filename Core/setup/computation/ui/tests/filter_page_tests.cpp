// The position-filter page in the object's sheet: rows follow the filter
// model, edits are normalised and land in the working filter list, and a
// modified page hands its results settings to linked objects when left.
#include <gtest/gtest.h>

#include "Core/setup/computation/FilterPageRows.h"
#include "Core/setup/computation/ui/PageObjectFilter.h"
#include "Core/setup/computation/ui/tests/page_fixture.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/HdrRecordIds.h"

namespace Rux::ComputationSetup
{
namespace
{
using namespace Testing;

// Drives the position-filter page the way a user would and checks what reaches the working filter
// list. A test puts a value into a grid cell, reports the end of the edit to the page, then reads
// the stored definition or the row kinds a grid now shows. The cell has to be set before the edit
// is reported, because the page takes the value from the grid. An edit can add or drop rows, so
// rows are mostly looked up by kind when they are needed.
std::vector<int> Shown(CPageObjectFilter& page, int grid)
{
    return page.Rows(grid);
}

// Owns a filter of computation 1 for object 1 and the page opened on it. `def` points at the
// record inside the fixture's list, so a test can alter it behind the page; `page` belongs to the
// host and is null when the sheet has no filter page.
struct FilterFixture : PageFixture
{
    sFiltDef* def = nullptr;
    CPageObjectFilter* page = nullptr;
    // The order matters: the log is entered in the computations and the filter is set and
    // normalised before the sheet opens, so the page's first fill already sees them.
    explicit FilterFixture(int dynamicModel = 0, int heightModel = 0)
    {
        // A speed observation from the vessel's reference node.
        sObsDef* log = Obs(1000020, "Log", 56, 3, 40001, 0);
        log->number = 5;
        for (int i = 0; i < computations.GetCount(); ++i)
            computations.GetAt(i)->AddEntry(log, nullptr);
        def = Filter(1, 1);
        def->dynamicModel = dynamicModel;
        def->heightModel = heightModel;
        NormaliseFilterDef(def);
        EXPECT_EQ(ShowObject(1, 1, 16), 1);
        page = PageOf<CPageObjectFilter>();
    }
    QGridCtrl& G(int grid) { return page->GridAt(grid); }
    // Takes a row kind and resolves it to an index at the time of the call, after the cell has
    // been set. RowOf gives -1 for a kind that is not shown.
    void Edit(int grid, int value, int col) { page->OnEndEdit(grid, page->RowOf(grid, value), col); }
};

TEST(ObjectFilterPage, RowsFollowTheFilterModel)
{
    using P = CPageObjectFilter;
    // The row kinds are compared in display order, so 7 before 6 and 21 before 20 are part of the
    // expectation. Options 0x1100 and 0x1106 with dynamic model 2 differ only in the bits 0x6,
    // which bring in extended row 6.
    struct Case
    {
        int dynamic, height;
        uint32_t options;
        std::vector<int> general, extended, reset;
    } cases[] = {
        {0, 0, 0x1100, {0, 1, 3}, {0}, {0}},
        {0, 11, 0x1100, {0, 1, 3, 4}, {0, 8, 10}, {0, 19, 21, 20}},
        {2, 0, 0x1100, {0, 1, 2, 3}, {0, 5, 7}, {0, 19, 21, 20}},
        {2, 0, 0x1106, {0, 1, 2, 3}, {0, 5, 7, 6}, {0, 19, 21, 20}},
        {4, 11, 0x110E, {0, 1, 2, 3, 4}, {0, 5, 7, 6, 8, 9}, {0, 19, 21, 20}},
    };
    for (const Case& c : cases)
    {
        FilterFixture f(c.dynamic, c.height);
        ASSERT_NE(f.page, nullptr);
        f.def->options = c.options;
        // The page is already open with the fixture's values, so options changed in the record are
        // handed over again and the page activated before its rows are read.
        f.page->SetFilterDefinition(1, *f.def, &f.filters);
        f.page->OnSetActive();
        EXPECT_EQ(Shown(*f.page, P::kGeneral), c.general) << c.dynamic << "/" << c.height;
        EXPECT_EQ(Shown(*f.page, P::kExtended), c.extended) << c.dynamic << "/" << c.height;
        EXPECT_EQ(Shown(*f.page, P::kReset), c.reset) << c.dynamic << "/" << c.height;
    }
}

TEST(ObjectFilterPage, ModelChoicesAndCheckBoxesMoveTheOptionBits)
{
    using P = CPageObjectFilter;
    FilterFixture f;
    ASSERT_NE(f.page, nullptr);
    QGridCtrl& general = f.G(P::kGeneral);
    // Addresses the row by its literal index 1, which must be the row the Edit call below finds
    // for the dynamic model.
    Choose(general, 1, 1, 2);
    f.Edit(P::kGeneral, kFiltRowDynamicModel, 1);
    // Fetched once and read after each later edit, so the test relies on the page updating this
    // record in place.
    const sFiltDef* stored = f.filters.Find(1, 1);
    EXPECT_EQ(stored->dynamicModel, 2);
    // The filter now gives COG and SOG and the position results.
    EXPECT_EQ(stored->cogObs, -1);
    EXPECT_EQ(stored->sogObs, -1);
    // Masks one field of the flags and wants exactly one bit in it: 0x100 passes, 0x300 would not.
    EXPECT_EQ(stored->predictionFlags & 0xF00u, 0x100u);
    EXPECT_EQ(f.owner.modified, 1);
    EXPECT_EQ(Shown(*f.page, P::kExtended), (std::vector<int>{0, 5, 7}));

    // Ticking the speed ticks the course too; the course row appears.
    QGridCtrl& extended = f.G(P::kExtended);
    Tick(extended, f.page->RowOf(P::kExtended, kFiltRowAddSpeed), 0, true);
    f.Edit(P::kExtended, kFiltRowAddSpeed, 0);
    // The bits 0x6 stand for speed and course together: one tick sets both, and one untick further
    // down clears both.
    EXPECT_EQ(stored->options & 0x6u, 0x6u);
    EXPECT_EQ(Shown(*f.page, P::kExtended), (std::vector<int>{0, 5, 7, 6}));
    // A course observation clears "use object heading".
    EXPECT_EQ(stored->options & kFiltUseObjectHeading, 0u);
    EXPECT_EQ(Shown(*f.page, P::kObservations), (std::vector<int>{0, 11, 12}));
    // With a course model, unticking the course unticks the speed.
    Tick(extended, f.page->RowOf(P::kExtended, kFiltRowAddCourse), 0, false);
    f.Edit(P::kExtended, kFiltRowAddCourse, 0);
    EXPECT_EQ(stored->options & 0x6u, 0u);
    EXPECT_EQ(Shown(*f.page, P::kExtended), (std::vector<int>{0, 5, 7}));
}

TEST(ObjectFilterPage, AidingObservationsAndTheirParameters)
{
    using P = CPageObjectFilter;
    // Dynamic model 2 with the option bits 0x6 is what makes the speed and course observation rows
    // appear.
    FilterFixture f(2);
    f.def->options |= 0x6;
    f.page->SetFilterDefinition(1, *f.def, &f.filters);
    f.page->OnSetActive();
    QGridCtrl& obs = f.G(P::kObservations);
    // Kept for the whole test, which holds as long as changing the speed source adds no row above
    // it in this grid.
    const int speedRow = f.page->RowOf(P::kObservations, kFiltRowSpeedObs);
    // None chosen: the default SD, read-only, and the fixed-speed row.
    Choose(obs, speedRow, 1, -2);
    f.Edit(P::kObservations, kFiltRowSpeedObs, 1);
    EXPECT_TRUE(CellText(f.G(P::kObservations), speedRow, 2).startsWith("0.10 ["));
    // Either form of refusal counts: a read-only cell, or one whose type lacks the edit flag.
    EXPECT_TRUE(f.G(P::kObservations).GetCell(speedRow, 2)->IsReadOnly() ||
                !(f.G(P::kObservations).GetCell(speedRow, 2)->GetDefFlags() & GCD_EDIT));
    EXPECT_NE(f.page->RowOf(P::kObservationParameters, kFiltRowSpeedValue), -1);
    // The vessel's log instead: its SD is editable and "Reject speeds above"
    // replaces the fixed value.
    Choose(f.G(P::kObservations), speedRow, 1, 1000020);
    f.Edit(P::kObservations, kFiltRowSpeedObs, 1);
    EXPECT_EQ(f.filters.Find(1, 1)->speedObs, 1000020);
    EXPECT_EQ(f.page->RowOf(P::kObservationParameters, kFiltRowSpeedValue), -1);
    EXPECT_NE(f.page->RowOf(P::kObservationParameters, kFiltRowRejectSpeed), -1);
    f.G(P::kObservations).SetItemText(speedRow, 2, "-0.25");
    f.Edit(P::kObservations, kFiltRowSpeedObs, 2);
    // The SD belongs to the observation's entries, so it must arrive in every computation and not
    // just the one shown. The typed minus sign is dropped: -0.25 is stored as 0.25.
    for (int i = 0; i < f.computations.GetCount(); ++i)
        EXPECT_FLOAT_EQ(f.computations.GetAt(i)->FindEntry(1000020)->aprioriSd, 0.25f);
}

TEST(ObjectFilterPage, ResetThresholdsAndNormalisation)
{
    using P = CPageObjectFilter;
    FilterFixture f(2, 11);
    QGridCtrl& reset = f.G(P::kReset);
    Choose(reset, f.page->RowOf(P::kReset, kFiltRowResetOption), 1, 0x600);
    f.Edit(P::kReset, kFiltRowResetOption, 1);
    // Choosing 0x600 brings up the threshold rows and also changes the caption of the reset count
    // row to a time period.
    EXPECT_EQ(Shown(*f.page, P::kThresholds), (std::vector<int>{0, 22, 23}));
    EXPECT_EQ(CellText(f.G(P::kReset), f.page->RowOf(P::kReset, kFiltRowResetCount), 0), "Time period for reset");

    // The cases run in order on one page, each overwriting the value before it. Column 1 holds the
    // maximum, where 0.01 is raised to 0.1, and column 2 the time factor.
    struct Case
    {
        int col;
        const char* typed;
        double sFiltDef::*field;
        double stored;
    } cases[] = {
        {2, "-5", &sFiltDef::positionTimeFactor, 1.0}, // no absolute value: normalised to 1
        {2, "2.5", &sFiltDef::positionTimeFactor, 2.5},
        {1, "0.01", &sFiltDef::positionMaximum, 0.1},
        {1, "3", &sFiltDef::positionMaximum, 3.0},
    };
    for (const Case& c : cases)
    {
        f.G(P::kThresholds).SetItemText(1, c.col, c.typed);
        f.page->OnEndEdit(P::kThresholds, 1, c.col);
        EXPECT_DOUBLE_EQ(f.filters.Find(1, 1)->*c.field, c.stored) << c.typed;
    }
}

TEST(ObjectFilterPage, StrengthClassesAndAdvancedUsers)
{
    using P = CPageObjectFilter;
    FilterFixture f(2);
    const int row = f.page->RowOf(P::kGeneral, kFiltRowPositionStrength);
    Choose(f.G(P::kGeneral), row, 1, 4);
    f.Edit(P::kGeneral, kFiltRowPositionStrength, 1);
    // What is stored is the noise belonging to the class, not the class number; the next check
    // shows that the page finds class 4 again from that noise.
    EXPECT_DOUBLE_EQ(f.filters.Find(1, 1)->positionNoise, GetPositionNoiseForStrength(4));
    EXPECT_EQ(CellChoice(f.G(P::kGeneral), row, 1), 4);

    PageSettings advanced;
    advanced.advancedUser = 1;
    // The user level comes with the settings, so they are passed again and the page reactivated;
    // the same cell then takes a typed number in place of a class.
    f.page->SetDefinitionLists(f.All(), advanced);
    f.page->OnSetActive();
    f.G(P::kGeneral).SetItemText(row, 1, "0.3");
    f.Edit(P::kGeneral, kFiltRowPositionStrength, 1);
    EXPECT_DOUBLE_EQ(f.filters.Find(1, 1)->positionNoise, 0.3);
}

TEST(ObjectFilterPage, LeavingAModifiedPageResetsLinkedObjects)
{
    using P = CPageObjectFilter;
    FilterFixture f(2);
    // The ROV hangs below the vessel (a node link from CRP to the beacon).
    f.nodes.FindById(40001)->number = 101;
    f.nodes.FindById(40003)->number = 103;
    // The link record names nodes by their number, not their id, which is why both nodes are
    // numbered first. The remaining elements are zero.
    const int32_t link[28] = {101, 103};
    f.header.AddRecord(HdrId::NodeLink, sizeof link, link, -1);
    sFiltDef* rov = f.Filter(1, 2);
    // Model 4 and the priority flag are chosen to differ from the expected results, so an
    // untouched filter cannot pass for a reset one.
    rov->dynamicModel = 4;
    rov->priorityNodeNew = 1;
    f.page->SetFilterDefinition(1, *f.def, &f.filters);
    f.page->OnSetActive();

    // Leaving without a change passes nothing on.
    EXPECT_TRUE(f.page->OnKillActive());
    EXPECT_EQ(rov->dynamicModel, 4);

    f.page->OnSetActive();
    Choose(f.G(P::kGeneral), 1, 1, 3);
    f.Edit(P::kGeneral, kFiltRowDynamicModel, 1);
    EXPECT_TRUE(f.page->OnKillActive());
    EXPECT_FALSE(f.page->IsModified());
    // The linked filter does not inherit model 3: its model goes back to 0 and its priority node
    // is cleared, while the prediction flags are copied from the page's filter.
    EXPECT_EQ(rov->dynamicModel, 0);
    EXPECT_EQ(rov->predictionFlags, f.filters.Find(1, 1)->predictionFlags);
    EXPECT_EQ(rov->priorityNodeNew, 0);
}

} // namespace
} // namespace Rux::ComputationSetup
