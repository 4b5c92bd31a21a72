// The dredging production page: the densities locked on the material, the
// bounds of the typed values, the trip-volume rows per mode over a dredging
// system's hopper bays (limited to the record's ten slots).
#include <gtest/gtest.h>

#include "Core/app/SessionSetupRun.h"
#include "Core/setup/session/DredgingProductionRules.h"
#include "Core/setup/session/ui/SessionDredgingProduction.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/tests/session_dialog_fixture.h"
#include "libraries/database/HdrList.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/suite/UnitLibrary.h"

#include <cstring>

using namespace Rux::SessionSetup;
using Rux::SessionSetup::Testing::DialogFixture;
using P = CSessionDredgingProduction;

namespace
{
// Makes a header list with one dredging system of the given bay count, or with no system at all
// when bays is 0.
struct ProductionFixture : DialogFixture
{
    explicit ProductionFixture(int bays)
    {
        if (bays > 0)
        {
            // A dredging system record (552 bytes) with its bay count at 44.
            std::vector<BYTE> record(553, 0);
            std::memcpy(&record[44], &bays, sizeof bays);
            header.AddRecord(207, 552, record.data(), -1);
        }
        // The links are set before Open, which runs the initialisation that needs them.
        dialog->Links().header = &header;
        dialog->Links().run = &run;
    }
    // Runs the dialog's initialisation on each call, so the tests call it once per fixture. It
    // gives null when that fails or another page is shown.
    P* Open()
    {
        if (!dialog->OnInitDialog())
            return nullptr;
        dialog->Property().ShowPage(25, 28, 0, true);
        return qobject_cast<P*>(dialog->Property().GetContent());
    }
    Rux::Dredging::CDredgingProductionSettings& S() { return dialog->Dredging().setup.Production; }
    CHdrList header;
    Rux::App::sSessionSetupRun run;
};

// Reads the label column from row 1 on, leaving out the heading row.
std::vector<QString> Labels(const QGridCtrl& g)
{
    std::vector<QString> labels;
    for (int row = 1; row < g.GetRowCount(); ++row)
        labels.push_back(g.GetItemText(row, 0));
    return labels;
}

// Only sets the box. The setup changes when the caller then ends the edit on column 0 of that row.
// The cell must be a check box, since the cast is not tested.
void ProductionCheck(QGridCtrl& g, int row, bool on)
{
    dynamic_cast<CGridCellCheck*>(g.GetCell(row, 0))->SetCheck(on);
}
} // namespace

// Checks the row rule alone, then follows one page through per-bay, total and unmatched modes, and
// last a system with too many bays. The rows depend on the mode, so the row numbers mean different
// things after each change.
TEST(DredgingProductionPage, TripVolumeRowsFollowTheModeAndTheBays)
{
    using R = eTripVolumeRow;
    struct Case
    {
        int mode, bays;
        std::vector<R> rows;
    };
    // Mode 0 gives the total, mode 1 a row per bay, and other modes the mode row without even a
    // separator. Per-bay mode without bays keeps the separator, and twelve bays are cut to ten.
    const Case cases[] = {
        {0, 3, {R::Mode, R::Separator, R::Total}},
        {1, 3, {R::Mode, R::Separator, R::Bay, R::Bay, R::Bay}},
        {2, 3, {R::Mode}},
        {-1, 3, {R::Mode}},
        {1, 0, {R::Mode, R::Separator}},
        {1,
         12,
         {R::Mode, R::Separator, R::Bay, R::Bay, R::Bay, R::Bay, R::Bay, R::Bay, R::Bay, R::Bay, R::Bay, R::Bay}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TripVolumeRows(c.mode, c.bays), c.rows) << c.mode << " " << c.bays;

    ProductionFixture f(3);
    P* page = f.Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Bays(), 3);
    QGridCtrl& g = page->TripGrid();
    EXPECT_EQ(Labels(g), (std::vector<QString>{"Volume Mode", "", "Total Volume"}));
    // The texts are matched against the mode's choices, and the position found is stored: this one
    // is 1. Ending the edit builds the rows again.
    g.SetItemText(1, 1, "Manual - Per Bay");
    page->OnTripEndEdit(1, 1);
    EXPECT_EQ(f.S().VolumeMode, 1);
    EXPECT_EQ(Labels(page->TripGrid()),
              (std::vector<QString>{"Volume Mode", "", "Bay 1 Volume", "Bay 2 Volume", "Bay 3 Volume"}));
    // The bays start at row 3, after the mode and the separator. Row 4 is therefore bay 2 and
    // belongs to Volumes[1], row 5 to Volumes[2], where the negative entry must not appear.
    page->TripGrid().SetItemText(4, 1, "250.5");
    page->TripGrid().SetItemText(5, 1, "-4");
    page->OnTripEndEdit(4, 1);
    EXPECT_EQ(f.S().Volumes[1], 250.5);
    EXPECT_EQ(f.S().Volumes[2], 0.0);
    // Bay 1 and the total share the first volume.
    page->TripGrid().SetItemText(3, 1, "99");
    page->OnTripEndEdit(3, 1);
    // Row 3 is bay 1 before the change and the total after it, and the 99 typed for the bay is
    // still there.
    page->TripGrid().SetItemText(1, 1, "Manual - Total Value");
    page->OnTripEndEdit(1, 1);
    EXPECT_EQ(page->TripGrid().GetItemText(3, 1), "99.0");
    // A mode text that matches nothing leaves only the mode row.
    page->TripGrid().SetItemText(1, 1, "Nonsense");
    page->OnTripEndEdit(1, 1);
    // An unmatched text is stored as -1 here, while the dumping page falls back to its first
    // choice. The two rows left are the headings and the mode.
    EXPECT_EQ(f.S().VolumeMode, -1);
    EXPECT_EQ(page->TripGrid().GetRowCount(), 2);

    // More bays than the record holds: ten rows.
    ProductionFixture many(12);
    // Set before Open so that the first build already uses per-bay rows.
    many.S().VolumeMode = 1;
    P* manyPage = many.Open();
    ASSERT_NE(manyPage, nullptr);
    // Heading row, then mode and separator, then the ten slots: 1 + 2 + 10 = 13 rows for twelve
    // bays.
    EXPECT_EQ(manyPage->TripGrid().GetRowCount(), 1 + 2 + kTripVolumeSlots);
}

// Checks that showing the page forces the density overrules on, then the bounds of each typed
// value, then the switch that makes the production editable.
TEST(DredgingProductionPage, DensitiesProductionAndTolerance)
{
    // The unit applies to the whole process and its name appears in the texts compared below, so
    // the test sets it rather than relying on an earlier one.
    ASSERT_TRUE(SetUnit(UNIT_METERS));
    ProductionFixture f(0);
    // Cleared first, so that the sum of 3 after opening can only come from the page.
    f.S().OverruleDensitySolid = f.S().OverruleDensityWater = f.S().OverruleDensityInSitu = 0;
    P* page = f.Open();
    ASSERT_NE(page, nullptr);
    QGridCtrl& g = page->ProductionGrid();
    // The densities are overruled whenever the page was shown.
    EXPECT_EQ(f.S().OverruleDensitySolid + f.S().OverruleDensityWater + f.S().OverruleDensityInSitu, 3);
    EXPECT_EQ(g.GetItemText(P::kRowSolid, 1), "(See Dumping Material)");
    // The user can't switch the overrule off: the box is there but does not toggle.
    EXPECT_FALSE(dynamic_cast<CGridCellCheck*>(g.GetCell(P::kRowWater, 0))->IsToggleEnabled());
    EXPECT_TRUE(g.GetItemText(P::kRowWater, 1).startsWith("1.020 "));
    EXPECT_EQ(g.GetRowHeight(P::kRowSeparator), 4);
    struct Case
    {
        int row;
        const char* typed;
        double expected;
    };
    // The water density has a floor of 0.5, which also catches text without a number. A negative
    // tolerance loses its sign, so -3 gives 3.0, while a negative production becomes 0. The
    // tolerance is found even behind leading words.
    const Case cases[] = {
        {P::kRowWater, "0.2", 0.5},
        {P::kRowWater, "abc", 0.5},
        {P::kRowWater, "1.1 t/m3", 1.1},
        {P::kRowPmo, "-3", 3.0},
        {P::kRowPmo, "Tolerance 1.25 Meter", 1.25},
        {P::kRowProduction, "-2", 0.0},
        {P::kRowProduction, "4.5", 4.5},
    };
    for (const Case& c : cases)
    {
        // Begin, text, end is the order of a real edit; the begin step puts the bare number in the
        // cell, so it must come before the typed text.
        page->OnProductionBeginEdit(c.row, 1);
        g.SetItemText(c.row, 1, c.typed);
        page->OnProductionEndEdit(c.row, 1);
        const double stored = c.row == P::kRowWater ? f.S().WaterDensity
                              : c.row == P::kRowPmo ? f.S().PMOTolerance
                                                    : f.S().Production;
        EXPECT_EQ(stored, c.expected) << c.typed;
    }
    // Overrule Production: editable at once, the tolerance kept.
    EXPECT_TRUE(g.GetCell(P::kRowProduction, 1)->IsReadOnly());
    ProductionCheck(g, P::kRowProduction, true);
    // Column 0 reports the check box rather than the value, and the page unlocks the value cell in
    // the same step.
    page->OnProductionEndEdit(P::kRowProduction, 0);
    EXPECT_EQ(f.S().OverruleProduction, 1);
    EXPECT_FALSE(g.GetCell(P::kRowProduction, 1)->IsReadOnly());
    EXPECT_EQ(f.S().PMOTolerance, 1.25);
    EXPECT_EQ(g.GetItemText(P::kRowProduction, 1), "4.5 In Situ Cub. Meter / Sec");
    // The editor opens on the bare number.
    page->OnProductionBeginEdit(P::kRowPmo, 1);
    EXPECT_EQ(g.GetItemText(P::kRowPmo, 1), "1.25");
}
