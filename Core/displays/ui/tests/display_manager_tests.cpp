// The Display Manager driven offscreen through a stand-in document: its list
// and panel, ticking, the commands of the panel, the set combo, the timer
// that follows the worker's changes, sizing and closing.
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>

#include <fstream>
#include <thread>

#include "Core/displays/DisplaySetFiles.h"
#include "Core/displays/SetRegImport.h"
#include "Core/displays/ui/DiaAddDisplay.h"
#include "Core/displays/ui/DiaDisplayTitle.h"
#include "Core/displays/ui/tests/dm_support.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/ipc/SettingsBroadcaster.h"

namespace
{
using dialog_test::FakeDocumentDM;
using DM = CDiaDisplayManager;
namespace fs = std::filesystem;

using namespace dialog_test::kinds;

// The dialog works directly on the members below, so a test runs a command and then reads the
// effect from `active`, from the widgets, from the files or from the recorded message boxes.
struct DisplayManager : dialog_test::DialogFixture
{
    dm::CAvailableDisplays kinds;
    dm::CSet active;
    // Stands for the lock between the dialog and the worker; a test that changes `active` from
    // another thread has to hold it.
    std::mutex mutex;
    std::unique_ptr<dialog_test::ScratchProjectSettings> project;
    std::unique_ptr<FakeDocumentDM> dlg;

    void SetUp() override
    {
        // The base comes first because it fills in `displays`, which the project settings are
        // built from.
        DialogFixture::SetUp();
        // kNotInstalled is left out on purpose: displays of that kind can be in a set but get no
        // row in the list.
        dialog_test::BuildCatalogue(kinds, {kNav, kHelm, kStatus, kPositioning, kPointCloud});
        project = std::make_unique<dialog_test::ScratchProjectSettings>(displays);
    }
    void TearDown() override
    {
        // The dialog goes first. It points at the project settings, and the base then takes away
        // the message box service, the registry file and the folder.
        dlg.reset();
        DialogFixture::TearDown();
    }
    // Opens the set from disk as the document's active set and the dialog on it.
    void Open(const std::string& name, int timeSync = 0)
    {
        // An empty name leaves `active` as it is, so on a fresh fixture the dialog starts without
        // an open set.
        if (!name.empty())
        {
            ASSERT_TRUE(active.Load((displays + "/" + name).c_str()));
            // Runs after Load, since it marks the displays that the set now holds against the
            // catalogue.
            active.MarkAvailable(kinds);
            active.SetOpen(true, false);
        }
        DM::IData data;
        data.activeSet = &active;
        data.displayKinds = &kinds;
        data.projectSettings = project.get();
        // On a second Open the new dialog is built first, and the assignment then destroys the
        // previous one.
        dlg = std::make_unique<FakeDocumentDM>(data, timeSync, 0, mutex);
        dlg->OnInitDialog();
    }
    std::vector<std::string> ListTitles() const
    {
        std::vector<std::string> t;
        for (int i = 0; i < dlg->DisplayList()->topLevelItemCount(); ++i)
            t.push_back(dlg->DisplayList()->topLevelItem(i)->text(0).toStdString());
        return t;
    }
    // Finds the first row with this title, or null. Titles are unique only within a kind, so tests
    // that look up rows keep them distinct.
    QTreeWidgetItem* Row(const char* title) const
    {
        for (int i = 0; i < dlg->DisplayList()->topLevelItemCount(); ++i)
            if (dlg->DisplayList()->topLevelItem(i)->text(0) == title)
                return dlg->DisplayList()->topLevelItem(i);
        return nullptr;
    }
    // Clears first so that exactly one row ends up selected. The title must be in the list,
    // because the row is used without a null check.
    void Select(const char* title)
    {
        dlg->DisplayList()->clearSelection();
        Row(title)->setSelected(true);
    }
    // Null when the set has no display of this kind and title, which is how the tests check that
    // one was removed or never made.
    dm::CDisplay* Find(const char* title, int kind) { return active.FindDisplay(title, kind); }
    std::string SetFile(const std::string& set, const char* title, int kind)
    {
        return displays + "/" + set + "/" + FormatDisplaySettingsFileName(title, kind).str();
    }
    // The modal dialogs of the commands, answered by a title and OK.
    void AnswerTitle(const char* title, bool launch = false)
    {
        // The cast to the common base has to stay last. CDiaCloneDisplay also derives from
        // CDiaDisplayTitleBase, so an earlier base branch would catch it and leave its launch box
        // unset. The title is captured as a pointer and must live until the command has run; the
        // tests pass literals.
        dlg->answer = [title, launch](QDialog& d) {
            if (auto* add = dynamic_cast<CDiaAddDisplay*>(&d))
            {
                add->OnInitDialog();
                add->TitleEdit()->setText(title);
                add->LaunchCheck()->setChecked(launch);
                add->OnOK();
            }
            else if (auto* clone = dynamic_cast<CDiaCloneDisplay*>(&d))
            {
                clone->OnInitDialog();
                clone->TitleEdit()->setText(title);
                clone->LaunchCheck()->setChecked(launch);
                clone->OnOK();
            }
            else if (auto* t = dynamic_cast<CDiaDisplayTitleBase*>(&d))
            {
                t->OnInitDialog();
                t->TitleEdit()->setText(title);
                t->OnOK();
            }
            // OnOK accepts the dialog only when the title passes its rules. After a refused title
            // this is not Accepted, and the command sees a cancelled dialog.
            return d.result();
        };
    }
};
} // namespace

TEST_F(DisplayManager, WithoutAnOpenSetOffersToCreateOne)
{
    MakeSet("untitled set");
    Open("");
    // The dialog itself is never shown in this test, so isVisible would be false for any child.
    // isVisibleTo tells whether the child would appear once the dialog does.
    EXPECT_FALSE(dlg->DisplayList()->isVisibleTo(dlg.get()));
    EXPECT_FALSE(dlg->EmptyText()->isVisibleTo(dlg.get()));
    EXPECT_EQ(dlg->Links(0), (std::vector<std::string>{"Manage Sets", "Add Display", "Change Options"}));
    EXPECT_EQ(dlg->SetCombo()->currentText().toStdString(), "<None>");

    // No: nothing made. Yes: "Untitled Set1" (a set differing only in case exists), opened and saved.
    boxes->answers = {IDNO};
    dlg->OnCommand(DM::ID_ADD_DISPLAY);
    EXPECT_FALSE(active.m_open);
    project->templateDb = "C:\\Data\\Vessel.db";
    boxes->answers = {IDYES};
    AnswerTitle("Bridge", true);
    // One command passes two prompts here: the message box takes IDYES and creates the set, then
    // the add dialog runs through `answer` with the title and a ticked launch box.
    dlg->OnCommand(DM::ID_ADD_DISPLAY);
    // Stops the test if no box came up, because back() on an empty vector is undefined.
    ASSERT_FALSE(boxes->texts.empty());
    EXPECT_EQ(boxes->texts.back(), "Currently no active set is selected.\nDo you want to create a new empty set "
                                   "'Untitled Set1' and select it?");
    EXPECT_TRUE(active.m_open);
    EXPECT_EQ(active.m_name, CString("Untitled Set1"));
    EXPECT_EQ(active.m_userName, CString("Surveyor"));
    EXPECT_TRUE(fs::exists(displays + "/Untitled Set1/" + FormatDisplaySetFileName("Untitled Set1").str()));
    EXPECT_EQ(dlg->SetCombo()->currentText().toStdString(), "Untitled Set1");
    // The first kind in caption order; started; placed beside the dialog.
    const dm::CDisplay* added = Find("Bridge", kPointCloud);
    // The digit sorts "3D Point Cloud Display" ahead of the captions that begin with a letter,
    // hence kPointCloud. The display is dereferenced below, so a null has to end the test.
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->m_active);
    const QRect frame = dlg->frameGeometry();
    // The new window is as wide as the dialog and touches it on one side. With a frame at left 500
    // and width 300 it starts at 200 or at 800.
    EXPECT_EQ(added->m_rcNormal.right - added->m_rcNormal.left, frame.width());
    EXPECT_EQ(std::abs(added->m_rcNormal.left - frame.left()), frame.width());
    // Anchored right exactly when it was placed to the left of the dialog: true for 200, false for
    // 800 in the example above.
    EXPECT_EQ(added->m_anchorRight, added->m_rcNormal.left < frame.left());
}

// The change count is compared exactly throughout. One step too many would mean that the dialog
// took its own refresh for a change by the operator.
TEST_F(DisplayManager, ListShowsInstalledDisplaysAndTicksChangeTheSetOnce)
{
    MakeSet("Survey", {{kNav, "Bridge", true}, {kHelm, "Helm", false}, {kNotInstalled, "Bundle", true}});
    MakeSet("Empty");
    MakeSet("Foreign", {{kNotInstalled, "Bundle", true}});
    Open("Survey");
    // Read after Open, so that whatever loading and marking did to the count is left out of the
    // comparisons.
    const int start = active.m_changeCount;
    // Filling raised item notifications; none changed a display.
    EXPECT_EQ(ListTitles(), (std::vector<std::string>{"Helm", "Bridge"})); // key order: kind, title
    EXPECT_EQ(active.m_changeCount, start);
    // The dialog remembers the count it last displayed; as long as both agree there is nothing for
    // the timer to follow.
    EXPECT_EQ(dlg->SeenChangeCount(), start);
    EXPECT_EQ(Row("Bridge")->checkState(0), Qt::Checked);
    EXPECT_EQ(Row("Helm")->checkState(0), Qt::Unchecked);

    // Setting the state from code raises the same item notification as a click on the box, so this
    // takes the operator's route into the set.
    Row("Helm")->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(Find("Helm", kHelm)->m_active);
    EXPECT_EQ(active.m_changeCount, start + 1);
    Row("Helm")->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(Find("Helm", kHelm)->m_active);
    EXPECT_EQ(active.m_changeCount, start + 2);
    // Refilling writes the ticks from the set into the rows and must not feed them back as
    // changes.
    dlg->RefreshDisplayList();
    EXPECT_EQ(active.m_changeCount, start + 2);

    // A double click starts or stops the display too.
    Select("Helm");
    dlg->OnDisplayDoubleClick();
    EXPECT_TRUE(Find("Helm", kHelm)->m_active);
    EXPECT_EQ(active.m_changeCount, start + 3);

    // What counts is whether the set has members, not whether rows are shown. Empty has none and
    // gets the explaining text; Foreign has one that is not installed, so the list stays visible
    // with zero rows.
    struct Case
    {
        const char* set;
        bool list;
        bool empty;
    } cases[] = {{"Empty", false, true}, {"Foreign", true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.set);
        // Starts each case from a fresh set, so that no member of the set opened before can affect
        // the result.
        active = dm::CSet();
        Open(c.set);
        EXPECT_EQ(dlg->DisplayList()->isVisibleTo(dlg.get()), c.list);
        EXPECT_EQ(dlg->EmptyText()->isVisibleTo(dlg.get()), c.empty);
        EXPECT_EQ(dlg->DisplayList()->topLevelItemCount(), 0);
    }
}

// The worker never touches the widgets. It changes the set and raises the change count, and the
// dialog notices the different count on its next tick.
TEST_F(DisplayManager, TimerFollowsChangesMadeOnTheWorkerThread)
{
    MakeSet("Survey", {{kNav, "Bridge", true}, {kHelm, "Helm", false}});
    Open("Survey");
    EXPECT_TRUE(dlg->RefreshTimer()->isActive());
    EXPECT_EQ(dlg->RefreshTimer()->interval(), 200);

    // Flag and count change under one lock, so the dialog cannot see the new count with the old
    // flag.
    std::thread worker([&]() {
        std::lock_guard<std::mutex> lock(mutex);
        active.FindDisplay("Bridge", kNav)->m_active = false; // the operator closed the window
        ++active.m_changeCount;
    });
    // Joined before the checks, so the change is complete and what follows depends only on the
    // ticks.
    worker.join();
    EXPECT_EQ(Row("Bridge")->checkState(0), Qt::Checked);

    // The skipped tick must not lose the change: the same difference in the count is still there
    // for the tick that gets the lock.
    dlg->lockGranted = false; // a refused lock skips the tick
    dlg->OnTimer(DM::TIMER_REFRESH);
    EXPECT_EQ(Row("Bridge")->checkState(0), Qt::Checked);
    dlg->lockGranted = true;
    dlg->OnTimer(7); // not the dialog's timer
    EXPECT_EQ(Row("Bridge")->checkState(0), Qt::Checked);
    // Taken before the tick to check both sides of it: the dialog's remembered count catches up,
    // and unticking the row from code does not raise the set's own count.
    const int changes = active.m_changeCount;
    dlg->OnTimer(DM::TIMER_REFRESH);
    EXPECT_EQ(Row("Bridge")->checkState(0), Qt::Unchecked);
    EXPECT_EQ(dlg->SeenChangeCount(), changes);
    EXPECT_EQ(active.m_changeCount, changes); // following is no change of its own
    EXPECT_FALSE(Find("Bridge", kNav)->m_active);

    // The timer itself drives the same step.
    ++active.m_changeCount;
    // The ticks above were direct calls. Here wait() runs the event loop for up to 1000 ms, five
    // periods of the 200 ms timer, until a real timeout arrives.
    QSignalSpy ticks(dlg->RefreshTimer(), &QTimer::timeout);
    ASSERT_TRUE(ticks.wait(1000));
    EXPECT_EQ(dlg->SeenChangeCount(), active.m_changeCount);
}

TEST_F(DisplayManager, PanelFollowsTheSelectedDisplaysState)
{
    MakeSet("Survey", {{kNav, "Bridge", true}, {kHelm, "Helm", false}});
    // Passing -1 takes the time synchronisation link out of group 1; the other tests open with the
    // default 0.
    Open("Survey", -1);
    // No time-synchronisation window: only the log editor's link.
    EXPECT_EQ(dlg->Links(1), std::vector<std::string>{"Log Editor Display"});
    EXPECT_EQ(dlg->Links(0), (std::vector<std::string>{"Manage Sets", "Add Display", "Import Display", "Change Options",
                                                       "Save Layout"}));
    Select("Bridge");
    // Group 0 holds the commands on the set and the options, group 1 the core displays, group 2
    // the selected display.
    EXPECT_EQ(dlg->TaskPanel()->GetGroupCaption(2), CString("Display 'Bridge'"));
    // The panel leaves out the command for the state the display is already in. The rows build on
    // each other: every command starts from the state the previous row left, so each is a real
    // change the first time.
    struct Case
    {
        int command;
        int showState;
        std::vector<std::string> links;
    } cases[] = {
        {DM::ID_MINIMIZE,
         dm::kShowMinimized,
         {"Navigation Display", "Restore", "Maximize", "Remove", "Rename", "Clone"}},
        {DM::ID_MAXIMIZE,
         dm::kShowMaximized,
         {"Navigation Display", "Restore", "Minimize", "Remove", "Rename", "Clone"}},
        {DM::ID_RESTORE, dm::kShowNormal, {"Navigation Display", "Minimize", "Maximize", "Remove", "Rename", "Clone"}},
    };
    for (const Case& c : cases)
    {
        const int before = active.m_changeCount;
        dlg->OnCommand(c.command);
        EXPECT_EQ(Find("Bridge", kNav)->m_showState, c.showState);
        EXPECT_EQ(active.m_changeCount, before + 1);
        EXPECT_EQ(dlg->Links(2), c.links);
        dlg->OnCommand(c.command); // already in that state: no change
        EXPECT_EQ(active.m_changeCount, before + 1);
    }
    // A display that does not run has no window states.
    Select("Helm");
    // The window commands disappear from the panel for a stopped display, and the command sent
    // below without a link must be ignored too.
    EXPECT_EQ(dlg->Links(2), (std::vector<std::string>{"Helmsman Display", "Remove", "Rename", "Clone"}));
    const int before = active.m_changeCount;
    dlg->OnCommand(DM::ID_MAXIMIZE);
    EXPECT_EQ(active.m_changeCount, before);

    // A collapsed group stays collapsed when the panel is rebuilt.
    dlg->TaskPanel()->SetGroupExpanded(0, false);
    // Selecting another display rebuilds the panel. The state is kept per group, so group 2 stays
    // open while group 0 stays closed.
    Select("Bridge");
    EXPECT_FALSE(dlg->TaskPanel()->IsGroupExpanded(0));
    EXPECT_TRUE(dlg->TaskPanel()->IsGroupExpanded(2));

    // Core displays and options go to the document.
    dlg->OnCommand(DM::ID_LOG_EDITOR_DISPLAY);
    EXPECT_TRUE(dlg->logEditorShown);
    dlg->OnCommand(DM::ID_CHANGE_OPTIONS);
    EXPECT_EQ(dlg->optionRuns, 1);
}

// Runs three commands in sequence on one open set; the later steps depend on the earlier ones, as
// Wheel exists only after the rename.
TEST_F(DisplayManager, RenameRemoveAndImport)
{
    MakeSet("Survey", {{kNav, "Bridge", true}, {kHelm, "Helm", false}});
    MakeSet("Harbour", {{kNav, "Quay", false}});
    // MakeSet writes the set but no settings files for its displays. These are made by hand so
    // that the move, the deletion and the copy can be seen on disk.
    std::ofstream(SetFile("Survey", "Helm", kHelm)) << "<helm/>";
    std::ofstream(SetFile("Harbour", "Quay", kNav)) << "<quay/>";
    Open("Survey");

    Select("Bridge"); // running: not renamed
    dlg->OnCommand(DM::ID_RENAME);
    EXPECT_EQ(boxes->texts.back(), "Active Display may not be renamed. Please close display first before renaming.");
    EXPECT_NE(Find("Bridge", kNav), nullptr);

    Select("Helm");
    // The rename dialog is answered through the common title base; its launch argument does not
    // matter here.
    AnswerTitle("Wheel");
    dlg->OnCommand(DM::ID_RENAME);
    EXPECT_EQ(Find("Helm", kHelm), nullptr);
    ASSERT_NE(Find("Wheel", kHelm), nullptr);
    // The settings file must follow the title: leaving it under the old name would separate the
    // display from its settings.
    EXPECT_TRUE(fs::exists(SetFile("Survey", "Wheel", kHelm)));
    EXPECT_FALSE(fs::exists(SetFile("Survey", "Helm", kHelm)));

    // Remove: asked, then its settings file and registry key go with it.
    CRUXRegistry(GetDisplayKindCaption(kHelm), "Wheel", 2, 2).WriteString("x", "y");
    Select("Wheel");
    boxes->answers = {IDYES};
    dlg->OnCommand(DM::ID_REMOVE);
    EXPECT_EQ(boxes->texts.back(), "Do you really want to remove the display 'Wheel' ?");
    EXPECT_EQ(Find("Wheel", kHelm), nullptr);
    EXPECT_FALSE(fs::exists(SetFile("Survey", "Wheel", kHelm)));
    // The return value is the check: false says that no key was left to delete.
    EXPECT_FALSE(dm::CSetRegImport::DeleteKindKey("Wheel", kHelm)); // already gone
    Select("Bridge");
    boxes->answers = {IDNO};
    dlg->OnCommand(DM::ID_REMOVE);
    // A running display gets its own wording, and No leaves it in the set.
    EXPECT_EQ(boxes->texts.back(), "Do you really want to remove active display 'Bridge' ?");
    EXPECT_NE(Find("Bridge", kNav), nullptr);

    // Import a display of another set under a new title, with its settings file.
    dlg->answer = [](::QDialog& d) {
        // A cast to a reference throws std::bad_cast if the command opens any other dialog, so the
        // test fails instead of going on with the wrong one.
        auto& import = dynamic_cast<CDiaCloneFromSet&>(d);
        import.OnInitDialog();
        import.TitleEdit()->setText("Pier");
        import.OnOK();
        return import.result();
    };
    // Harbour is the only other set and Quay its only display, so the dialog's first choices
    // already fit. Harbour's Quay file is copied to Survey under the title Pier, and the untouched
    // launch box leaves the display stopped.
    dlg->OnCommand(DM::ID_IMPORT_DISPLAY);
    ASSERT_NE(Find("Pier", kNav), nullptr);
    EXPECT_FALSE(Find("Pier", kNav)->m_active);
    EXPECT_TRUE(fs::exists(SetFile("Survey", "Pier", kNav)));
}

// Covers what a clone needs per kind and what it carries along: settings file, settings folder,
// registry values and window position.
TEST_F(DisplayManager, CloneRules)
{
    MakeSet("Survey", {{kNav, "Bridge", true},
                       {kHelm, "Helm", false},
                       {kStatus, "Status", false},
                       {kPositioning, "Fixes", false},
                       {kPointCloud, "Cloud", false},
                       {kPointCloud, "Points", false}});
    std::ofstream(SetFile("Survey", "Helm", kHelm)) << "<helm/>";
    // Cloud has its settings in a folder named after its title. The file sits one level down to
    // show that the copy includes subfolders.
    fs::create_directories(displays + "/Survey/Cloud/sub");
    std::ofstream(displays + "/Survey/Cloud/sub/view.dat") << "view";
    // A folder without a display of that title: the title itself is free, so the clash comes up
    // only when the settings are to be copied.
    fs::create_directories(displays + "/Survey/Taken");
    // Registry values are kept under the kind's caption and the display's title; the last lines of
    // the test read this one back under the clone's title.
    CRUXRegistry(GetDisplayKindCaption(kHelm), "Helm", 2, 2).WriteString("Colour", "red");
    Open("Survey");

    // Status and Fixes have no settings on disk and clone all the same. Bridge and Points have
    // none either and are refused, Bridge with an extra hint because it is running. Cloud has only
    // its folder, which is enough as long as the target folder is free.
    struct Case
    {
        const char* source;
        int kind;
        const char* title;
        bool cloned;
        std::string warning; // the start of the box's text; empty: none
    } cases[] = {
        {"Helm", kHelm, "Helm2", true, ""},
        {"Status", kStatus, "Status2", true, ""},
        {"Fixes", kPositioning, "Fixes2", true, ""},
        {"Bridge", kNav, "Bridge2", false,
         "Can not clone display settings for display 'Bridge' because the xml file was not found.\nPlease close "
         "active display before cloning it."},
        {"Points", kPointCloud, "Points2", false,
         "Can not clone display settings for display 'Points' because the xml file was not found."},
        {"Cloud", kPointCloud, "Taken", false, "Can not clone display settings for display 'Cloud' because the folder"},
        {"Cloud", kPointCloud, "Cloud2", true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        // Boxes of an earlier row must not count as this row's warning.
        boxes->texts.clear();
        const int before = active.m_changeCount;
        Select(c.source);
        AnswerTitle(c.title, true);
        dlg->OnCommand(DM::ID_CLONE);
        const dm::CDisplay* clone = Find(c.title, c.kind);
        EXPECT_EQ(clone != nullptr, c.cloned);
        // A refused clone leaves the count alone, so no half-made display was added; a successful
        // one is a single change.
        EXPECT_EQ(active.m_changeCount, before + (c.cloned ? 1 : 0));
        // rfind with position 0 matches only at the start of the text, so a row can give the fixed
        // beginning and leave out what follows, such as a path.
        if (c.warning.empty())
            EXPECT_TRUE(boxes->texts.empty());
        else
            EXPECT_TRUE(!boxes->texts.empty() && boxes->texts.back().rfind(c.warning, 0) == 0)
                << (boxes->texts.empty() ? "" : boxes->texts.back());
        if (clone)
        {
            const dm::CDisplay* source = Find(c.source, c.kind);
            // The clone is shifted by 20 so that it does not cover its source exactly: left 100
            // becomes 120, bottom 400 becomes 420.
            EXPECT_EQ(clone->m_rcNormal.left, source->m_rcNormal.left + 20);
            EXPECT_EQ(clone->m_rcNormal.bottom, source->m_rcNormal.bottom + 20);
            // The sources that can be cloned here are all stopped, so the flag comes from the
            // ticked launch box and not from the source.
            EXPECT_TRUE(clone->m_active);
        }
    }
    EXPECT_TRUE(fs::exists(SetFile("Survey", "Helm2", kHelm)));
    EXPECT_TRUE(fs::exists(displays + "/Survey/Cloud2/sub/view.dat"));
    CString colour;
    EXPECT_TRUE(CRUXRegistry(GetDisplayKindCaption(kHelm), "Helm2", 2, 2).ReadString("Colour", colour));
    EXPECT_EQ(colour, CString("red"));
}

TEST_F(DisplayManager, SetComboSwitchesThroughTheDocument)
{
    MakeSet("Survey", {{kNav, "Bridge", true}});
    MakeSet("Harbour", {{kHelm, "Helm", false}});
    Open("Survey");
    // The two sets and the "<None>" entry, which is at index 0.
    ASSERT_EQ(dlg->SetCombo()->count(), 3);
    EXPECT_EQ(dlg->SetCombo()->currentText().toStdString(), "Survey");

    dlg->allowSwitch = false; // declined: the combo stays on the active set
    dlg->SetCombo()->setCurrentIndex(0);
    dlg->OnSetSelected();
    // "<None>" is passed to the document as an empty name. The single entry also shows that moving
    // the combo from code asks for no switch; only OnSetSelected does.
    EXPECT_EQ(dlg->switches, std::vector<std::string>{""});
    EXPECT_EQ(dlg->SetCombo()->currentText().toStdString(), "Survey");

    dlg->allowSwitch = true;
    // Looked up by name, so the test does not depend on the order of the sets.
    dlg->SetCombo()->setCurrentIndex(dlg->SetCombo()->findText("Harbour"));
    dlg->OnSetSelected();
    EXPECT_EQ(dlg->switches.back(), "Harbour");
    EXPECT_EQ(ListTitles(), std::vector<std::string>{"Helm"});
    // The switch has already refreshed the list, so the timer finds nothing left to follow.
    EXPECT_EQ(dlg->SeenChangeCount(), active.m_changeCount);
}

TEST_F(DisplayManager, SaveLayoutReportsWhereOrWhy)
{
    MakeSet("Survey", {{kNav, "Bridge", true}});
    Open("Survey");
    dlg->OnCommand(DM::ID_SAVE_LAYOUT);
    EXPECT_EQ(boxes->texts.back(), "Set 'Survey' settings are stored in folder:\n" + displays + "/Survey");
    // The style also carries the buttons; the mask leaves just the icon bits to compare.
    EXPECT_EQ(boxes->styles.back() & MB_ICONMASK, MB_ICONINFORMATION);
    // Root may write in spite of the permission bits, so this failure can be provoked only for
    // other users.
    if (::geteuid() != 0)
    {
        const std::string file = displays + "/Survey/" + FormatDisplaySetFileName("Survey").str();
        fs::permissions(file, fs::perms::owner_read);
        // Without write permission on the folder the file can be neither replaced nor created anew
        // beside the old one.
        fs::permissions(displays + "/Survey", fs::perms::owner_read | fs::perms::owner_exec);
        dlg->OnCommand(DM::ID_SAVE_LAYOUT);
        // Restored before the checks, so that TearDown can delete the folder whatever they find.
        // Deleting the read-only file needs only a writable folder.
        fs::permissions(displays + "/Survey", fs::perms::owner_all);
        EXPECT_EQ(boxes->texts.back(),
                  "Storage of 'Survey' failed, error occurred at:\n" + file + "\nFile is read-only");
        EXPECT_EQ(boxes->styles.back() & MB_ICONMASK, MB_ICONERROR);
    }
}

TEST_F(DisplayManager, SizeKeysAndClosing)
{
    MakeSet("Survey", {{kNav, "Bridge", true}});
    Open("Survey");
    dlg->show();
    // Asks for less than the minimum; the dialog has to stay at least 200 wide and 300 high.
    dlg->resize(100, 100);
    EXPECT_GE(dlg->width(), 200);
    EXPECT_GE(dlg->height(), 300);
    // The dragged edge gives way and the opposite one stays. WMSZ_LEFT at width 100 moves left to
    // 600 - 200 = 400; WMSZ_TOPLEFT at height 100 also moves top to 200 - 300 = -100. In the
    // WMSZ_TOP row the width of 300 is enough, so only the top moves.
    struct Case
    {
        int edge;
        RECT in;
        RECT out;
    } cases[] = {
        {WMSZ_LEFT, {500, 100, 600, 500}, {400, 100, 600, 500}},
        {WMSZ_RIGHT, {500, 100, 600, 500}, {500, 100, 700, 500}},
        {WMSZ_TOPLEFT, {500, 100, 600, 200}, {400, -100, 600, 200}},
        {WMSZ_BOTTOMRIGHT, {500, 100, 600, 200}, {500, 100, 700, 400}},
        {WMSZ_TOP, {500, 100, 800, 200}, {500, -100, 800, 200}},
    };
    for (const Case& c : cases)
    {
        // OnSizing corrects the rectangle in place, so it gets a copy of the table's input.
        RECT r = c.in;
        DM::OnSizing(c.edge, r);
        EXPECT_EQ(std::vector<long>({r.left, r.top, r.right, r.bottom}),
                  std::vector<long>({c.out.left, c.out.top, c.out.right, c.out.bottom}))
            << c.edge;
    }
    // The combo, list and buttons keep their anchors.
    dlg->show();
    // Both sizes lie above the minimum, so the full 100 by 50 reaches the children: the list grows
    // both ways, the combo only in width.
    dlg->resize(700, 600);
    const QRect list = dlg->DisplayList()->geometry();
    const QRect combo = dlg->SetCombo()->geometry();
    dlg->resize(800, 650);
    EXPECT_EQ(dlg->DisplayList()->geometry().size(), list.size() + QSize(100, 50));
    EXPECT_EQ(dlg->SetCombo()->geometry().width(), combo.width() + 100);
    EXPECT_EQ(dlg->SetCombo()->geometry().height(), combo.height());

    QSignalSpy closed(dlg.get(), &DM::displayManagerClosed);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return must not close the manager, though a dialog with a default button would normally
    // react to it. sendEvent delivers at once, so the count can be read right after.
    QCoreApplication::sendEvent(dlg.get(), &enter);
    EXPECT_EQ(closed.count(), 0);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dlg.get(), &escape);
    EXPECT_EQ(closed.count(), 1);
    // Closing also stops the polling, so no tick runs on a closed dialog.
    EXPECT_FALSE(dlg->RefreshTimer()->isActive());
}

TEST_F(DisplayManager, ProjectSettingsChangeReloadsImagesAndIcon)
{
    MakeSet("Survey", {{kNav, "Bridge", true}});
    Open("Survey");
    // Opening may already have set the icon, so only the difference is checked.
    const int icons = dlg->icons;
    Rux::WindowMessageService::Instance().Send(Rux::RegisterWindowMessage("_RUXMESSAGE_PS"), 0, 0);
    // Lets notifications that are still queued reach the dialog before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg->icons, icons + 1);
    EXPECT_EQ(ListTitles(), std::vector<std::string>{"Bridge"});
}
