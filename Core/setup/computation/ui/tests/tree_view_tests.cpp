// The tree view: clicks on state images and on texts, navigation lock and
// the remembered selection in the settings key.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <filesystem>

#include "Core/setup/computation/tests/tree_fixture.h"
#include "Core/setup/computation/ui/DORVuTree.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/win32/Registry.h"

namespace Rux::ComputationSetup
{
namespace
{
using Testing::TreeFixture;

class ScratchRegistry
{
public:
    ScratchRegistry()
    {
        char tmpl[] = "/tmp/rux-comptree-XXXXXX";
        m_dir = ::mkdtemp(tmpl);
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, m_dir + "/user.db");
    }
    ~ScratchRegistry()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

private:
    std::string m_dir;
};

struct ShownTree
{
    TreeFixture t;
    CDORVuTree view;
    explicit ShownTree(int filter)
    {
        view.Bind(t.Lists());
        view.resize(400, 600);
        view.Fill(filter);
        view.expandAll();
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    QModelIndex IndexOf(const void* record, int computationId)
    {
        return view.Model().IndexOf(view.Data().FindTreeItem(record, computationId));
    }
};

TEST(ComputationTreeView, ClickOnTheStateImageSwitchesIt)
{
    ShownTree s(16);
    QSignalSpy clicked(&s.view, &CDORVuTree::stateClicked);
    const QModelIndex dx = s.IndexOf(s.t.observations.FindById(1000007), 1);
    ASSERT_TRUE(dx.isValid());
    QTest::mouseClick(s.view.viewport(), Qt::LeftButton, {}, s.view.StateImageRect(dx).center());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(dx.data(ComputationTreeModel::kStateRole).toInt(), kStateStandby);
    EXPECT_EQ(s.t.computations.FindById(1)->FindEntry(1000007)->state, kAdjEntrySuspended);
    EXPECT_EQ(s.view.currentIndex(), dx);

    // On the text the item is selected and nothing else changes.
    const QModelIndex usbl = s.IndexOf(s.t.systems.FindById(5), 1);
    QTest::mouseClick(s.view.viewport(), Qt::LeftButton, {}, s.view.visualRect(usbl).center() + QPoint(30, 0));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(s.view.currentIndex(), usbl);
    EXPECT_EQ(s.view.Data().Remembered().dataId, 5);
    EXPECT_TRUE(usbl.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(usbl.parent().data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(dx.data(Qt::FontRole).value<QFont>().bold());
}

TEST(ComputationTreeView, NoSelectionChangeWhileNavigationIsOff)
{
    ShownTree s(16);
    const QModelIndex before = s.view.currentIndex();
    s.view.SetNavigationEnabled(false);
    const QModelIndex usbl = s.IndexOf(s.t.systems.FindById(5), 1);
    QTest::mouseClick(s.view.viewport(), Qt::LeftButton, {}, s.view.visualRect(usbl).center());
    QTest::mouseClick(s.view.viewport(), Qt::LeftButton, {}, s.view.StateImageRect(usbl).center());
    QTest::keyClick(&s.view, Qt::Key_Down);
    EXPECT_EQ(s.view.selectionModel()->selectedIndexes().value(0), before);
    EXPECT_EQ(s.t.computations.FindById(1)->FindEntry(1000007)->state, kAdjEntryActive);
}

TEST(ComputationTreeView, SelectionIsRememberedInTheSettingsKey)
{
    ScratchRegistry registry;
    CRUXRegistry key("Dia2", 2, 1);
    {
        ShownTree s(752);
        s.view.SetSettingsKey(&key);
        ASSERT_TRUE(s.view.SelectItem(kKindSystem, 3, 2));
        s.view.SaveSelection();
    }
    BYTE buffer[32];
    DWORD type = 0, size = sizeof buffer;
    ASSERT_TRUE(key.QueryValue("Tree: Selected Item", type, buffer, size));
    EXPECT_EQ(size, 12u);

    TreeFixture t;
    CDORVuTree view;
    view.Bind(t.Lists());
    view.SetSettingsKey(&key);
    view.Fill(752);
    view.Fill(-1);
    EXPECT_EQ(view.SelectedItem(), view.Data().FindTreeItem(t.systems.FindById(3), 2));
    EXPECT_EQ(view.currentIndex(), view.Model().IndexOf(view.SelectedItem()));

    // A value of another size is no selection: the fill falls back.
    const BYTE odd[13] = {};
    key.SetValue("Tree: Selected Item", REG_BINARY, odd, sizeof odd);
    view.Fill(-1);
    EXPECT_EQ(view.Data().FindItem(view.SelectedItem())->kind, kKindObject);
}

} // namespace
} // namespace Rux::ComputationSetup
