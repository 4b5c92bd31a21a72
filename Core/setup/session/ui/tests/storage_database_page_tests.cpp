// The storage database page in the dialog: naming rows per scheme, the
// limits of typed numbers and arrow buttons, the picked file name, the job
// number with its history and the storage options.
#include <gtest/gtest.h>

#include "Core/dialogs/ui/DiaJobnumberHistory.h"
#include "Core/session/ProjectSettings.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/SessionStorageDatabase.h"
#include "Core/setup/session/ui/tests/session_dialog_fixture.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/GridBtnCell.h"
#include "libraries/ui/QGridCtrl.h"

#include <QGroupBox>

using namespace Rux::SessionSetup;
using Rux::SessionSetup::Testing::ClickButton;
using Rux::SessionSetup::Testing::DialogFixture;

namespace
{
CSessionStorageDatabase* OpenPage(DialogFixture& f)
{
    f.dialog->Bar().initialGroup = kGroupStorage;
    f.dialog->Bar().initialPage = 11;
    f.dialog->JobNumbers().historyPath = "/nonexistent/jobnumber_history.txt";
    if (!f.dialog->OnInitDialog())
        return nullptr;
    return qobject_cast<CSessionStorageDatabase*>(f.dialog->Property().GetContent());
}

// Types a text into a cell as the operator's edit leaves it.
void TypeInDatabaseGrid(QGridCtrl& g, int row, int col, const QString& text)
{
    g.SetItemText(row, col, text);
    g.GetCell(row, col)->SetState(g.GetCell(row, col)->GetState() | GVIS_MODIFIED);
    g.NotifyEndEdit(row, col, 0);
}

// A click on the text part of a button cell (the buttons sit at the right).
void ClickText(QGridCtrl& g, int row, int col)
{
    auto* b = dynamic_cast<CGridBtnCellBase*>(g.GetCell(row, col));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->HitTest(QRect(0, 0, 300, 20), QPoint(2, 10), g.fontMetrics()), -1);
    g.NotifyClick(row, col);
}

std::vector<int> Shown(const QGridCtrl& g)
{
    std::vector<int> rows;
    for (int r = 0; r < g.GetRowCount(); ++r)
        if (g.GetRowHeight(r) > 0)
            rows.push_back(r);
    return rows;
}
} // namespace

TEST(StorageDatabasePage, SchemeSwitchesRowsAndNames)
{
    DialogFixture f;
    f.session.PredefinedStorageName = 0;
    CSessionStorageDatabase* page = OpenPage(f);
    ASSERT_NE(page, nullptr);
    QGridCtrl& g = page->NameGrid();
    ASSERT_EQ(g.GetRowCount(), 8);
    // Scheme 0 is not offered: an empty value, the separators and the plain file row.
    EXPECT_EQ(g.GetItemText(0, 1), "");
    EXPECT_EQ(Shown(g), (std::vector<int>{0, 1, 5, 6}));
    // Reading keeps scheme 0 (the text names no scheme).
    TypeInDatabaseGrid(g, 4, 1, "Harbour");
    EXPECT_EQ(f.session.PredefinedStorageName, 0);

    TypeInDatabaseGrid(g, 0, 1, "COUNTER - [ User Defined ]");
    EXPECT_EQ(f.session.PredefinedStorageName, 6);
    EXPECT_EQ(Shown(g), (std::vector<int>{0, 1, 3, 4, 5, 7}));
    EXPECT_EQ(f.dialog->Storage().databasePath, "/p/Database/Survey - 1.db") << "the names were rebuilt";
    EXPECT_EQ(g.GetItemText(7, 1), "Survey - 1.db");
    TypeInDatabaseGrid(g, 0, 1, "prefix nr - line name");
    EXPECT_EQ(f.session.PredefinedStorageName, 1);
    EXPECT_EQ(Shown(g), (std::vector<int>{0, 1, 2, 5, 6}));
    f.dialog->OnCancel();
}

TEST(StorageDatabasePage, NumbersArrowsAndPickedFile)
{
    DialogFixture f;
    f.session.PredefinedStorageName = 5;
    Testing::ScriptedFileDialog files;
    f.dialog->m_fileDialogs = &files;
    CSessionStorageDatabase* page = OpenPage(f);
    ASSERT_NE(page, nullptr);
    QGridCtrl& g = page->NameGrid();
    const struct
    {
        const char* text;
        int stored;
    } typed[] = {{"0", 1}, {"-3", 1}, {"10000", 1}, {"9999", 9999}, {"12 x", 12}};
    for (const auto& t : typed)
    {
        TypeInDatabaseGrid(g, 2, 1, t.text);
        EXPECT_EQ(f.session.SequenceNr, t.stored) << t.text;
    }
    TypeInDatabaseGrid(g, 3, 1, "9999");
    ClickButton(g, 3, 1, 0);
    EXPECT_EQ(f.session.UniqueCounter, 1) << "up from 9999 wraps";
    ClickButton(g, 3, 1, 1);
    EXPECT_EQ(f.session.UniqueCounter, 1) << "down stops at 1";
    ClickButton(g, 3, 1, 0);
    EXPECT_EQ(f.session.UniqueCounter, 2);

    // The "..." button: the picked name without its file number.
    files.path = "/p/Database/Survey - 0003.db";
    ClickButton(g, 7, 1, 0);
    EXPECT_EQ(files.runs, 1);
    EXPECT_EQ(f.session.UserFormat, "Survey");
    EXPECT_EQ(files.presets.title.str(),
              "Save Storage database in " +
                  CProjectSettings::Instance().GetFolder(kProjectFolderDatabaseFiles, false).str());
    EXPECT_EQ(files.flags & (OFN_HIDEREADONLY | OFN_NOCHANGEDIR), DWORD(OFN_HIDEREADONLY | OFN_NOCHANGEDIR));
    // A click on the text opens nothing; Cancel changes nothing.
    ClickText(g, 7, 1);
    EXPECT_EQ(files.runs, 1);
    files.path.clear();
    ClickButton(g, 7, 1, 0);
    EXPECT_EQ(files.runs, 2);
    EXPECT_EQ(f.session.UserFormat, "Survey");
    f.dialog->OnCancel();
}

TEST(StorageDatabasePage, JobNumberHistoryAndOptions)
{
    DialogFixture f;
    CProjectSettings::Instance().SetJobNumber("A");
    f.dialog->Values().waterColumnSystems = "Multibeam 1";
    CSessionStorageDatabase* page = OpenPage(f);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ProjectGrid().GetItemText(0, 1), "A");
    f.dialog->JobNumbers().numbers = {"A", "B", "A", ""};
    std::vector<std::string> offered;
    page->m_runHistory = [&](CDiaJobnumberHistory& d) {
        offered = d.m_jobNumbers;
        d.m_chosen = "B";
        return int(QDialog::Accepted);
    };
    ClickButton(page->ProjectGrid(), 0, 1, 0);
    EXPECT_EQ(offered, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(f.dialog->JobNumbers().numbers.front(), "B");
    EXPECT_EQ(CProjectSettings::Instance().GetJobNumber(), "B") << "the project takes it at once";
    TypeInDatabaseGrid(page->ProjectGrid(), 0, 1, "b");
    EXPECT_EQ(CProjectSettings::Instance().GetJobNumber(), "b") << "a change of case counts";
    // Another page and back: the number at open is still the project's first one.
    f.dialog->Property().ShowPage(kGroupStorage, 15, 0, false);
    f.dialog->Property().ShowPage(kGroupStorage, 11, 0, false);
    page = qobject_cast<CSessionStorageDatabase*>(f.dialog->Property().GetContent());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ProjectGrid().GetItemText(0, 1), "b");
    EXPECT_EQ(f.dialog->JobNumbers().atOpen, "A");

    // Only the water-column list is filled: one option row, its check is the session flag.
    ASSERT_EQ(page->OptionRows().size(), 1u);
    EXPECT_FALSE(page->OptionGroup().isHidden());
    QGridCtrl& o = page->OptionGrid();
    EXPECT_EQ(o.GetItemText(0, 1), "Disabled");
    if (auto* c = dynamic_cast<CGridCellCheck*>(o.GetCell(0, 0)))
        c->SetCheck(true);
    TypeInDatabaseGrid(o, 0, 0, o.GetItemText(0, 0));
    EXPECT_NE(f.session.OptionFlags & CSession::OptionWaterColumn, 0);
    EXPECT_EQ(o.GetItemText(0, 1), "Enabled");
    f.dialog->OnCancel();
    EXPECT_EQ(CProjectSettings::Instance().GetJobNumber(), "A") << "Cancel gives the number back";
}

TEST(StorageDatabasePage, NoOptionListsHideTheOptions)
{
    DialogFixture f;
    CSessionStorageDatabase* page = OpenPage(f);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->OptionRows().empty());
    EXPECT_TRUE(page->OptionGroup().isHidden());
    f.dialog->OnCancel();
}
