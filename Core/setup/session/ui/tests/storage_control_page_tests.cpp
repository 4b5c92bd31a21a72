// The storage control page in the dialog: the split limits as typed, the
// line selection and automatic recording rows, the area rules and the
// transfer rows; outside online mode the page stays empty.
#include <gtest/gtest.h>

#include "Core/dialogs/ui/DiaAutoSurveyArea.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/SessionStorageControl.h"
#include "Core/setup/session/ui/tests/session_dialog_fixture.h"
#include "libraries/ui/GridBtnCell.h"
#include "libraries/ui/QGridCtrl.h"

#include <limits>

using namespace Rux::SessionSetup;
using Rux::SessionSetup::Testing::DialogFixture;

namespace
{
CSessionStorageControl* OpenControlPage(DialogFixture& f)
{
    f.dialog->Bar().initialGroup = kGroupStorage;
    f.dialog->Bar().initialPage = 15;
    if (!f.dialog->OnInitDialog())
        return nullptr;
    return qobject_cast<CSessionStorageControl*>(f.dialog->Property().GetContent());
}

void Edit(QGridCtrl& g, int row, int col, const QString& text)
{
    g.SetItemText(row, col, text);
    g.GetCell(row, col)->SetState(g.GetCell(row, col)->GetState() | GVIS_MODIFIED);
    g.NotifyEndEdit(row, col, 0);
}

void Tick(QGridCtrl& g, int row, bool on)
{
    auto* c = dynamic_cast<CGridCellCheck*>(g.GetCell(row, 0));
    ASSERT_NE(c, nullptr);
    c->SetCheck(on);
    c->SetState(c->GetState() | GVIS_MODIFIED);
    g.NotifyEndEdit(row, 0, 0);
}

bool Shown(const QGridCtrl& g, int row)
{
    return g.GetRowHeight(row) > 0;
}
} // namespace

TEST(StorageControlPage, SplitLimits)
{
    DialogFixture f;
    f.dialog->Storage().dtmType = 1;
    CAutoSurvey& a = f.session.AutoSurvey;
    a.AutoSplitMode = 0;
    CSessionStorageControl* page = OpenControlPage(f);
    ASSERT_NE(page, nullptr);
    QGridCtrl& g = page->SplitGrid();
    EXPECT_FALSE(Shown(g, 1) || Shown(g, 2) || Shown(g, 3));
    f.dialog->Storage().databasePath.Empty();
    Edit(g, 0, 1, "Db File Size");
    EXPECT_EQ(a.AutoSplitMode, 2);
    EXPECT_EQ(f.dialog->Storage().databasePath, "/p/Database/Survey - 1.db") << "a split change renames";
    EXPECT_TRUE(Shown(g, 2));
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const std::pair<const char*, int32_t> sizes[] = {
        {"2047", 2146435072}, {"2048", kMax}, {"4096 [MB]", kMax}, {"0.05", 105472}, {"250", 262144000}};
    for (const auto& [text, bytes] : sizes)
    {
        Edit(g, 2, 1, text);
        EXPECT_EQ(a.MaxSizeDb, bytes) << text;
    }
    EXPECT_EQ(g.GetItemText(2, 1), "250.0 [MB]");
    Edit(g, 0, 1, "Time");
    Edit(g, 1, 1, "-5");
    EXPECT_EQ(a.MaxPeriodMin, 5);
    Edit(g, 1, 1, "0.5");
    EXPECT_EQ(a.MaxPeriodMin, 1);
    EXPECT_EQ(g.GetItemText(1, 1), "1 [min]");
    f.dialog->OnCancel();
}

TEST(StorageControlPage, DtmSizeNotOfferedForMappingFiles)
{
    DialogFixture f;
    f.dialog->Storage().dtmType = 2;
    f.session.AutoSurvey.AutoSplitMode = 3;
    CSessionStorageControl* page = OpenControlPage(f);
    ASSERT_NE(page, nullptr);
    auto* combo = dynamic_cast<CGridCellCombo*>(page->SplitGrid().GetCell(0, 1));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetOptions().size(), 3);
    EXPECT_EQ(page->SplitGrid().GetItemText(0, 1), "");
    EXPECT_TRUE(Shown(page->SplitGrid(), 3)) << "the DTM size row still shows";
    f.dialog->OnCancel();
}

TEST(StorageControlPage, RecordingRowsAreaRulesAndTransfer)
{
    DialogFixture f;
    CAutoSurvey& a = f.session.AutoSurvey;
    a.Type = 2;
    a.StartRecording = 1;
    a.StopRecording = 1;
    a.NextLineSelType = 1;
    CSessionStorageControl* page = OpenControlPage(f);
    ASSERT_NE(page, nullptr);
    QGridCtrl& r = page->AutoRecordingGrid();
    EXPECT_TRUE(Shown(r, kAutoRowWait));
    Edit(page->LineSelectionGrid(), 0, 1, "Disabled");
    EXPECT_EQ(a.NextLineSelType, 0);
    EXPECT_FALSE(Shown(r, kAutoRowWait)) << "hidden at once";
    Edit(r, kAutoRowOfftrack, 1, "-30");
    EXPECT_EQ(a.OfftrackWindow, 30);
    Edit(r, kAutoRowStopDeol, 1, "120");
    EXPECT_EQ(a.StopDEOL, 120);
    Tick(r, kAutoRowStopDeol, false);
    EXPECT_EQ(a.StopRecording, 0);

    // Area based: only the method and the area-rule rows; the check is StartRecording.
    Edit(r, kAutoRowMethod, 1, "Area based");
    EXPECT_EQ(a.Type, 5);
    for (int row = 1; row < kAutoRowAreaRules; ++row)
        EXPECT_FALSE(Shown(r, row)) << row;
    EXPECT_EQ(r.GetItemText(kAutoRowAreaRules, 1), "No valid area rules have been defined yet");
    page->m_runAreaRules = [](CDiaAutoSurveyArea& d) {
        sAreaRule rule;
        for (int i = 0; i < 3; ++i)
            rule.Where.Outline.Add(i, 2 * i * i);
        d.m_ruleSet.rules.push_back(rule);
        d.m_bActivate = 0;
        return int(QDialog::Accepted);
    };
    auto* b = dynamic_cast<CGridBtnCellBase*>(r.GetCell(kAutoRowAreaRules, 1));
    ASSERT_NE(b, nullptr);
    b->ClickBtn(0, 0, &r);
    b->ClickBtn(0, 1, &r);
    r.NotifyClick(kAutoRowAreaRules, 1);
    EXPECT_EQ(a.GetAreaRuleCount(), 1u);
    EXPECT_EQ(a.StartRecording, 0);
    EXPECT_EQ(page->AutoRecordingGrid().GetItemText(kAutoRowAreaRules, 1), "1 valid area rule is defined");

    // Time based: a start in the past becomes now.
    page->m_now = [] { return SYSTEMTIME{2030, 1, 2, 1, 12, 0, 0, 0}; };
    Edit(r, kAutoRowMethod, 1, "Time based");
    Tick(r, kAutoRowStartDate, true);
    EXPECT_EQ(a.StartTime.wYear, 2030);
    EXPECT_EQ(a.StartTime.wHour, 12);

    // Transfer: editing the method sets the verbose flag even for the same method.
    CBackup& backup = a.Backup;
    backup.BackupVerbose = 0;
    QGridCtrl& t = page->BackupGrid();
    Edit(t, kBackupRowMethod, 1, QString::fromUtf8(CBackup::GetMethodName(backup.BackupMethod).GetString()));
    EXPECT_EQ(backup.BackupVerbose, 1);
    EXPECT_TRUE(Shown(t, kBackupRowDbFolderGrey) != (backup.BackupMethod != 0));
    Edit(t, kBackupRowMethod, 1, "Move after EOL");
    EXPECT_EQ(backup.BackupMethod, 2);
    EXPECT_TRUE(Shown(t, kBackupRowDbFolder));
    Edit(t, kBackupRowIncludeXtf, 1, "Yes");
    EXPECT_NE(backup.BackupFlag & kBackupIncludeXtf, 0u);
    EXPECT_TRUE(Shown(t, kBackupRowXtfFolder));
    QString verb;
    page->m_shellOpen = [&](const QString& v, const QString&) { verb = v; };
    auto* log = dynamic_cast<CGridBtnCellBase*>(t.GetCell(kBackupRowLogFile, 1));
    ASSERT_NE(log, nullptr);
    log->ClickBtn(0, 0, &t);
    log->ClickBtn(0, 1, &t);
    t.NotifyClick(kBackupRowLogFile, 1);
    EXPECT_EQ(verb, "explore") << "no log today: the folder is shown";
    f.dialog->OnCancel();
}

TEST(StorageControlPage, EmptyOutsideOnlineMode)
{
    DialogFixture f(1);
    CSessionStorageControl page(*f.dialog, nullptr);
    page.OnInitDialog();
    EXPECT_TRUE(page.SplitGrid().isHidden() && page.BackupGrid().isHidden());
    EXPECT_EQ(page.SplitGrid().GetRowCount(), 0);
    EXPECT_EQ(page.AutoRecordingGrid().GetRowCount(), 0);
}
