// The device-control page offscreen: the device's settings as a grid, an
// accepted edit logged once and reported with flag 2, edits outside the
// value column or refused by the setting ignored, and the grid read-only
// after an apply until the device reports new settings.
#include "Core/setup/echosounder/ui/PageEchoSounderControl.h"

#include "libraries/ui/base/GridRows.h"
#include "platform/kits/grid/GridCtrl.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace Rux::Echosounder;
using namespace Rux::Echosounder::ui;

namespace
{
class ControlPageHost : public IPageHost
{
public:
    std::vector<std::pair<int, bool>> calls;
    void SetModified(int flags, bool enableApply) override { calls.push_back({flags, enableApply}); }
    void ApplySettings(bool) override {}
};

sDeviceControlEntry Device()
{
    sDeviceControlEntry entry;
    entry.deviceId = 40;
    auto gain = std::make_unique<QGridRowInt>();
    gain->m_strId = "5|40|0";
    gain->m_strName = "Gain";
    gain->m_nMin = 0;
    gain->m_nMax = 20;
    gain->SetValueInt(3);
    entry.rows.Add(std::move(gain));
    auto range = std::make_unique<QGridRowInt>();
    range->m_strId = "6|40|0";
    range->m_strName = "Range";
    range->m_nMax = 500;
    range->SetValueInt(100);
    entry.rows.Add(std::move(range));
    return entry;
}

void Edit(CPageEchoSounderControl& page, int row, int col, const char* text)
{
    page.Grid()->SetItemText(row, col, text);
    page.OnEndEditSetting(row, col);
}
} // namespace

TEST(DeviceControlPage, EditsAreLoggedOnceAndMarkTheDialog)
{
    sDeviceControlEntry device = Device();
    CEditLog log;
    ControlPageHost host;
    CPageEchoSounderControl page;
    page.device = &device;
    page.editLog = &log;
    page.host = &host;
    page.OnInitDialog();
    ASSERT_EQ(page.Grid()->GetRowCount(), 2);
    EXPECT_EQ(page.Grid()->GetItemText(0, 0), "Gain");
    EXPECT_EQ(page.Grid()->GetItemText(1, 1), "100");
    EXPECT_EQ(page.Status()->text(), "Unknown");

    Edit(page, 0, 0, "x"); // the name column: nothing
    Edit(page, 0, 1, "3"); // the same value: not accepted
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(host.calls.empty());
    Edit(page, 0, 1, "7");
    Edit(page, 0, 1, "9");
    EXPECT_EQ(device.rows.FindById("5|40|0")->GetDisplayText(), CString("9"));
    EXPECT_EQ(log, (CEditLog{{40, "5|40|0"}}));
    EXPECT_EQ(host.calls, (std::vector<std::pair<int, bool>>{{2, true}, {2, true}}));
    Edit(page, 1, 1, "900"); // clamped by the setting to its maximum
    EXPECT_EQ(page.Grid()->GetItemText(1, 1), "500");
    EXPECT_EQ(log.size(), 2u);
}

TEST(DeviceControlPage, LockedAfterApplyUntilTheDeviceReportsNewSettings)
{
    sDeviceControlEntry device = Device();
    CEditLog log;
    CPageEchoSounderControl page;
    page.device = &device;
    page.editLog = &log;
    page.OnInitDialog();
    page.LockGrid();
    EXPECT_TRUE(page.IsLocked());
    Edit(page, 0, 1, "12");
    EXPECT_EQ(device.rows.FindById("5|40|0")->GetDisplayText(), CString("3"));
    page.Refresh(); // nothing new from the device
    EXPECT_TRUE(page.IsLocked());
    device.rows.FindById("5|40|0")->SetValueInt(12); // the device reports
    page.Refresh();
    EXPECT_FALSE(page.IsLocked());
    EXPECT_EQ(page.Grid()->GetItemText(0, 1), "12");
    EXPECT_EQ(std::string(CPageEchoSounderControl::StatusText(4)), "Scanning");
    EXPECT_EQ(std::string(CPageEchoSounderControl::StatusText(9)), "???");
}
