// The setup dialogs' tables in the running program: the Controller started
// online in this process on the demonstration project as scripts/demo
// writes it (a multibeam echosounder and an ADCP's module data), the setup
// dialogs opened with the operator's command and walked page by page (every
// tab of a page sheet). Every shown column of every table on a page is wide
// enough for its widest value and its header, a drop-down cell's text
// beside its arrow, when the page opens and when it opens again; the
// position filter and results tables show all their rows.
#include "Core/setup/computation/ui/AdjustmentProperty.h"
#include "Core/setup/computation/ui/DORVuTree.h"
#include "Core/setup/computation/ui/DiaAdjustmentSetup.h"
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/SetupPage.h"
#include "Core/shell/ui/ComputationSetupHost.h"
#include "Core/shell/ui/SessionSetupHost.h"
#include "Core/shell/ui/tests/controller_in_process.h"
#include "Core/shell/ui/tests/cut_texts.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/ui/ShortcutBarCtrl.h"
#include "Core/app/RunState.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace
{
const auto* g_tablesHome = ::testing::AddGlobalTestEnvironment(new shell_test::PrivateHome);

// The demonstration's survey as scripts/demo writes it.
const std::vector<std::string> kDemoArgs = {"--multibeam", "3", "--module-data", "5"};

// "page/grid column n: w < content" for every shown column of every shown
// table under the widget that cuts its values, and every cell drawn cut.
std::string CutColumns(QWidget& root, const std::string& where)
{
    QApplication::processEvents();
    QApplication::processEvents();
    std::ostringstream cut;
    for (QGridCtrl* g : root.findChildren<QGridCtrl*>())
    {
        if (!g->isVisibleTo(&root) || g->GetRowCount() == 0)
            continue;
        for (int col = 0; col < g->GetColumnCount(); ++col)
        {
            const int width = g->GetColumnWidth(col);
            const int content = g->GetColumnContentWidth(col);
            if (width > 0 && width < content)
                cut << where << " " << g->parentWidget()->objectName().toStdString() << " column " << col << " \""
                    << g->GetItemText(0, col).toStdString() << "\": " << width << " < " << content << "\n";
        }
    }
    // What is drawn: no cell cut at the fraction of a pixel either.
    cut << cut_texts::CutGridCells(root, where);
    return cut.str();
}

// "page table: rows of h in a view of v" for every shown table of the
// position filter and results pages (settings tables, each a few rows)
// that does not show all its rows.
std::string HiddenRows(QWidget& root, const std::string& where)
{
    std::ostringstream out;
    for (QGridCtrl* g : root.findChildren<QGridCtrl*>())
    {
        QWidget* page = g->parentWidget();
        while (page && !page->inherits("Rux::ComputationSetup::CFilterPageBase"))
            page = page->parentWidget();
        if (!page || !g->isVisibleTo(&root))
            continue;
        if (g->viewport()->height() < g->GetVirtualHeight())
            out << where << " " << page->metaObject()->className() << " table \"" << g->GetItemText(0, 0).toStdString()
                << "\": rows of " << g->GetVirtualHeight() << " in a view of " << g->viewport()->height() << "\n";
    }
    return out.str();
}

// The checks of the shown item, on every tab of its sheet: each tab shown
// as the operator picks it.
std::string CutOnEveryTab(QWidget& dialog, const std::string& where)
{
    std::string cut = CutColumns(dialog, where) + HiddenRows(dialog, where);
    for (QTabWidget* sheet : dialog.findChildren<QTabWidget*>())
    {
        if (!sheet->isVisibleTo(&dialog))
            continue;
        const int shown = sheet->currentIndex();
        for (int tab = 0; tab < sheet->count(); ++tab)
        {
            if (tab == shown)
                continue;
            sheet->setCurrentIndex(tab);
            const std::string here = where + " tab " + sheet->tabText(tab).toStdString();
            cut += CutColumns(dialog, here) + HiddenRows(dialog, here);
        }
        sheet->setCurrentIndex(shown);
    }
    return cut;
}
} // namespace

// Computation Setup: every item of the overview and the position view, on
// every tab of its sheet.
TEST(SetupTablesProgram, EveryComputationSetupTableShowsItsValuesWhole)
{
    controller_in_process::RunningController c{"setup-tables-computation", kDemoArgs};
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(controller_in_process::RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
    c.app.m_options.advancedUserSupport = 1;
    std::string cut;
    int pages = 0;
    for (int opening = 0; opening < 2; ++opening)
    {
        c.frame->ComputationSetup()->m_runModal = [&](Rux::ComputationSetup::CDiaAdjustmentSetup& d) {
            d.resize(1000, 640);
            d.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
            const int shortcuts = d.Bar()->FindGroupById(Rux::ComputationSetup::CDiaAdjustmentSetup::kGroupShortcuts);
            for (int view : {Rux::ComputationSetup::kViewOverview, Rux::ComputationSetup::kViewPosition})
            {
                d.Bar()->SelectItem(shortcuts, d.Bar()->FindItemById(shortcuts, view));
                Rux::ComputationSetup::CDORVuTree& tree = *d.Tree();
                tree.expandAll();
                const size_t count = tree.Data().Items().size();
                for (size_t i = 0; i < count && i < tree.Data().Items().size(); ++i)
                {
                    const QModelIndex index = tree.Model().IndexOf(int(i));
                    if (!index.isValid())
                        continue;
                    tree.setCurrentIndex(index);
                    ++pages;
                    cut += CutOnEveryTab(d, "opening " + std::to_string(opening) + " view " + std::to_string(view) +
                                                " item " + index.data().toString().toStdString());
                }
            }
            d.OnCancel();
            return d.result();
        };
        ASSERT_TRUE(c.frame->RunCommand(32800));
    }
    EXPECT_GT(pages, 4);
    EXPECT_EQ(cut, "");
}

// Session Setup: the line databases the group opens on, and every page of
// the groups, twice, at the dialog's own size: every page's controls lie
// inside the page and show their texts whole.
TEST(SetupTablesProgram, EverySessionSetupTableShowsItsValuesWhole)
{
    controller_in_process::RunningController c{"setup-tables-session", kDemoArgs};
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(controller_in_process::RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
    std::string cut, outside;
    std::set<std::string> seen;
    for (int opening = 0; opening < 2; ++opening)
    {
        c.frame->SessionSetup()->m_runModal = [&](Rux::SessionSetup::CDiaSessionSetup& d) {
            d.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
            const std::pair<int, int> pages[] = {{0, 5},   {0, 6},   {0, 7},   {0, 8},   {0, 9},   {10, 11}, {10, 12},
                                                 {10, 13}, {10, 14}, {10, 15}, {10, 16}, {17, 18}, {31, 32}, {34, 35}};
            for (const auto& [group, page] : pages)
            {
                d.Property().ShowPage(group, page, 0, true);
                QWidget* shown = d.Property().GetContent();
                if (!shown)
                    continue;
                seen.insert(shown->objectName().toStdString());
                outside += cut_texts::ControlsOutside(*shown, shown->objectName().toStdString());
                // ... and those of the sounding-grid sheet's shown page.
                if (QWidget* page = d.Property().Page(); page && page != shown)
                    outside += cut_texts::ControlsOutside(*page, page->objectName().toStdString());
                outside += cut_texts::CutTexts(*shown, shown->metaObject()->className());
                cut += CutColumns(d, "opening " + std::to_string(opening) + " " + shown->objectName().toStdString());
            }
            d.OnCancel();
            return d.result();
        };
        ASSERT_TRUE(c.frame->RunCommand(3201));
    }
    EXPECT_EQ(seen.count("CSessionLineDatabases"), 1u);
    EXPECT_EQ(cut, "");
    // Each page lays out inside the dialog, its texts whole, at this system's fonts.
    EXPECT_EQ(outside, "");
}
