// The dialogs that edit the document's live state while the worker runs:
// the Display Manager works on the active set into which the worker writes
// window states, the anchor settings page on the live anchor setup from
// which the worker copies its plan. A thread does here what the worker does
// on the document, under the document mutex, while the operator's commands
// run; scripts/tsan runs this under ThreadSanitizer, which reports any
// access of the dialogs that is not under the mutex too.
#include "Core/app/RunPlanFromDocument.h"
#include "Core/app/ControllerDoc.h"
#include "Core/app/tests/doc_access.h"
#include "Core/displays/DisplayKinds.h"
#include "Core/displays/DisplaySet.h"
#include "Core/displays/ui/tests/dialog_support.h"
#include "Core/setup/session/AnchorPages.h"
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "Core/setup/session/ui/SessionAnchorSettings.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/shell/ui/DiaDM.h"
#include "Core/shell/ui/MainFrame.h"
#include "Core/shell/ui/SessionSetupHost.h"
#include "Core/shell/ui/tests/display_kinds_support.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/win32/MessageBox.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

namespace
{
const auto* g_sharingHome = ::testing::AddGlobalTestEnvironment(new shell_test::PrivateHome);
namespace fs = std::filesystem;
constexpr int kSharingNavigation = 12;

// The operator answers No to every question (Remove asks).
class AnswerNo : public Rux::IMessageBoxService
{
public:
    int Show(const Rux::MessageBoxRequest&) override { return IDNO; }
};

// A thread that repeats one of the worker's document passes under the
// document mutex until it is stopped.
class WorkerPasses
{
public:
    WorkerPasses(Rux::App::CControllerDoc& doc, std::function<void()> pass)
        : m_thread([this, &doc, pass = std::move(pass)] {
              while (!m_stop)
              {
                  if (doc.Mutex().Wait(false))
                  {
                      pass();
                      ++passes;
                      doc.Mutex().Release();
                  }
                  std::this_thread::yield();
              }
          })
    {}
    ~WorkerPasses()
    {
        m_stop = true;
        m_thread.join();
    }
    std::atomic<int> passes{0};

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

struct SharingFrame
{
    Rux::Shell::CControllerApp app;
    std::unique_ptr<Rux::Shell::CMainFrame> frame;
    explicit SharingFrame(const char* name)
    {
        Rux::SetMessageBoxService(
            std::make_shared<Rux::HeadlessMessageBoxService>([](const Rux::MessageBoxRequest&) {}));
        app.m_programRegistry = std::make_unique<CRUXRegistry>(name, 2, 1);
        frame = std::make_unique<Rux::Shell::CMainFrame>(app);
        EXPECT_TRUE(frame->Create(app.Document()));
        app.Document().RunState().SetStarted(true);
    }
    ~SharingFrame()
    {
        frame.reset();
        Rux::SetMessageBoxService(nullptr);
    }
    Rux::App::CControllerDoc& Doc() { return app.Document(); }
};
} // namespace

// Manage Sets saves the set, Remove, Rename and Clone read the selected
// display, while the worker moves the display's window.
TEST(DialogsWorkerSharing, DisplayManagerCommandsWhileTheWorkerWritesWindowStates)
{
    const fs::path root = fs::path(shell_test::PrivateHome::Dir()) / "sharing_displays";
    const std::string displays = (root / "Settings/Display").string();
    fs::create_directories(displays);
    Rux::SetProjectFolders(std::make_shared<dialog_test::ScratchFolders>(root.string()));
    {
        dm::CSet set("Survey", "", false);
        set.AddDisplay(dm::CDisplay(kSharingNavigation, "Bridge", true, true));
        ASSERT_TRUE(set.Save(displays.c_str(), true));
    }
    SharingFrame f("FrameTestSharingDisplays");
    Rux::SetMessageBoxService(std::make_shared<AnswerNo>());
    display_kinds_support::OfferEveryKind(f.Doc());
    ASSERT_TRUE(f.Doc().Displays().SetActiveDisplaySet("Survey", true));
    ASSERT_TRUE(f.frame->RunCommand(32825));
    Rux::Shell::CDisplayManagerHost* host = f.frame->DisplayManager();
    host->m_runModal = [](::QDialog&) { return int(::QDialog::Rejected); };
    Rux::Shell::CDiaDM* dialog = host->Dialog();
    ASSERT_EQ(dialog->DisplayList()->topLevelItemCount(), 1);
    dialog->DisplayList()->setCurrentItem(dialog->DisplayList()->topLevelItem(0));

    // The window states the worker reads from the display's window.
    dm::CSet& active = f.Doc().Displays().ActiveDisplaySet();
    const CString id = dm::FormatDisplayId("Survey", kSharingNavigation, "Bridge");
    int step = 0;
    {
        WorkerPasses worker(f.Doc(), [&] {
            ++step;
            dm::CDspLayOutMap states;
            states.Put(id, dm::CDspLayOut(dm::CDspLayOut::kActiveValid | dm::CDspLayOut::kShowStateValid |
                                              dm::CDspLayOut::kRectValid,
                                          true, 1 + step % 2, RECT{step % 50, 10, 400 + step % 50, 300}));
            if (active.MergeWindowStates(states, true))
                ++active.m_changeCount;
        });
        while (worker.passes < 5)
            std::this_thread::yield();
        for (int i = 0; i < 20; ++i)
            for (int command : {CDiaDisplayManager::ID_MANAGE_SETS, CDiaDisplayManager::ID_RENAME,
                                CDiaDisplayManager::ID_CLONE, CDiaDisplayManager::ID_REMOVE})
                dialog->OnCommand(command);
    }
    // Remove was answered No: the display is still there.
    EXPECT_NE(active.FindDisplay("Bridge", kSharingNavigation), nullptr);
    dialog->OnCancel();
    Rux::SetProjectFolders(nullptr);
}

// The anchor settings page writes what the operator edits into the live
// anchor setup while the worker takes its plan from the document.
TEST(DialogsWorkerSharing, AnchorSettingsEditsWhileTheWorkerTakesItsPlan)
{
    SharingFrame f("FrameTestSharingAnchors");
    f.Doc().SetRunMode(Rux::App::RunModeOnline);
    f.Doc().Storage().SetStoragePath(shell_test::PrivateHome::Dir() + "/Database/Survey - 0001.db");
    int edits = 0;
    f.frame->SessionSetup()->m_runModal = [&](Rux::SessionSetup::CDiaSessionSetup& d) {
        WorkerPasses worker(f.Doc(), [&] { MakeRunPlan(f.Doc()); });
        d.Property().ShowPage(18, 19, 0, true);
        auto* page = qobject_cast<Rux::SessionSetup::CSessionAnchorSettings*>(d.Property().GetContent());
        EXPECT_NE(page, nullptr);
        if (!page)
            return int(QDialog::Rejected);
        QGridCtrl& g = page->AnchorGrid();
        for (int i = 0; i < 20; ++i)
        {
            g.SetItemText(Rux::SessionSetup::kSetNameCounter, 1, QString::number(i + 1));
            g.GetCell(Rux::SessionSetup::kSetNameCounter, 1)->SetState(GVIS_MODIFIED);
            g.NotifyEndEdit(Rux::SessionSetup::kSetNameCounter, 1, 0);
            page->ShowAnchorValues();
            ++edits;
        }
        d.OnCancel();
        return d.result();
    };
    ASSERT_TRUE(f.frame->RunCommand(3200));
    EXPECT_EQ(edits, 20);
    // The page writes the live setup: what was typed last is there, Cancel or not.
    EXPECT_EQ(f.Doc().AnchorHandling().Anchors().NameCounter, 20);
}
