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
#include "Core/shell/ui/WindowFinderChoice.h"
#include "libraries/ipc/DisplayWindowChannel.h"
#include "libraries/core/ProjectFolders.h"
#include "platform/win32/MessageBox.h"

#include <QCheckBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
const auto* g_dmHome = ::testing::AddGlobalTestEnvironment(new shell_test::PrivateHome);
namespace fs = std::filesystem;
using Rux::Shell::CMainFrame;
constexpr int kNavigation = 12;

// Every kind has a display program here.
class AllKinds : public dm::IDisplayIconSource
{
public:
    bool GetIcon(int, const CString&, int w, int h, std::vector<uint32_t>& pixels) override
    {
        pixels.assign(size_t(w) * size_t(h), 0xFF336699u);
        return true;
    }
};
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
    AllKinds icons;
    std::array<bool, kDisplayKindCount + 1> offered{};
    offered.fill(true);
    Rux::App::CControllerDocTestAccess::displaySets(doc).available.Build(dm::CKindImageList(16, 16), offered, "/none/",
                                                                         &icons);
    ASSERT_TRUE(doc.SetActiveDisplaySet("Survey", true));

    // Offered only while running.
    EXPECT_FALSE(frame.RunCommand(32825));
    doc.SetStarted(true);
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
    const int changes = doc.ActiveDisplaySet().m_changeCount;
    dialog->DisplayList()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(doc.ActiveDisplaySet().FindDisplay("Bridge", kNavigation)->m_active);
    EXPECT_EQ(doc.ActiveDisplaySet().m_changeCount, changes + 1);

    // "Change Options" runs the options dialog on the document's options.
    ASSERT_TRUE(doc.DisplayOptions().enableSticky);
    host->m_runModal = [](::QDialog& d) {
        auto& options = dynamic_cast<CDiaDMSettings&>(d);
        options.OnInitDialog();
        options.Check(CDiaDMSettings::IDC_SNAP)->click();
        options.OnOK();
        return options.result();
    };
    dialog->OnCommand(CDiaDisplayManager::ID_CHANGE_OPTIONS);
    EXPECT_FALSE(doc.DisplayOptions().enableSticky);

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
    doc.ReapplyDisplaySet();
    EXPECT_FALSE(host->IsOpen());

    Rux::SetMessageBoxService(nullptr);
    Rux::SetProjectFolders(nullptr);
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
