// The computation setup dialog on copies of the tree fixture, with a fake
// document and scripted message-box answers: the buttons' states, New, Copy
// and Remove, the validation's steps and the start views.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QStyle>

#include <cstring>
#include <filesystem>

#include "Core/setup/computation/tests/tree_fixture.h"
#include "Core/setup/computation/ui/tests/fake_document.h"
#include "Core/setup/computation/ui/DiaAdjustmentSetup.h"
#include "Core/setup/computation/ui/PageAdjustmentProperties.h"
#include "Core/setup/computation/ui/PageObjectDredgeModel.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/ipc/SettingsBroadcaster.h"
#include "libraries/ui/MessageBoxWithCheck.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/ui/ShortcutBarCtrl.h"
#include "platform/win32/Registry.h"
#include "platform/win32/tests/message_box_script.h"

namespace Rux::ComputationSetup
{
namespace
{
using Testing::FakeDocument;
using Testing::TreeFixture;

// The fixture's lists as the document's copies; "Primary" is triggered by
// its GPS, "Backup" by nothing until a test says so.
struct DialogRig
{
    // A temporary directory of this rig, holding the registry file for the user's settings, so
    // that nothing a dialog saves carries over into another test.
    std::string dir;
    TreeFixture t;
    App::sComputationSetupCopies copies;
    FakeDocument doc;
    std::shared_ptr<test_support::MessageBoxScript> boxes = std::make_shared<test_support::MessageBoxScript>();
    // Declared last because the dialog is built on doc and copies.
    std::unique_ptr<CDiaAdjustmentSetup> dlg;

    DialogRig()
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/rux-compsetup-XXXXXX";
        dir = ::mkdtemp(tmpl);
        // Set before any dialog opens, so that what the dialog saves of its bar lands in this
        // rig's file.
        Registry::SetRootFile(HKEY_CURRENT_USER, dir + "/user.db");
        SetMessageBoxService(boxes);
        copies.objects.Assign(&t.objects);
        copies.systems.Assign(&t.systems);
        copies.observations.Assign(&t.observations);
        copies.nodes.Assign(&t.nodes);
        copies.computations.Copy(t.computations);
        // Points each copied computation at the lists in copies, so that a test's change to a
        // system or observation there is what the computation works with.
        for (int i = 0; i < copies.computations.GetCount(); ++i)
            copies.computations.GetAt(i)->SetLists(&copies.objects, &copies.systems, &copies.observations,
                                                   &copies.nodes, &copies.positionFilters, &copies.tides);
        // Follows the loop, so that the nodes and observations it is given are already filled and
        // set.
        copies.computations.Relink(&copies.nodes, &copies.observations);
        copies.computations.FindById(1)->Record().triggerSystem = 1;
        // The document's own computations are taken after the trigger was set, so both sides start
        // equal and only later edits count as changes.
        doc.own.Copy(copies.computations);
    }
    ~DialogRig()
    {
        // The dialog goes first, since it refers to doc and copies. The registry is pointed away
        // from its file before the directory is deleted, and the error code keeps remove_all from
        // throwing in a destructor.
        dlg.reset();
        SetMessageBoxService(nullptr);
        Registry::SetRootFile(HKEY_CURRENT_USER, "");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Builds a dialog and runs its start-up; the start shortcut has to be set before OnInitDialog,
    // which chooses the view. A second call destroys the earlier dialog, so references to that one
    // are dead afterwards.
    CDiaAdjustmentSetup& Open(int start = 0)
    {
        dlg = std::make_unique<CDiaAdjustmentSetup>(doc, copies);
        dlg->SetStartShortcut(start);
        dlg->OnInitDialog();
        return *dlg;
    }
    // Gives Backup what validation asks of it: a triggering system, 6, with an active observation.
    // Without this call Validate stops at Backup.
    void TriggerBackup()
    {
        CAdjustDef* backup = copies.computations.FindById(2);
        backup->Record().triggerSystem = 6;
        backup->FindEntry(1000010)->state = kAdjEntryActive;
    }
    // Finds an item of group 0 by its caption, so that the tests need not know its position; -1
    // means it is not listed.
    int Item(const char* caption) const
    {
        const CBarGroup* g = dlg->Bar()->GetGroup(0);
        for (int i = 0; i < int(g->m_items.size()); ++i)
            if (g->m_items[size_t(i)].m_strCaption == CString(caption))
                return i;
        return -1;
    }
};

TEST(ComputationSetupDialog, ButtonsFollowTheModifiedAndNavigationFlags)
{
    DialogRig s;
    CDiaAdjustmentSetup& d = s.Open();
    // The masks as stated, on the six controls the dialog has.
    constexpr unsigned kControls = 0x77;
    struct Case
    {
        bool navigation;
        int modified;
        unsigned mask;
    } cases[] = {{true, 1, 0xFF}, {true, 0, 0xBF}, {false, 1, 0x64}, {false, 0, 0x24}};
    // Bit 0x40 follows the modified flag: 0xFF and 0xBF differ in it alone, as do 0x64 and 0x24.
    // Masking leaves the bits of the existing controls, so 0xBF is compared as 0x37.
    for (const Case& c : cases)
    {
        d.SetNavigation(c.navigation);
        d.UpdateButtons(c.modified);
        EXPECT_EQ(d.EnabledMask(), c.mask & kControls) << c.navigation << c.modified;
    }
    // Navigation off: the tree refuses another selection.
    d.SetNavigation(true);
    ASSERT_TRUE(d.Tree()->SelectItem(kKindComputation, 1, 1));
    d.SetNavigation(false);
    EXPECT_FALSE(d.Tree()->IsNavigationEnabled());
    EXPECT_FALSE(d.IsModified());
}

TEST(ComputationSetupDialog, NewComputationsTakeTheirPositionAndPriority)
{
    {
        // In an empty list: enabled with priority 0 and the document's default position.
        DialogRig s;
        // Emptied before the dialog opens, so NewComputation finds no neighbour to take a position
        // from.
        s.copies.computations.RemoveAll();
        CDiaAdjustmentSetup& d = s.Open();
        d.NewComputation();
        ASSERT_EQ(s.copies.computations.GetCount(), 1);
        const sAdjustDef& r = s.copies.computations.GetAt(0)->Record();
        EXPECT_STREQ(r.name, "New Computation");
        EXPECT_EQ(r.id, 1);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.priority, 0);
        // This position and node 31 come from the fake document; the second half of the test
        // expects them again when syncing is off.
        EXPECT_EQ(r.refX, 3900000.0);
        EXPECT_EQ(r.refZ, 5000000.0);
        EXPECT_EQ(r.refNode, 31);
        EXPECT_EQ(r.refKind, 2);
        EXPECT_EQ(r.refFormat1, 25);
        EXPECT_GE(r.refFormatFlag, 1);
        EXPECT_TRUE(d.IsModified());
    }
    for (int sync : {1, 0})
    {
        // Beside others: the list's reference point, unless syncing is off.
        DialogRig s;
        // A reference point that differs from the document's default, so the result shows which of
        // the two was taken.
        sAdjustDef& first = s.copies.computations.GetAt(0)->Record();
        first.refX = 1.0;
        first.refY = 2.0;
        first.refZ = 3.0;
        first.refNode = 5;
        first.refKind = 2;
        first.refFormat1 = 25;
        first.refFormatFlag = 1;
        CDiaAdjustmentSetup& d = s.Open();
        sSetupValues values;
        values.syncApproximatePosition = sync;
        d.SetValues(values);
        d.NewComputation();
        ASSERT_EQ(s.copies.computations.GetCount(), 3);
        const sAdjustDef& r = s.copies.computations.GetAt(2)->Record();
        EXPECT_EQ(r.id, 3);
        EXPECT_EQ(r.status, 2) << "a new computation starts disabled";
        EXPECT_EQ(r.refX, sync ? 1.0 : 3900000.0);
        EXPECT_EQ(r.refNode, sync ? 5 : 31);
    }
}

TEST(ComputationSetupDialog, CopyAsksAndPutsTheCopyOnStandby)
{
    DialogRig s;
    CAdjustDef* source = s.copies.computations.FindById(1);
    // Long enough to be cut once the prefix is added: the 8 characters of "Copy of " and these 44
    // make 52, of which 49 are kept, so the last three go.
    std::strcpy(source->Record().name, "A computation name of forty-three characters");
    ASSERT_EQ(std::strlen(source->Record().name), 44u);
    CDiaAdjustmentSetup& d = s.Open();
    ASSERT_TRUE(d.Tree()->SelectItem(kKindComputation, 1, 1));

    s.boxes->answers = {IDNO};
    d.CopyComputation();
    EXPECT_EQ(s.copies.computations.GetCount(), 2);
    ASSERT_EQ(s.boxes->texts.size(), 1u);
    EXPECT_EQ(s.boxes->texts[0], "Computation 'A computation name of forty-three characters'.\nYou are about to copy "
                                 "all the settings to a new computation.\nAre you sure you want to continue?");
    // The second button, No, is the default, so pressing Enter does not copy.
    EXPECT_EQ(s.boxes->styles[0] & MB_DEFMASK, UINT(MB_DEFBUTTON2));

    s.boxes->answers = {IDYES};
    d.CopyComputation();
    ASSERT_EQ(s.copies.computations.GetCount(), 3);
    const CAdjustDef* copy = s.copies.computations.GetAt(2);
    EXPECT_EQ(copy->GetName().str(), "Copy of A computation name of forty-three charact"); // 49 characters
    EXPECT_EQ(copy->GetId(), 3);
    EXPECT_EQ(copy->Record().status, 1);
    // Standby priorities are negative; -2 is shown as 3, below the two computations already there.
    EXPECT_EQ(copy->Record().priority, -2);
    // The trigger, the entries and the active observation come along with the copy, unlike id,
    // name, status and priority.
    EXPECT_EQ(copy->Record().triggerSystem, 1);
    EXPECT_EQ(copy->Entries().size(), source->Entries().size());
    EXPECT_TRUE(copy->IsObsIdActive(1000007));
}

TEST(ComputationSetupDialog, RemoveAsksAndTheTreeShowsTheNewestComputation)
{
    DialogRig s;
    CDiaAdjustmentSetup& d = s.Open();
    const int remove = [&] {
        d.Bar()->OpenGroup(0);
        return s.Item("Remove Computation");
    }();
    ASSERT_GE(remove, 0);
    ASSERT_TRUE(d.Tree()->SelectItem(kKindComputation, 1, 1));
    s.boxes->answers = {IDNO};
    // The 1 tells that the item was handled, not that something was removed: the answer was No and
    // both computations are still there.
    EXPECT_EQ(d.OnShortcutItem(0, remove), 1);
    EXPECT_EQ(s.copies.computations.GetCount(), 2);
    EXPECT_FALSE(d.IsModified());
    EXPECT_EQ(s.boxes->texts.back(), "Computation 'Primary'.\nYou are about to delete this computation from the "
                                     "setup.\nAre you sure you want to continue?");
    // The tree was rebuilt with the newest computation selected.
    const TreeItem* selected = d.Tree()->Data().FindItem(d.Tree()->SelectedItem());
    ASSERT_NE(selected, nullptr);
    // Primary was selected before; after the rebuild it is Backup, so the next removal takes id 2
    // although the test selects nothing.
    EXPECT_EQ(selected->computationId, 2);

    s.boxes->answers = {IDYES};
    EXPECT_EQ(d.OnShortcutItem(0, remove), 1);
    ASSERT_EQ(s.copies.computations.GetCount(), 1);
    EXPECT_EQ(s.copies.computations.GetAt(0)->GetId(), 1);
    EXPECT_TRUE(d.IsModified());
    EXPECT_EQ(s.boxes->texts.back(), "Computation 'Backup'.\nYou are about to delete this computation from the "
                                     "setup.\nAre you sure you want to continue?");
}

TEST(ComputationSetupDialog, ValidationStopsAtTheFirstFailingStep)
{
    // Each row: what the document and the answers say, whether it passes and
    // the boxes shown.
    struct Case
    {
        const char* name;
        bool triggerBackup;
        uint32_t heightFlags;
        uint32_t suppressed;
        std::deque<int> answers;
        bool refraction, pressure;
        bool passes;
        size_t boxes;
    } cases[] = {
        {"no trigger", false, 0, 0, {}, true, true, false, 1},
        {"clean", true, 0, 0, {}, true, true, true, 0},
        {"height, Cancel", true, 0x10, 0, {IDCANCEL}, true, true, false, 1},
        {"height, OK twice", true, 0x20, 0, {IDOK, IDOK}, true, true, true, 2},
        {"heights suppressed", true, 0x30, 0x30, {}, true, true, true, 0},
        {"pressure fails", true, 0, 0, {}, true, false, false, 0},
    };
    // A Cancel ends the validation at its first box. Flag 0x20 raises two boxes when both are
    // answered with OK, and the suppressed bits 0x30 silence both height flags.
    for (const Case& c : cases)
    {
        DialogRig s;
        if (c.triggerBackup)
            s.TriggerBackup();
        s.doc.heightFlags = c.heightFlags;
        s.doc.heightText = "heights";
        s.doc.suppressed = c.suppressed;
        s.doc.pressure = c.pressure;
        s.boxes->answers = c.answers;
        CDiaAdjustmentSetup& d = s.Open();
        EXPECT_EQ(d.Validate(), c.passes) << c.name;
        EXPECT_EQ(s.boxes->texts.size(), c.boxes) << c.name;
        // The tide repair sits after the trigger and height steps and before the pressure step: it
        // has run once when only the pressure fails, and not at all after a missing trigger or a
        // Cancel.
        EXPECT_EQ(s.doc.tideRepairs, c.passes || !c.pressure ? 1 : 0) << c.name;
    }
    DialogRig s;
    // Primary has its trigger from the rig, so the box names Backup.
    s.Open().Validate();
    ASSERT_EQ(s.boxes->texts.size(), 1u);
    EXPECT_EQ(s.boxes->texts[0], "Computation 'Backup'.\nNo triggering system is defined or triggering system has "
                                 "been disabled.\nPlease select a system to trigger the computation.");
}

TEST(ComputationSetupDialog, RefractionIsCheckedForASelectedSoundingSystemOnly)
{
    DialogRig s;
    s.TriggerBackup();
    CDiaAdjustmentSetup& d = s.Open();
    ASSERT_TRUE(d.Tree()->SelectItem(kKindSystem, 1, 1)); // the GPS
    EXPECT_TRUE(d.Validate());
    EXPECT_TRUE(s.doc.refractionSystems.empty());
    s.doc.refraction = false;
    // Refills the tree with the echosounder view added, where system 4 can be selected.
    d.Tree()->Fill(kViewOverview | kViewEchosounder);
    if (d.Tree()->SelectItem(kKindSystem, 4, 1))
    {
        EXPECT_FALSE(d.Validate());
        EXPECT_EQ(s.doc.refractionSystems, std::vector<int>{4});
    }
    else
        ADD_FAILURE() << "the sounder is not in the echosounder view";
}

TEST(ComputationSetupDialog, EmptyUsblSlotsAreCountedPerUsedObservation)
{
    DialogRig s;
    s.TriggerBackup();
    s.copies.systems.FindById(5)->settingC1 = 1;
    CDiaAdjustmentSetup& d = s.Open();
    std::vector<std::string> systems;
    EXPECT_EQ(d.CollectEmptyUsblSlots(systems), 1); // dX of the used USBL
    EXPECT_EQ(systems, std::vector<std::string>{"USBL"});
    s.boxes->answers = {IDNO};
    EXPECT_FALSE(d.Validate());
    ASSERT_EQ(s.boxes->texts.size(), 1u);
    EXPECT_EQ(s.boxes->texts[0], "System 'USBL'.\nOne slot is empty.\nDo you wish to proceed anyway?");

    // Filling the label of the used observation removes the empty slot, so Validate passes without
    // another box.
    std::strcpy(s.copies.observations.FindById(1000007)->label1, "A1");
    systems.clear();
    EXPECT_EQ(d.CollectEmptyUsblSlots(systems), 0);
    EXPECT_TRUE(d.Validate());
}

TEST(ComputationSetupDialog, AccurateHeightsChangedAgainstTheDocumentAsk)
{
    DialogRig s;
    s.TriggerBackup();
    // Height aiding on the vessel switched on in Primary only.
    auto r = CObsDefList::NewRecord();
    r->id = 1000011;
    r->type = 40;
    r->systemId = 1;
    r->fromNode = 40002;
    std::strcpy(r->name, "Aiding");
    // Adopted into the copies first, because the computation's entry is made from the list's
    // record; r has been moved from and may no longer be used.
    const sObsDef* aiding = s.copies.observations.Adopt(std::move(r));
    CAdjustDef* primary = s.copies.computations.FindById(1);
    primary->AddEntry(aiding, nullptr);
    // The document's computations were copied in the rig and know nothing of this entry; that
    // difference is what the check reports.
    primary->EnableObservation(aiding);
    CDiaAdjustmentSetup& d = s.Open();
    s.boxes->answers = {IDCANCEL};
    EXPECT_FALSE(d.Validate());
    ASSERT_EQ(s.boxes->texts.size(), 1u);
    EXPECT_EQ(s.boxes->texts[0], "Computation 'Primary'.\nAccurate heights provide the actual water level for "
                                 "unreliable heights.\nEnabling or disabling such heights might cause height shifts.");
    // A ticked "Don't tell me again" is remembered and the check is skipped.
    s.boxes->answers = {int(IDOK | MBX_DONTTELLAGAIN)};
    // The answer carries the button and the tick in one number, and both take effect: OK lets the
    // validation go on, and the tick sets bit 0x40.
    EXPECT_TRUE(d.Validate());
    EXPECT_EQ(s.doc.suppressed & 0x40, 0x40u);
    EXPECT_TRUE(d.Validate());
    EXPECT_EQ(s.boxes->texts.size(), 2u);
}

TEST(ComputationSetupDialog, ApplyOnlyWhenModifiedAndValidOkEndsTheDialog)
{
    DialogRig s;
    s.TriggerBackup();
    CDiaAdjustmentSetup& d = s.Open();
    // Without a change there is nothing to apply, even though the setup is valid.
    EXPECT_FALSE(d.OnApply());
    EXPECT_EQ(s.doc.applied, 0);
    d.SetModified(1);
    EXPECT_TRUE(d.ApplyButton()->isEnabled());
    EXPECT_TRUE(d.OnApply());
    EXPECT_EQ(s.doc.applied, 1);
    EXPECT_FALSE(d.ApplyButton()->isEnabled());
    // Apply leaves the dialog open: its result is still 0.
    EXPECT_EQ(d.result(), 0);

    // An invalid working set is neither applied nor accepted.
    s.copies.computations.FindById(2)->Record().triggerSystem = 99;
    d.SetModified(1);
    EXPECT_FALSE(d.OnApply());
    d.OnOK();
    EXPECT_EQ(s.doc.applied, 1);
    EXPECT_NE(d.result(), int(QDialog::Accepted));
    // Back to the valid system, so the same OK now passes; the dialog had stayed open after the
    // refused one.
    s.copies.computations.FindById(2)->Record().triggerSystem = 6;
    d.OnOK();
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
}

TEST(ComputationSetupDialog, StartShortcutsChooseTheView)
{
    // The filter 752 is 0x2F0. The priority and tide starts share this view and differ in the
    // selected item, a computation for one and an object for the other.
    struct Case
    {
        int start;
        int filter;
    } cases[] = {{CDiaAdjustmentSetup::kStartPriority, 752},
                 {CDiaAdjustmentSetup::kStartSteeredNode, 256},
                 {CDiaAdjustmentSetup::kStartDredgeModels, 2048},
                 {CDiaAdjustmentSetup::kStartTide, 752}};
    for (const Case& c : cases)
    {
        DialogRig s;
        CDiaAdjustmentSetup& d = s.Open(c.start);
        EXPECT_EQ(d.Tree()->Data().ViewFilter() & ~0x3, c.filter) << c.start;
        EXPECT_EQ(d.Bar()->GetGroupId(d.Bar()->GetOpenGroup()), CDiaAdjustmentSetup::kGroupShortcuts);
        // In this group an item's id is its view filter, so the bar and the tree can be compared
        // with the same number.
        EXPECT_EQ(d.Bar()->GetItemId(d.Bar()->GetOpenGroup(), d.Bar()->GetSelectedItem()), c.filter) << c.start;
        const TreeItem* selected = d.Tree()->Data().FindItem(d.Tree()->SelectedItem());
        if (c.start == CDiaAdjustmentSetup::kStartPriority)
        {
            ASSERT_NE(selected, nullptr);
            EXPECT_EQ(selected->kind, kKindComputation);
            EXPECT_EQ(selected->computationId, 1);
        }
        if (c.start == CDiaAdjustmentSetup::kStartTide)
        {
            ASSERT_NE(selected, nullptr);
            EXPECT_EQ(selected->kind, kKindObject);
            EXPECT_EQ(selected->computationId, 1);
        }
    }
}

TEST(ComputationSetupDialog, ShortcutBarListsTheViewsTheTemplateServes)
{
    DialogRig s;
    CDiaAdjustmentSetup& d = s.Open();
    // Group 0 holds the computation commands, group 1 the views.
    const CBarGroup* g = d.Bar()->GetGroup(1);
    std::vector<std::string> captions;
    for (const auto& item : g->m_items)
        captions.push_back(item.m_strCaption.GetString());
    // Gyro and MRU give "Rotation Attitude", the cutter "Dredge Models"; no echosounder definitions.
    EXPECT_EQ(captions,
              (std::vector<std::string>{"Overview", "Position", "Rotation Attitude", "Dredge Models", "Steered Node"}));
}

TEST(ComputationSetupDialog, EchosounderUpdatesReplaceTheWorkingCopies)
{
    DialogRig s;
    CDiaAdjustmentSetup& d = s.Open();
    EXPECT_EQ(d.UpdateEsDtmDefs(nullptr), 0);
    EXPECT_EQ(d.UpdateSnippetSettings(nullptr), 0);
    CEsDtmDefList definitions;
    auto def = CEsDtmDefList::NewRecord();
    def->systemId = 4;
    definitions.Adopt(std::move(def));
    EXPECT_EQ(d.UpdateEsDtmDefs(&definitions), 1);
    EXPECT_EQ(s.copies.esDtm.GetCount(), 1);
    CSnippetSettingsArray snippets;
    snippets.Add(CSnippetSettings());
    EXPECT_EQ(d.UpdateSnippetSettings(&snippets), 1);
    EXPECT_EQ(d.Snippets().GetSize(), 1);
}

TEST(ComputationSetupDialog, BarMenuOffersTheIconSizesOffHeadersAndScrollButtons)
{
    DialogRig s;
    CDiaAdjustmentSetup& d = s.Open();
    struct Case
    {
        int hit;
        bool menu;
    } cases[] = {{CShortcutBarCtrl::HitHeader, false},
                 {CShortcutBarCtrl::HitScrollUp, false},
                 {CShortcutBarCtrl::HitScrollDown, false},
                 {CShortcutBarCtrl::HitItem, true},
                 {CShortcutBarCtrl::HitNothing, true}};
    for (const Case& c : cases)
        EXPECT_EQ(d.ShortcutBarContextMenu(c.hit) != nullptr, c.menu) << c.hit;

    const int open = d.Bar()->GetOpenGroup();
    // Opens the menu afresh and returns each entry's command id and tick. The entries are copied
    // out while menu owns the actions, which are gone when the lambda returns.
    auto checked = [&](int hit) {
        std::vector<std::pair<int, bool>> entries;
        const std::unique_ptr<QMenu> menu = d.ShortcutBarContextMenu(hit);
        for (QAction* a : menu->actions())
            entries.emplace_back(a->data().toInt(), a->isChecked());
        return entries;
    };
    EXPECT_FALSE(d.Bar()->IsSmallIcons(open));
    // Command 3010 is the small size and 3011 the large one; exactly one is ticked.
    EXPECT_EQ(checked(CShortcutBarCtrl::HitItem), (std::vector<std::pair<int, bool>>{{3010, false}, {3011, true}}));
    // "Small Icons" applies to the open group only.
    d.ShortcutBarContextMenu(CShortcutBarCtrl::HitItem)->actions().at(0)->trigger(); // the menu lives to the ';'
    EXPECT_TRUE(d.Bar()->IsSmallIcons(open));
    EXPECT_FALSE(d.Bar()->IsSmallIcons(1 - open));
    EXPECT_EQ(checked(CShortcutBarCtrl::HitNothing), (std::vector<std::pair<int, bool>>{{3010, true}, {3011, false}}));
    // The large size goes through the command handler this time, not through the menu action.
    d.OnCommand(3011);
    EXPECT_FALSE(d.Bar()->IsSmallIcons(open));
}

TEST(ComputationSetupDialog, ProjectSettingsBroadcastRebuildsTheBarKeepingItsState)
{
    DialogRig s;
    CDiaAdjustmentSetup& d = s.Open();
    EXPECT_FALSE(d.windowIcon().isNull());
    const int shortcuts = d.Bar()->FindGroupById(CDiaAdjustmentSetup::kGroupShortcuts);
    // State that has to survive the rebuild: the selected Position item and, from the next line,
    // the small icons.
    d.Bar()->SelectItem(shortcuts, d.Bar()->FindItemById(shortcuts, kViewPosition));
    d.OnCommand(3010);
    // The template lost its gyro and motion sensor meanwhile.
    s.copies.systems.FindById(2)->type = 11;
    s.copies.systems.FindById(3)->type = 11;
    // The broadcast reaches the dialog through the message service, on its own thread's queue.
    Rux::WindowMessageService::Instance().Send(Rux::RegisterWindowMessage(CSettingsBroadcaster::kMessageName), 0, 0);
    // Delivers the queued message, without which the dialog would not have seen the broadcast yet.
    QApplication::processEvents();
    const int group = d.Bar()->GetOpenGroup();
    EXPECT_EQ(d.Bar()->GetGroupId(group), CDiaAdjustmentSetup::kGroupShortcuts);
    EXPECT_EQ(d.Bar()->GetItemId(group, d.Bar()->GetSelectedItem()), kViewPosition);
    EXPECT_EQ(d.Tree()->Data().ViewFilter() & kViewPosition, kViewPosition);
    for (int g = 0; g < d.Bar()->GetGroupCount(); ++g)
        EXPECT_TRUE(d.Bar()->IsSmallIcons(g)) << g;
    // This view combines two filters, so its item id is both bits together.
    EXPECT_EQ(d.Bar()->FindItemById(group, kViewHeading | kViewMotion), -1) << "no attitude sensor left";

    // With "Computations" open nothing is run again.
    d.Bar()->OpenGroup(d.Bar()->FindGroupById(CDiaAdjustmentSetup::kGroupComputations));
    // Items of this group are commands such as "Remove Computation". Running one again could
    // change the list or raise a box; the 2 computations and the empty box list below show that
    // neither happened.
    EXPECT_EQ(d.OnProjectSettingsChanged(), 0);
    EXPECT_EQ(d.Bar()->GetGroupId(d.Bar()->GetOpenGroup()), CDiaAdjustmentSetup::kGroupComputations);
    EXPECT_EQ(s.copies.computations.GetCount(), 2);
    EXPECT_TRUE(s.boxes->texts.empty());
}

TEST(ComputationSetupDialog, AStartInComputationsShowsTheOverview)
{
    DialogRig s;
    {
        CDiaAdjustmentSetup& d = s.Open();
        d.Bar()->OpenGroup(d.Bar()->FindGroupById(CDiaAdjustmentSetup::kGroupComputations));
        // Leaves the first dialog on a narrow view, so the overview in the second one cannot be a
        // leftover.
        d.Tree()->Fill(kViewPosition);
        d.OnCancel(); // saves the bar's state
    }
    // Same rig and same registry file: the second dialog finds the state the first one saved, and
    // replaces that dialog.
    CDiaAdjustmentSetup& d = s.Open();
    EXPECT_EQ(d.Bar()->GetGroupId(d.Bar()->GetOpenGroup()), CDiaAdjustmentSetup::kGroupComputations);
    // All bits of 0x2F0, the 752 of the priority start, have to be set.
    EXPECT_EQ(d.Tree()->Data().ViewFilter() & 0x2F0, 0x2F0);
}

TEST(ComputationSetupDialog, ApplyingHeightsToAllAsksOnceTheBoxIsTicked)
{
    {
        DialogRig s;
        // Removes from index 1 on, so that the first computation stays as the only one.
        while (s.copies.computations.GetCount() > 1)
            s.copies.computations.Remove(s.copies.computations.GetAt(1));
        CDiaAdjustmentSetup& d = s.Open();
        EXPECT_EQ(d.AskApplyHeightToAll(s.copies.computations.GetAt(0), s.copies.systems.FindById(1)), 0);
        EXPECT_TRUE(s.boxes->texts.empty()) << "nothing to apply to";
    }
    DialogRig s;
    CDiaAdjustmentSetup& d = s.Open();
    const CAdjustDef* primary = s.copies.computations.FindById(1);
    const sSysDef* gps = s.copies.systems.FindById(1);
    // The first answer is a plain No, which is not remembered, so the second call asks again; its
    // Yes comes with the tick.
    s.boxes->answers = {IDNO, int(IDYES | MBX_DONTTELLAGAIN)};
    EXPECT_EQ(d.AskApplyHeightToAll(primary, gps), 0);
    EXPECT_EQ(d.AskApplyHeightToAll(primary, gps), 1);
    ASSERT_EQ(s.boxes->texts.size(), 2u);
    EXPECT_EQ(s.boxes->texts[0], "Computation 'Primary'.\nDo you want to apply the height settings for system "
                                 "'DGPS'\nto all other computations in which this system is enabled?");
    EXPECT_EQ(s.boxes->styles[0] & (MB_ICONMASK | MB_TYPEMASK), UINT(MB_YESNO | MB_ICONINFORMATION));
    EXPECT_EQ(s.doc.suppressed & 0x80, 0x80u);
    // Remembered: no further question.
    EXPECT_EQ(d.AskApplyHeightToAll(primary, gps), 1);
    EXPECT_EQ(s.boxes->texts.size(), 2u);
}

TEST(ComputationSetupDialog, ObjectSourcesFollowTheComputationsThatUseTheObject)
{
    DialogRig s;
    sObjDef* vessel = s.copies.objects.FindById(1);
    // All slots are emptied, so a value found later comes from the sync and not from the fixture.
    std::fill(std::begin(vessel->headingObs), std::end(vessel->headingObs), -1);
    CAdjustDef* primary = s.copies.computations.FindById(1);
    CAdjustDef* backup = s.copies.computations.FindById(2);
    primary->EnableObservation(s.copies.observations.FindById(1000002));
    CDiaAdjustmentSetup& d = s.Open();
    // Backup uses no node of the vessel: its sources stay as they are.
    d.SyncObjectSources(backup);
    EXPECT_EQ(vessel->headingObs[0], -1);
    d.SyncObjectSources(primary);
    EXPECT_EQ(vessel->headingObs[0], 1000002);
    // Both 0 and -1 count as an empty slot here.
    EXPECT_LE(vessel->headingObs[1], 0);
    // A second sync adds nothing twice.
    d.SyncObjectSources(primary);
    EXPECT_LE(vessel->headingObs[1], 0);
}

TEST(ComputationSetupDialog, DredgeModelsViewShowsTheToolsModel)
{
    DialogRig s;
    App::sDredgeHeadModel head;
    // Object 3 is the cutter. The pair is added before the dialog opens, so that the start view
    // finds it.
    head.pair.ObjectNumber = 3;
    head.pair.Model().Description = "Cutter head";
    s.copies.dredgeHeadPairs.push_back(head);
    CDiaAdjustmentSetup& d = s.Open(CDiaAdjustmentSetup::kStartDredgeModels);
    const TreeItem* selected = d.Tree()->Data().FindItem(d.Tree()->SelectedItem());
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->kind, kKindObject);
    // The selection made at the start already shows the page; the test itself selects nothing.
    auto* page = d.Property()->findChild<CPageObjectDredgeModel*>();
    ASSERT_NE(page, nullptr) << CAdjustmentProperty::GetPageKind(d.Property()->ActivePage());
    EXPECT_EQ(page->Grid().GetItemText(1, 1), QStringLiteral("Cutter"));
    EXPECT_EQ(page->Grid().GetItemText(2, 1), QStringLiteral("Cutter head"));
}

TEST(ComputationSetupDialog, ComputationItemsShowTheirProperties)
{
    DialogRig s;
    CDiaAdjustmentSetup& d = s.Open();
    ASSERT_TRUE(d.Tree()->SelectItem(kKindComputation, 2, 2));
    auto* page = dynamic_cast<CPageAdjustmentProperties*>(d.Property()->ActivePage());
    ASSERT_NE(page, nullptr);
    // This grid has no header row, unlike the priority grid, so the name is in row 0.
    EXPECT_EQ(page->Parameters().GetItemText(0, 1), QStringLiteral("Backup"));
    // An edit on the page marks the dialog modified.
    EXPECT_FALSE(d.IsModified());
    page->Parameters().SetItemText(0, 1, QStringLiteral("Reserve"));
    // The text was set directly, so the end of the edit is reported by hand; this stores the name
    // and marks the dialog.
    page->OnEndEditParameters(0);
    EXPECT_STREQ(s.copies.computations.FindById(2)->Record().name, "Reserve");
    EXPECT_TRUE(d.IsModified());
}

TEST(ComputationSetupDialog, ResetGridLeavesAnEmptyGridOfTheSize)
{
    QGridCtrl grid;
    // Starts out different from the expected result in size, fixed rows and columns and list mode,
    // so these values have to come from ResetGrid.
    grid.InitGrid(5, 4, 0, 0, nullptr, true);
    grid.SetCellDef({2, 2, GCD_EDIT, QStringLiteral("x")});
    CDiaAdjustmentSetup::ResetGrid(nullptr, 3, 2);
    CDiaAdjustmentSetup::ResetGrid(&grid, 3, 2);
    EXPECT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetColumnCount(), 2);
    EXPECT_EQ(grid.GetFixedRowCount(), 1);
    EXPECT_EQ(grid.GetFixedColumnCount(), 1);
    EXPECT_FALSE(grid.GetListMode());
    // The row height comes from the style, one pixel more than a scroll bar's extent, so it is
    // computed here and not written as a number.
    EXPECT_EQ(grid.GetDefCellHeight(), grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1);
    EXPECT_TRUE(grid.GetItemText(1, 1).isEmpty());
}

} // namespace
} // namespace Rux::ComputationSetup
