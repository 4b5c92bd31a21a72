// The XTF storage page in the dialog: the storage mode and the file rows,
// the settings of the selected file, and the candidate lists built from the
// observations.
#include <gtest/gtest.h>

#include "Core/app/SessionSetupRun.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/SessionStorageXtf.h"
#include "Core/setup/session/ui/tests/session_dialog_fixture.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ui/QGridCtrl.h"

#include <QGroupBox>
#include <QLabel>

#include <cstring>

using namespace Rux::SessionSetup;
using Rux::SessionSetup::Testing::DialogFixture;
using K = CSessionStorageXtf;

namespace
{
struct XtfFixture : DialogFixture
{
    XtfFixture()
    {
        // The links hold the addresses of the fixture's own members, so the lists can still be
        // filled afterwards. All of this must be done before Open().
        dialog->Links().run = &run;
        dialog->Links().observations = &observations;
        dialog->Links().systems = &systems;
        AddSystem(1, "GNSS", 1);
        AddSystem(2, "Multibeam", 20);
        AddSystem(3, "Singlebeam A", 6);
        // Observation ids start with the digit of their system: 21 and 22 belong to system 2. This
        // lets the tests tell a stored observation id from a system id.
        AddObservation(11, 1, 30);
        // The same multibeam gets two observations of different types. Type 63 is listed as the
        // raw record and type 54 as the Rux record.
        AddObservation(21, 2, 63);
        AddObservation(22, 2, 54);
        AddObservation(31, 3, 50);
    }
    void AddSystem(int id, const char* name, int type)
    {
        CSysDefList::Records s;
        s.push_back(CSysDefList::NewRecord());
        s.back()->id = id;
        s.back()->type = type;
        std::strncpy(s.back()->name, name, sizeof s.back()->name - 1);
        systems.AppendAll(std::move(s));
    }
    void AddObservation(int id, int system, int type)
    {
        CObsDefList::Records o;
        o.push_back(CObsDefList::NewRecord());
        o.back()->id = id;
        o.back()->systemId = system;
        o.back()->type = type;
        observations.AppendAll(std::move(o));
    }
    // The initial group and page must be set before OnInitDialog. Null means that the dialog did
    // not start or that another page came up.
    CSessionStorageXtf* Open()
    {
        dialog->Bar().initialGroup = kGroupStorage;
        dialog->Bar().initialPage = 12;
        if (!dialog->OnInitDialog())
            return nullptr;
        return qobject_cast<CSessionStorageXtf*>(dialog->Property().GetContent());
    }
    Rux::App::sSessionSetupRun run;
    CSysDefList systems;
    CObsDefList observations;
};

// Text and modified bit are set before the notification, so the page's handler reads the finished
// edit.
void Set(QGridCtrl& g, int row, int col, const QString& text)
{
    g.SetItemText(row, col, text);
    g.GetCell(row, col)->SetState(g.GetCell(row, col)->GetState() | GVIS_MODIFIED);
    g.NotifyEndEdit(row, col, 0);
}

// The settings rows depend on the mode, so a row is looked up by kind each time. A kind that is
// not shown gives the number of rows, one past the last.
int RowOf(const CSessionStorageXtf& page, K::RowsXtfSettings kind)
{
    const auto& rows = page.SettingsRows();
    return int(std::find(rows.begin(), rows.end(), kind) - rows.begin());
}
} // namespace

TEST(StorageXtfPage, ModeSwitchingAndFileSettings)
{
    XtfFixture f;
    // Set before Open(), so that the page is first filled for mode 1.
    f.dialog->XtfStorage().setup.SetMode(1);
    CSessionStorageXtf* page = f.Open();
    ASSERT_NE(page, nullptr);
    // Mode 1: one mode row, the first file's settings without a suffix row.
    EXPECT_EQ(page->GeneralGrid().GetRowCount(), 1);
    EXPECT_EQ(page->SelectedIndex(), 0);
    EXPECT_EQ(page->SettingsGroup().title(), "Settings for XTF");
    // A result equal to the number of rows means that the suffix row is absent.
    EXPECT_EQ(RowOf(*page, K::kSuffix), int(page->SettingsRows().size()));
    QGridCtrl& s = page->SettingsGrid();

    // The candidate lists: a multibeam with both records is listed twice;
    // no side-scan observation offers only "<system not available>".
    auto* mb = dynamic_cast<CGridCellCombo*>(s.GetCell(RowOf(*page, K::kMultibeam), 1));
    ASSERT_NE(mb, nullptr);
    EXPECT_EQ(mb->GetOptions(), (QStringList{"<not stored>", "Multibeam [Raw Record]", "Multibeam [Rux Record]"}));
    auto* ss = dynamic_cast<CGridCellCombo*>(s.GetCell(RowOf(*page, K::kSidescan), 1));
    ASSERT_NE(ss, nullptr);
    EXPECT_EQ(ss->GetOptions(), (QStringList{"<system not available>"}));

    Set(s, RowOf(*page, K::kMultibeam), 1, "Multibeam [Rux Record]");
    // The observation id is stored, not the system id: the Rux record of system 2 is observation
    // 22.
    EXPECT_EQ(f.dialog->XtfStorage().setup.GetBasicSetup(0)->GetMultibeamSystem(), 22);
    Set(s, RowOf(*page, K::kPositioning), 1, "GNSS");
    EXPECT_EQ(f.dialog->XtfStorage().setup.GetBasicSetup(0)->GetPositioningSystem(), 11);
    const int single = RowOf(*page, K::kSingleBeam);
    // RowOf gives a row past the end when the kind is missing, so this stops the test before
    // GetCell is asked for it.
    ASSERT_LT(single, s.GetRowCount());
    if (auto* c = dynamic_cast<CGridCellCheck*>(s.GetCell(single, 1)))
        c->SetCheck(true);
    // The tick is already set on the cell; writing its own text back only serves to send the
    // end-of-edit notification.
    Set(s, single, 1, s.GetItemText(single, 1));
    EXPECT_EQ(f.dialog->XtfStorage().setup.GetBasicSetup(0)->GetSingleBeamEchosounders(), (std::vector<int32_t>{31}));

    // Mode 3: files 1-3 get "XTF%d" suffixes; the settings wait for a selection.
    Set(page->GeneralGrid(), 0, 1, "Enabled - 3 Simultaneous Xtf Files");
    EXPECT_EQ(f.dialog->XtfStorage().setup.GetStorageMode(), 3);
    // With three files, file index i sits in row i + 2, so row 3 below is file 1, which is
    // captioned as number 2.
    ASSERT_EQ(page->GeneralGrid().GetRowCount(), 5);
    EXPECT_EQ(f.dialog->XtfStorage().setup.GetSuffix(1), "XTF2");
    // Indices count from 0, so 3 is a fourth file, which mode 3 does not use.
    EXPECT_FALSE(f.dialog->XtfStorage().setup.IsEnabled(3));
    EXPECT_EQ(page->SelectedIndex(), -1);
    // isHidden is asked because isVisible would also be false while a parent window is not shown.
    EXPECT_TRUE(page->SettingsGrid().isHidden());
    EXPECT_FALSE(page->NoneSelected().isHidden());

    // Disabling the second file shows it in its row and in the caption.
    QGridCtrl& g = page->GeneralGrid();
    if (auto* c = dynamic_cast<CGridCellCheck*>(g.GetCell(3, 1)))
        c->SetCheck(false);
    Set(g, 3, 1, g.GetItemText(3, 1));
    EXPECT_FALSE(f.dialog->XtfStorage().setup.IsEnabled(1));
    EXPECT_EQ(g.GetItemText(3, 1), "XTF2 [Disabled]");
    // Moving the focus cell selects the file and fills its settings, so it must come before the
    // suffix row is looked up.
    g.SetFocusCell(3, 1);
    EXPECT_EQ(page->SelectedIndex(), 1);
    EXPECT_EQ(page->SettingsGroup().title(), "Settings for XTF 2 [Disabled]");
    // The suffix row edits the file's suffix; clearing it leaves it empty.
    Set(page->SettingsGrid(), RowOf(*page, K::kSuffix), 1, "Port");
    EXPECT_EQ(f.dialog->XtfStorage().setup.GetSuffix(1), "Port");
    EXPECT_EQ(g.GetItemText(3, 1), "Port [Disabled]");
    Set(page->SettingsGrid(), RowOf(*page, K::kSuffix), 1, "");
    // An emptied suffix stays empty and does not fall back to "XTF2".
    EXPECT_EQ(f.dialog->XtfStorage().setup.GetSuffix(1), "");

    Set(g, 0, 1, "Disabled");
    EXPECT_EQ(f.dialog->XtfStorage().setup.GetStorageMode(), 0);
    // Mode 0 hides both the settings and the "none selected" label, unlike mode 3 without a
    // selection, which shows the label.
    EXPECT_TRUE(page->SettingsGroup().isHidden() && page->NoneSelected().isHidden());
    f.dialog->OnCancel();
}
