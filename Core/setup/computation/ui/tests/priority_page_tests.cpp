// The priority page in the page host: the grid's rows and texts, ticks,
// the message when nothing stays enabled, and the move buttons.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <cstring>

#include "Core/setup/computation/tests/tree_fixture.h"
#include "Core/setup/computation/ui/ComputationPageFactory.h"
#include "Core/setup/computation/ui/PageObjectPriority.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/win32/MessageBox.h"

namespace Rux::ComputationSetup
{
namespace
{
using Testing::TreeFixture;

// Keeps what the tests check of the page's calls to its owner: the last modified flag and the
// number of refreshes. Source syncs and navigation switches are ignored.
struct PriorityOwner : IAdjustmentSetupOwner
{
    int modified = 0;
    int refreshed = 0;
    void SetModified(int flag) override { modified = flag; }
    void SyncObjectSources(CAdjustDef*) override {}
    void RefreshComputations(CAdjustDef*) override { ++refreshed; }
    void SetNavigation(bool) override {}
};

struct PriorityHost
{
    // The host is built from references to owner and factory, so both are declared before it and
    // are destroyed after it.
    TreeFixture t;
    PriorityOwner owner;
    CComputationPageFactory factory;
    CAdjustmentProperty host{owner, factory};
    std::vector<std::string> messages;
    // Priorities go to the fixture's objects by list position, not by id: {2, -1, 0} gives Vessel
    // 2, ROV -1 and Cutter 0. There must not be more values than objects.
    PriorityHost(std::initializer_list<int> priorities)
    {
        size_t i = 0;
        for (int p : priorities)
            t.objects.GetAt(int(i++))->priority = p;
        SetMessageBoxService(std::make_shared<HeadlessMessageBoxService>(
            [this](const MessageBoxRequest& r) { messages.push_back(r.text); }));
        PlanContext c;
        c.lists = t.Lists();
        c.viewFilter = kViewSteeredNode;
        host.SetContext(c);
        host.resize(400, 400);
        host.show();
    }
    // The installed service captured this, so it is taken out before messages is destroyed.
    ~PriorityHost() { SetMessageBoxService(nullptr); }
    // Opens the page on first use by showing node 40001 and returns the host's content afterwards;
    // the constructor has set the context by then.
    CPageObjectPriority& Page()
    {
        if (!host.GetContent())
        {
            EXPECT_EQ(host.ShowNodePage(t.nodes.FindById(40001), -1), 1);
        }
        return *dynamic_cast<CPageObjectPriority*>(host.GetContent());
    }
    std::string Shown()
    {
        std::string out;
        QGridCtrl& g = Page().Grid();
        for (int r = 1; r < g.GetRowCount(); ++r)
        {
            auto* check = dynamic_cast<const CGridCellCheck*>(g.GetCell(r, 0));
            out += (check && check->GetCheck() ? "[x] " : "[ ] ") + g.GetCell(r, 0)->GetText().toStdString() + " " +
                   g.GetCell(r, 1)->GetText().toStdString() + "\n";
        }
        return out;
    }
    // Rows count from 0 without the header, hence the + 1. The cell is set directly, so the end of
    // the edit has to be reported to the page by hand.
    void Tick(int row, bool on)
    {
        dynamic_cast<CGridCellCheck*>(Page().Grid().GetCell(row + 1, 0))->SetCheck(on);
        Page().OnEndEdit();
    }
};

TEST(ObjectPriorityPage, ShowsEnabledObjectsInOrderThenTheDisabled)
{
    PriorityHost h({2, -1, 0});
    EXPECT_EQ(h.Page().Grid().GetCell(0, 0)->GetText(), "Priority");
    EXPECT_EQ(h.Shown(), "[x] 1 Cutter\n[x] 2 Vessel\n[ ] Disabled ROV\n");

    h.Tick(2, true); // the disabled one joins below the last enabled one
    EXPECT_EQ(h.Shown(), "[x] 1 Cutter\n[x] 2 Vessel\n[x] 3 ROV\n");
    // Stored priorities start at 0 and the grid shows them plus one, so the ROV shown as 3 holds
    // 2.
    EXPECT_EQ(h.t.objects.FindById(2)->priority, 2);
    EXPECT_EQ(h.owner.modified, 1);
    EXPECT_GT(h.owner.refreshed, 0);

    h.Tick(0, false); // the gap closes
    EXPECT_EQ(h.Shown(), "[x] 1 Vessel\n[x] 2 ROV\n[ ] Disabled Cutter\n");
    EXPECT_TRUE(h.messages.empty());
}

TEST(ObjectPriorityPage, UntickingTheLastEnabledObjectReEnablesTheFirst)
{
    PriorityHost h({0, -1, -1});
    h.Tick(0, false);
    EXPECT_EQ(h.Shown(), "[x] 1 Vessel\n[ ] Disabled ROV\n[ ] Disabled Cutter\n");
    // Stops here when no box came up, since the next line reads messages[0].
    ASSERT_FALSE(h.messages.empty());
    EXPECT_EQ(h.messages[0], "Priority must be enabled for at least one of the available computations.");
}

TEST(ObjectPriorityPage, MoveButtonsFollowTheSelectedRow)
{
    PriorityHost h({0, 1, -1});
    CPageObjectPriority& page = h.Page();
    struct Case
    {
        int row;
        bool up, down;
    };
    // Moves stay among the enabled rows: row 1 is the last of them and cannot go down past the
    // disabled Cutter in row 2, which cannot move at all.
    for (const Case& k : {Case{0, false, true}, Case{1, true, false}, Case{2, false, false}})
    {
        page.SelectRow(k.row);
        EXPECT_EQ(page.MoveUpButton().isEnabled(), k.up) << k.row;
        EXPECT_EQ(page.MoveDownButton().isEnabled(), k.down) << k.row;
    }
    page.SelectRow(1);
    QTest::mouseClick(&page.MoveUpButton(), Qt::LeftButton);
    EXPECT_EQ(h.Shown(), "[x] 1 ROV\n[x] 2 Vessel\n[ ] Disabled Cutter\n");
    EXPECT_EQ(page.SelectedRow(), 0);
    EXPECT_EQ(h.t.objects.FindById(2)->priority, 0);
    EXPECT_EQ(h.t.objects.FindById(1)->priority, 1);
}

} // namespace
} // namespace Rux::ComputationSetup
