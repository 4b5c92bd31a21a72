// The output system's page inside the page host: its tree in the
// output-node view checks the output definition's node, and ticking another
// node moves the output there and marks the dialog modified.
#include <gtest/gtest.h>

#include <QTest>

#include "Core/setup/computation/tests/tree_fixture.h"
#include "Core/setup/computation/ui/ComputationPageFactory.h"
#include "Core/setup/computation/ui/DORVuTree.h"
#include "Core/setup/computation/ui/PageSystemOutput.h"

namespace Rux::ComputationSetup
{
namespace
{
using Testing::TreeFixture;

struct OutputOwner : IAdjustmentSetupOwner
{
    int modified = 0;
    void SetModified(int flag) override { modified = flag; }
    void SyncObjectSources(CAdjustDef*) override {}
    void RefreshComputations(CAdjustDef*) override {}
    void SetNavigation(bool) override {}
};

// Keeps all that the page host points to alive for as long as the host: the output list and the
// fixture's lists are reached through pointers in the plan context.
struct OutputPageHost
{
    TreeFixture t;
    COutputDefList outputs;
    OutputOwner owner;
    CComputationPageFactory factory;
    // Declared after owner and factory because it is built from references to both; members are
    // destroyed in reverse order, so the host goes first.
    CAdjustmentProperty host{owner, factory};
    // A nodeId of 0 leaves the output list empty, which is the case without a definition.
    explicit OutputPageHost(int nodeId)
    {
        if (nodeId)
        {
            COutputDef def;
            def.m_nSystemId = 7;
            // The second test opens the page for computation 1 and still expects this record, with
            // its -1, to be the one that is edited.
            def.m_nAdjustmentId = -1;
            def.m_nNodeId = nodeId;
            outputs.Add(def);
        }
        PlanContext c;
        c.lists = t.Lists();
        c.lists.outputs = &outputs;
        c.viewFilter = 752;
        host.SetContext(c);
        host.resize(400, 500);
        host.show();
    }
    // Null when the pane is empty or shows another page. Checked() uses the result unguarded, so a
    // test has to have shown the system page first.
    CPageSystemOutput* Page() { return dynamic_cast<CPageSystemOutput*>(host.GetContent()); }
    std::vector<int> Checked()
    {
        std::vector<int> ids;
        // The kind is tested before the cast, since only node items are known here to carry a
        // sNodeDef record.
        for (const TreeItem& item : Page()->Tree().Data().Items())
            if (item.kind == kKindNode && item.state == kStateEnabled)
                ids.push_back(static_cast<const sNodeDef*>(item.record)->id);
        return ids;
    }
};

TEST(OutputSystemPage, ChecksTheOutputNodeOnly)
{
    for (auto [node, checked] : std::vector<std::pair<int, std::vector<int>>>{
             {40002, {40002}}, // the definition's node
             {0, {}},          // no output definition
             {99999, {}},      // a node that no longer exists
         })
    {
        OutputPageHost h(node);
        ASSERT_EQ(h.host.ShowSystemPage(h.t.systems.FindById(7), -1), 1) << node;
        ASSERT_NE(h.Page(), nullptr);
        EXPECT_EQ(h.Page()->Tree().Data().ViewFilter(), kViewOutputNode);
        EXPECT_EQ(h.Checked(), checked) << node;
    }
}

TEST(OutputSystemPage, TickingANodeMovesTheOutputAndMarksTheDialog)
{
    OutputPageHost h(40002);
    ASSERT_EQ(h.host.ShowSystemPage(h.t.systems.FindById(7), 1), 1);
    CDORVuTree& tree = h.Page()->Tree();
    // A real click needs an exposed window, and the branches must be expanded so that the node's
    // row is laid out and has a state image to hit.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&h.host));
    tree.expandAll();
    const QModelIndex beacon = tree.Model().IndexOf(tree.Data().FindTreeItem(h.t.nodes.FindById(40003), -1));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.StateImageRect(beacon).center());
    EXPECT_EQ(h.outputs[0].m_nNodeId, 40003);
    EXPECT_EQ(h.outputs[0].m_nAdjustmentId, -1);
    // Comparing the whole list also proves that 40002 lost its tick.
    EXPECT_EQ(h.Checked(), std::vector<int>{40003});
    EXPECT_EQ(h.owner.modified, 1);
}

} // namespace
} // namespace Rux::ComputationSetup
