// The ADCP page in the page host: values shown with their units, an edit
// starts from the bare number, and the stored record is ordered.
#include <gtest/gtest.h>

#include "Core/session/ProjectSettings.h"
#include "Core/setup/computation/tests/tree_fixture.h"
#include "Core/setup/computation/ui/ComputationPageFactory.h"
#include "Core/setup/computation/ui/PageSystemAdcp.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/suite/UnitLibrary.h"

namespace Rux::ComputationSetup
{
namespace
{
using Testing::TreeFixture;

// Keeps the last flag passed to SetModified, so a test can see that the page reported an edit. The
// other notices are ignored.
struct AdcpOwner : IAdjustmentSetupOwner
{
    int modified = 0;
    void SetModified(int flag) override { modified = flag; }
    void SyncObjectSources(CAdjustDef*) override {}
    void RefreshComputations(CAdjustDef*) override {}
    void SetNavigation(bool) override {}
};

// Follows one record through the page: shown with units, reduced to bare numbers for editing, then
// written back to the map under the observation's id.
TEST(AdcpSystemPage, ShowsEditsAndStoresTheObservationsRecord)
{
    TreeFixture t;
    t.System(25, "ADCP", 45);
    t.Obs(1000022, "Speed", 113, 25, 40001, 0);
    Adcp::AdcpSettingsMap settings;
    Adcp::sAdcpSettingsRecord record = Adcp::sAdcpSettingsRecord::make(1000022);
    // Only the depth filter is on, which is why the depth row is ticked below and the speed row is
    // not.
    record.set_filter_flags(Adcp::kAdcpRejectByDepth);
    record.set_depth_min(2.0);
    record.set_depth_max(30.0);
    settings[1000022] = record;

    AdcpOwner owner;
    CComputationPageFactory factory;
    CAdjustmentProperty host(owner, factory);
    PlanContext c;
    c.lists = t.Lists();
    c.adcp = &settings;
    host.SetContext(c);
    ASSERT_EQ(host.ShowSystemPage(t.systems.FindById(25), 1), 1);
    auto* page = dynamic_cast<CPageSystemAdcp*>(host.GetContent());
    ASSERT_NE(page, nullptr);
    QGridCtrl& g = page->Grid();

    const CString format = CProjectSettings::Instance().GetNumberFormat();
    // The expected text is built with the project's own number format and unit, so the test holds
    // whatever these are set to.
    CString two;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    two.Format(format, 2.0);
#pragma GCC diagnostic pop
    const QString unit = QString::fromLocal8Bit(GetUnitAbbr());
    EXPECT_EQ(g.GetCell(1, 0)->GetText(), "Depth outside");
    EXPECT_EQ(g.GetCell(1, 1)->GetText(), QString::fromLocal8Bit(two.GetString()) + " [" + unit + "]");
    // The speed row shows its value and unit even though its filter is off, while row 2 has no
    // text in this column.
    EXPECT_TRUE(g.GetCell(3, 1)->GetText().endsWith(unit + "/s]"));
    EXPECT_TRUE(g.GetCell(2, 1)->GetText().isEmpty());
    EXPECT_TRUE(dynamic_cast<const CGridCellCheck*>(g.GetCell(1, 0))->GetCheck());
    EXPECT_FALSE(dynamic_cast<const CGridCellCheck*>(g.GetCell(3, 0))->GetCheck());

    // The unit must leave the cell before typing starts. Beginning the edit already marks the
    // sheet modified, before any value is stored.
    page->OnBeginEdit(1, 1);
    EXPECT_EQ(g.GetCell(1, 1)->GetText(), QString::fromLocal8Bit(two.GetString()));
    EXPECT_EQ(owner.modified, 1);

    // Depth 40 .. 5 and speed -1.5 .. 0.5 with the speed row ticked.
    g.SetItemText(1, 1, "40");
    g.SetItemText(1, 2, "5");
    dynamic_cast<CGridCellCheck*>(g.GetCell(3, 0))->SetCheck(true);
    g.SetItemText(3, 1, "-1.5");
    g.SetItemText(3, 2, "0.5");
    // One call stores the depth and the speed row together, both ticks and limits.
    page->OnEndEdit();
    const Adcp::sAdcpSettingsRecord& stored = settings[1000022];
    EXPECT_EQ(stored.filter_flags(), Adcp::kAdcpRejectByDepth | Adcp::kAdcpRejectBySpeed);
    EXPECT_EQ(stored.depth_min(), 5.0);
    EXPECT_EQ(stored.depth_max(), 40.0);
    // The sign is dropped before the limits are ordered: -1.5 and 0.5 become 1.5 and 0.5, then 0.5
    // .. 1.5. Ordering first would leave 1.5 as the minimum.
    EXPECT_EQ(stored.speed_min(), 0.5);
    EXPECT_EQ(stored.speed_max(), 1.5);
    EXPECT_EQ(settings.size(), 1u);
}

// The page must open without a record and must not create one when an edit ends.
TEST(AdcpSystemPage, WithoutARecordNothingIsShownOrStored)
{
    TreeFixture t;
    t.System(25, "ADCP", 45);
    t.Obs(1000022, "Speed", 113, 25, 40001, 0);
    Adcp::AdcpSettingsMap settings;
    AdcpOwner owner;
    CComputationPageFactory factory;
    CAdjustmentProperty host(owner, factory);
    PlanContext c;
    c.lists = t.Lists();
    c.adcp = &settings;
    host.SetContext(c);
    ASSERT_EQ(host.ShowSystemPage(t.systems.FindById(25), -1), 1);
    auto* page = dynamic_cast<CPageSystemAdcp*>(host.GetContent());
    EXPECT_TRUE(page->Grid().GetCell(1, 1)->GetText().isEmpty());
    page->Grid().SetItemText(1, 1, "3");
    page->OnEndEdit();
    // Checked with empty(), because looking the id up with [] would itself insert a record.
    EXPECT_TRUE(settings.empty());
}

} // namespace
} // namespace Rux::ComputationSetup
