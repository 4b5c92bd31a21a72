// The Display Manager in the main window: command 32825 opens it on the
// document's active set, ticking changes the set the worker follows, its
// options run through the document, its end refills the set combo, and a
// remote re-apply closes it.
#include "Core/app/tests/doc_access.h"
#include "Core/displays/DisplayKinds.h"
#include "Core/displays/ui/DiaDMSettings.h"
#include "Core/displays/ui/tests/dialog_support.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/shell/ui/DiaDM.h"
#include "Core/shell/ui/MainFrame.h"
#include "Core/shell/ui/UtilityWindowPlacer.h"
#include "Core/shell/ui/WindowFinderChoice.h"
#include "Core/shell/ui/tests/display_kinds_support.h"
#include "Core/shell/ui/tests/task_panel_mouse.h"
#include "libraries/ipc/DisplayWindowChannel.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/ui/WndDirectUI.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Process.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>

namespace
{
const auto* g_dmHome = ::testing::AddGlobalTestEnvironment(new shell_test::PrivateHome);
namespace fs = std::filesystem;
using Rux::Shell::CMainFrame;
constexpr int kNavigation = 12;
} // namespace

TEST(DisplayManagerBinding, CommandOpensTheDialogOnTheDocumentsSet)
{
    const fs::path root = fs::path(shell_test::PrivateHome::Dir()) / "dm_project";
    const std::string displays = (root / "Settings/Display").string();
    fs::create_directories(displays);
    Rux::SetProjectFolders(std::make_shared<dialog_test::ScratchFolders>(root.string()));
    Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>([](const Rux::MessageBoxRequest&) {}));
    {
        dm::CSet set("Survey", "", false);
        set.AddDisplay(dm::CDisplay(kNavigation, "Bridge", false, true));
        ASSERT_TRUE(set.Save(displays.c_str(), true));
    }

    Rux::Shell::CControllerApp app;
    app.m_programRegistry = std::make_unique<CRUXRegistry>("FrameTestDisplayManager", 2, 1);
    CMainFrame frame(app);
    ASSERT_TRUE(frame.Create(app.Document()));
    Rux::App::CControllerDoc& doc = app.Document();
    display_kinds_support::OfferEveryKind(doc);
    ASSERT_TRUE(doc.Displays().SetActiveDisplaySet("Survey", true));

    // Offered only while running.
    EXPECT_FALSE(frame.RunCommand(32825));
    doc.RunState().SetStarted(true);
    ASSERT_TRUE(frame.RunCommand(32825));
    Rux::Shell::CDisplayManagerHost* host = frame.DisplayManager();
    ASSERT_TRUE(host->IsOpen());
    Rux::Shell::CDiaDM* dialog = host->Dialog();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(frame.CommandState().displayManagerOpen);
    frame.RunCommand(32825); // open: the same dialog comes to the front
    EXPECT_EQ(host->Dialog(), dialog);

    // Ticking starts the display: the document's set changes once.
    ASSERT_EQ(dialog->DisplayList()->topLevelItemCount(), 1);
    const int changes = doc.Displays().ActiveDisplaySet().m_changeCount;
    dialog->DisplayList()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(doc.Displays().ActiveDisplaySet().FindDisplay("Bridge", kNavigation)->m_active);
    EXPECT_EQ(doc.Displays().ActiveDisplaySet().m_changeCount, changes + 1);

    // "Change Options" runs the options dialog on the document's options.
    ASSERT_TRUE(doc.Displays().DisplayOptions().enableSticky);
    host->m_runModal = [](::QDialog& d) {
        auto& options = dynamic_cast<CDiaDMSettings&>(d);
        options.OnInitDialog();
        options.Check(CDiaDMSettings::IDC_SNAP)->click();
        options.OnOK();
        return options.result();
    };
    dialog->OnCommand(CDiaDisplayManager::ID_CHANGE_OPTIONS);
    EXPECT_FALSE(doc.Displays().DisplayOptions().enableSticky);

    // Closing refills the main window's set combo.
    frame.ToolBars().m_displaySetCombo.SetFolderAndSelection("", "");
    dialog->OnCancel();
    EXPECT_FALSE(host->IsOpen());
    EXPECT_FALSE(frame.CommandState().displayManagerOpen);
    EXPECT_EQ(frame.ToolBars().m_displaySetCombo.GetFolder(), CString(displays.c_str()));
    EXPECT_EQ(frame.ToolBars().m_displaySetCombo.GetSelection(), CString("Survey"));

    // A remote re-apply of the set closes an open dialog.
    frame.RunCommand(32825);
    ASSERT_TRUE(host->IsOpen());
    doc.Displays().ReapplyDisplaySet();
    EXPECT_FALSE(host->IsOpen());

    Rux::SetMessageBoxService(nullptr);
    Rux::SetProjectFolders(nullptr);
}

// The Display toolbar's set combo, worked with the keyboard as an operator
// does: a set chosen becomes the active one after the question; declined,
// or while the Display Manager is open, the combo shows the active set again.
TEST(DisplayManagerBinding, SetComboSwitchesTheActiveSet)
{
    const fs::path root = fs::path(shell_test::PrivateHome::Dir()) / "dm_combo_project";
    const std::string displays = (root / "Settings/Display").string();
    fs::create_directories(displays);
    Rux::SetProjectFolders(std::make_shared<dialog_test::ScratchFolders>(root.string()));
    std::deque<int> answers;
    std::vector<std::string> asked;
    class Answering : public Rux::IMessageBoxService
    {
    public:
        Answering(std::deque<int>& answers, std::vector<std::string>& asked) : m_answers(answers), m_asked(asked) {}
        int Show(const Rux::MessageBoxRequest& r) override
        {
            m_asked.push_back(r.text);
            if (m_answers.empty())
                return IDNO;
            const int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        }

    private:
        std::deque<int>& m_answers;
        std::vector<std::string>& m_asked;
    };
    Rux::SetMessageBoxService(std::make_shared<Answering>(answers, asked));
    for (const char* name : {"Harbour", "Survey"})
    {
        dm::CSet set(name, "", false);
        set.AddDisplay(dm::CDisplay(kNavigation, "Bridge", true, true));
        ASSERT_TRUE(set.Save(displays.c_str(), true));
    }

    Rux::Shell::CControllerApp app;
    app.m_programRegistry = std::make_unique<CRUXRegistry>("FrameTestDisplaySetCombo", 2, 1);
    CMainFrame frame(app);
    ASSERT_TRUE(frame.Create(app.Document()));
    Rux::App::CControllerDoc& doc = app.Document();
    display_kinds_support::OfferEveryKind(doc);
    ASSERT_TRUE(doc.Displays().SetActiveDisplaySet("Survey", true));
    doc.RunState().SetStarted(true);
    frame.FillDisplaySetCombo(displays, "Survey");
    frame.show();
    CDisplaySetComboBox& combo = frame.ToolBars().m_displaySetCombo;
    ASSERT_EQ(combo.count(), 3);
    ASSERT_EQ(combo.currentText(), "Survey");
    const int changes = doc.Displays().ActiveDisplaySet().m_changeCount;

    // Up to "Harbour", declined: the active set stays, and so does the combo.
    answers = {IDNO};
    QTest::keyClick(&combo, Qt::Key_Up);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0],
              "Do you really want to switch to display set 'Harbour' ?\n[This will close all active displays]");
    EXPECT_EQ(doc.Displays().GetActiveDisplaySetName(), "Survey");
    EXPECT_EQ(combo.currentText(), "Survey");
    EXPECT_EQ(doc.Displays().ActiveDisplaySet().m_changeCount, changes);

    // Accepted: "Harbour" is the document's active set, for the worker to follow.
    answers = {IDYES};
    QTest::keyClick(&combo, Qt::Key_Up);
    EXPECT_EQ(doc.Displays().GetActiveDisplaySetName(), "Harbour");
    EXPECT_EQ(combo.currentText(), "Harbour");
    EXPECT_GT(doc.Displays().ActiveDisplaySet().m_changeCount, changes);

    // "<None>" closes the active set.
    answers = {IDYES};
    QTest::keyClick(&combo, Qt::Key_Up);
    EXPECT_EQ(asked.back(), "Do you really want to close active set 'Harbour' ?");
    EXPECT_EQ(doc.Displays().GetActiveDisplaySetName(), "");

    // While the Display Manager is open the combo does not switch.
    ASSERT_TRUE(doc.Displays().SetActiveDisplaySet("Survey", true));
    frame.FillDisplaySetCombo(displays, "Survey");
    ASSERT_TRUE(frame.RunCommand(32825));
    QTest::keyClick(&combo, Qt::Key_Up);
    EXPECT_EQ(doc.Displays().GetActiveDisplaySetName(), "Survey");
    EXPECT_EQ(combo.currentText(), "Survey");
    frame.DisplayManager()->Dialog()->OnCancel();

    Rux::SetMessageBoxService(nullptr);
    Rux::SetProjectFolders(nullptr);
}

namespace
{
// The standalone displays' windows as the test arranges them.
class StandaloneWindows : public Rux::IWindowFinder
{
public:
    std::map<pid_t, Rux::WindowHandle> windows;
    std::map<Rux::WindowHandle, bool> visible;
    std::vector<Rux::WindowHandle> WindowsOfProcess(pid_t pid) override
    {
        const auto it = windows.find(pid);
        return it == windows.end() ? std::vector<Rux::WindowHandle>{} : std::vector<Rux::WindowHandle>{it->second};
    }
    bool IsWindow(Rux::WindowHandle window) override { return visible.count(window) != 0; }
    bool IsWindowVisible(Rux::WindowHandle window) override { return visible.count(window) && visible[window]; }
    bool ShowWindow(Rux::WindowHandle window, int showCmd) override
    {
        visible[window] = showCmd != 0;
        return true;
    }
};

using task_panel_mouse::ClickLink;
using task_panel_mouse::PanelLink;
} // namespace

// The Display Manager's "Core Displays" links show and hide the standalone
// displays' windows through the document, and show what they did.
TEST(DisplayManagerBinding, CoreDisplayLinksToggleTheWindows)
{
    const fs::path root = fs::path(shell_test::PrivateHome::Dir()) / "dm_core_project";
    fs::create_directories(root / "Settings/Display");
    Rux::SetProjectFolders(std::make_shared<dialog_test::ScratchFolders>(root.string()));
    Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>([](const Rux::MessageBoxRequest&) {}));
    StandaloneWindows windows;
    Rux::SetWindowFinder(&windows);
    CRUXRegistry(2, 1).DeleteValue("HideTimeSyncDisplay");
    CRUXRegistry(2, 1).DeleteValue("HideLogEditorDisplay");

    Rux::Shell::CControllerApp app;
    app.m_programRegistry = std::make_unique<CRUXRegistry>("FrameTestCoreDisplays", 2, 1);
    CMainFrame frame(app);
    ASSERT_TRUE(frame.Create(app.Document()));
    Rux::App::CControllerDoc& doc = app.Document();
    doc.RunState().SetStarted(true);

    // Without a time-synchronisation window its link is not offered.
    ASSERT_TRUE(frame.RunCommand(32825));
    EXPECT_EQ(PanelLink(*frame.DisplayManager()->Dialog()->TaskPanel(), CDiaDisplayManager::ID_TIME_SYNC_DISPLAY),
              nullptr);
    frame.DisplayManager()->Dialog()->OnCancel();

    // Both displays run; their windows start hidden (nothing stored).
    doc.Exchange().Requests().timeSyncDisplay.processId = 4242;
    doc.Exchange().Requests().logEditor.processId = 5151;
    windows.windows = {{4242, 77}, {5151, 88}};
    windows.visible = {{77, true}, {88, true}};
    EXPECT_FALSE(doc.Commands().ToggleTimeSyncDisplay());
    EXPECT_FALSE(doc.Commands().ToggleLogEditorDisplay());
    ASSERT_FALSE(windows.visible[77]);

    ASSERT_TRUE(frame.RunCommand(32825));
    Rux::Shell::CDiaDM* dialog = frame.DisplayManager()->Dialog();
    dialog->resize(420, 640);
    dialog->show();
    CWndDirectUI& panel = *dialog->TaskPanel();
    const int hiddenImage = PanelLink(panel, CDiaDisplayManager::ID_LOG_EDITOR_DISPLAY)->GetImageIndex();
    ClickLink(panel, CDiaDisplayManager::ID_TIME_SYNC_DISPLAY);
    EXPECT_TRUE(windows.visible[77]);
    ClickLink(panel, CDiaDisplayManager::ID_LOG_EDITOR_DISPLAY);
    EXPECT_TRUE(windows.visible[88]);
    EXPECT_NE(PanelLink(panel, CDiaDisplayManager::ID_LOG_EDITOR_DISPLAY)->GetImageIndex(), hiddenImage)
        << "the link shows the window shown";
    ClickLink(panel, CDiaDisplayManager::ID_TIME_SYNC_DISPLAY);
    EXPECT_FALSE(windows.visible[77]);
    EXPECT_EQ(PanelLink(panel, CDiaDisplayManager::ID_TIME_SYNC_DISPLAY)->GetImageIndex(), hiddenImage);
    int hide = -1;
    CRUXRegistry(2, 1).GetInt("HideLogEditorDisplay", hide, -1);
    EXPECT_EQ(hide, 0);
    dialog->OnCancel();

    Rux::SetWindowFinder(nullptr);
    Rux::SetMessageBoxService(nullptr);
    Rux::SetProjectFolders(nullptr);
}

// The utilities' placer moves the log editor's window beside the main window
// only once the operator asked it shown: just after the start, asked hidden
// (as nothing is stored), the window may still look shown, and a move then
// would land after the hide. Shown, it is placed beside the main window once.
TEST(DisplayManagerBinding, TheHiddenLogEditorIsPlacedOnlyOnceShown)
{
    // Windows that can be placed: each move is counted.
    class PlacedWindows : public StandaloneWindows
    {
    public:
        std::map<Rux::WindowHandle, std::vector<RECT>> moves;
        bool GetPlacement(Rux::WindowHandle window, WINDOWPLACEMENT& placement) override
        {
            placement = {};
            placement.length = sizeof placement;
            placement.showCmd = 1; // shown normally, as the placer moves it
            placement.rcNormalPosition = moves[window].empty() ? RECT{20, 60, 320, 260} : moves[window].back();
            return true;
        }
        bool SetPlacement(Rux::WindowHandle window, const WINDOWPLACEMENT& placement) override
        {
            moves[window].push_back(placement.rcNormalPosition);
            return true;
        }
    };
    Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>([](const Rux::MessageBoxRequest&) {}));
    PlacedWindows windows;
    Rux::SetWindowFinder(&windows);
    CRUXRegistry(2, 1).DeleteValue("HideLogEditorDisplay");

    Rux::Shell::CControllerApp app;
    app.m_programRegistry = std::make_unique<CRUXRegistry>("FrameTestPlacedLogEditor", 2, 1);
    CMainFrame frame(app);
    ASSERT_TRUE(frame.Create(app.Document()));
    frame.setGeometry(QRect(10, 40, 280, 300));
    frame.show();
    Rux::Shell::CUtilityWindowPlacer* placer = nullptr;
    for (QObject* child : frame.children())
        if (auto* p = dynamic_cast<Rux::Shell::CUtilityWindowPlacer*>(child))
            placer = p;
    ASSERT_NE(placer, nullptr);
    Rux::App::CControllerDoc& doc = app.Document();

    doc.Exchange().Requests().logEditor.processId = 5151;
    windows.windows = {{5151, 88}};
    windows.visible = {{88, true}};
    EXPECT_FALSE(doc.Commands().ToggleLogEditorDisplay());
    // Asked hidden, and still looking shown.
    windows.visible[88] = true;
    placer->Poll();
    EXPECT_TRUE(windows.moves[88].empty()) << "the hidden log editor was moved";

    windows.visible[88] = false;
    EXPECT_TRUE(doc.Commands().ToggleLogEditorDisplay());
    ASSERT_TRUE(windows.visible[88]);
    placer->Poll();
    placer->Poll();
    ASSERT_EQ(windows.moves[88].size(), 1u);
    const RECT& r = windows.moves[88][0];
    EXPECT_FALSE(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top).intersects(frame.frameGeometry()));
    EXPECT_EQ(r.right - r.left, 300);

    Rux::SetWindowFinder(nullptr);
    Rux::SetMessageBoxService(nullptr);
}

TEST(DisplayManagerBinding, FinderFollowsThePlatform)
{
    // Offscreen (and on Wayland) the display programs' own channel finds their windows.
    EXPECT_EQ(Rux::Shell::InstallDisplayWindowFinder("offscreen"), Rux::Shell::eWindowFinder::DisplayChannel);
    EXPECT_NE(dynamic_cast<dm::CDisplayChannelWindowFinder*>(&Rux::GetWindowFinder()), nullptr);
    EXPECT_EQ(Rux::Shell::InstallDisplayWindowFinder("wayland"), Rux::Shell::eWindowFinder::DisplayChannel);
    // On X11 without a server to talk to, the channel still serves.
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    ::setenv("DISPLAY", ":65000", 1);
    EXPECT_EQ(Rux::Shell::InstallDisplayWindowFinder("xcb"), Rux::Shell::eWindowFinder::DisplayChannel);
    if (display)
        ::setenv("DISPLAY", saved.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
    Rux::SetWindowFinder(nullptr);
}
