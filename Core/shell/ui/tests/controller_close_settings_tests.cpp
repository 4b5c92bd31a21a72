// What the operator set is kept by every close of the program: a survey with
// a dredging system and an eventing system (the demonstration project with
// both), closed by the window, by File > Exit (the Controller started in this
// process), by the desktop (SIGTERM) and by the remote close (the program
// started as a surveyor starts it). Each close leaves
// the dredging materials file, the list of imported dredge-head databases
// and the eventing marks of the survey's event output, which the program
// saves from the survey it has open.
#include "Core/app/RunState.h"
#include "Core/shell/ControllerApp.h"
#include "Core/shell/ui/FrameSettings.h"
#include "Core/shell/ui/tests/controller_in_process.h"
#include "Core/shell/ui/tests/controller_run.h"
#include "Core/shell/ui/tests/program_wait.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/win32/Registry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace controller_close_settings
{
namespace fs = std::filesystem;
using controller_in_process::RunUntil;
using controller_run::ControllerRun;

const std::vector<std::string> kDredgingAndEventing = {"--dredger", "50", "--eventing", "51"};
constexpr const char* kMaterialsFile = "DredgingMaterials.xml";

// The file of that name below the folder; empty when there is none.
std::string FindBelow(const std::string& folder, const std::string& name)
{
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename() == name)
            return it->path().string();
    return {};
}

// What the close left of the operator's settings in the run's store and
// project; online: whose session holds the marks (else the replay's).
struct sKeptSettings
{
    bool dredgeHeadList = false;
    bool materialsFile = false;
    int markCollections = -1;
};

sKeptSettings KeptSettings(const std::string& root, bool online)
{
    sKeptSettings kept;
    CRUXRegistry project(Rux::Shell::ProjectSectionName("project").c_str(), Rux::Shell::kFrameRegistryProduct,
                         Rux::Shell::kFrameRegistryComponent);
    int count = 0;
    kept.dredgeHeadList = project.ReadInt("Dredge Head Models External Db Count", count);
    kept.materialsFile = !FindBelow(root + "/project", kMaterialsFile).empty();
    CRUXRegistry session(Rux::Shell::ProjectSectionName("project").c_str(),
                         online ? "Session\\Online" : "Session\\Replay", Rux::Shell::kFrameRegistryProduct,
                         Rux::Shell::kFrameRegistryComponent);
    if (!session.ReadInt("Mark Collection Count", kept.markCollections))
        kept.markCollections = -1;
    return kept;
}

void ExpectKept(const sKeptSettings& kept)
{
    EXPECT_TRUE(kept.dredgeHeadList) << "the imported dredge-head databases were not kept";
    EXPECT_TRUE(kept.materialsFile) << "the dredging materials were not written";
    EXPECT_EQ(kept.markCollections, 1) << "the eventing marks of the event output were not kept";
}

// The project as written, before any close saved anything into it. The
// demonstration's own materials file is taken away first, so that only the
// close can write one.
void ExpectNothingKeptYet(const std::string& root, bool online)
{
    for (std::string file; !(file = FindBelow(root + "/project", kMaterialsFile)).empty();)
        ASSERT_TRUE(fs::remove(file));
    const sKeptSettings before = KeptSettings(root, online);
    ASSERT_FALSE(before.dredgeHeadList);
    ASSERT_FALSE(before.materialsFile);
    ASSERT_EQ(before.markCollections, -1);
}

// What the run kept as the settings were confirmed (the program keeps them
// from its start on) goes, so that what is there after the close is the
// close's own.
void ForgetWhatWasKept()
{
    CRUXRegistry project(Rux::Shell::ProjectSectionName("project").c_str(), Rux::Shell::kFrameRegistryProduct,
                         Rux::Shell::kFrameRegistryComponent);
    project.DeleteValue("Dredge Head Models External Db Count");
    CRUXRegistry session(Rux::Shell::ProjectSectionName("project").c_str(), "Session\\Online",
                         Rux::Shell::kFrameRegistryProduct, Rux::Shell::kFrameRegistryComponent);
    session.DeleteValue("Mark Collection Count");
}

// The closes of the program started in this process, as the operator closes it.
struct sWindowClose
{
    const char* name;
    std::function<void(controller_in_process::RunningController&)> close;
};

void CloseTheWindow(controller_in_process::RunningController& run)
{
    run.frame->close();
}
} // namespace controller_close_settings

using namespace controller_close_settings;

TEST(ControllerCloseSettings, TheOperatorsCloseKeepsTheDredgingAndEventingSettings)
{
    // The window's close button, and File > Exit; both answered OK.
    const sWindowClose closes[] = {{"window", CloseTheWindow}, {"exit", controller_in_process::ExitFromTheMenu}};
    for (const sWindowClose& c : closes)
    {
        SCOPED_TRACE(c.name);
        controller_in_process::RunningController run(std::string("close-settings-") + c.name, kDredgingAndEventing);
        ASSERT_TRUE(run.started) << run.Messages();
        ASSERT_TRUE(RunUntil([&] { return run.Doc().RunState().IsStarted(); }));
        // Only the close keeps from here on: a confirmation kept meanwhile
        // would write what the close is to be seen writing.
        run.Doc().RunState().SetSettingsKeeper({});
        ForgetWhatWasKept();
        ExpectNothingKeptYet(run.root, true);
        c.close(run);
        ASSERT_TRUE(RunUntil([&] { return !run.frame->isVisible(); }));
        ExpectKept(KeptSettings(run.root, true));
    }
}

TEST(ControllerCloseSettings, TheUnattendedClosesKeepTheDredgingAndEventingSettings)
{
    for (const char* close : {"SIGTERM", "remote"})
    {
        SCOPED_TRACE(close);
        const std::string root = shell_test::PrivateHome::Dir() + "/close-settings-" + close;
        fs::remove_all(root); // a repeated run starts afresh
        ControllerRun run(root, kDredgingAndEventing);
        ExpectNothingKeptYet(root, true);
        std::set<pid_t> children;
        {
            Rux::Process controller = run.Start(run.OnlineArgs());
            ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children));
            // The close comes while the survey runs (the remote close waits
            // until the program takes it).
            ControllerRun::RunOn(controller, children, std::chrono::seconds(2));
            if (close == std::string("SIGTERM"))
                EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
            else
            {
                ASSERT_EQ(controller_run::Remote({"cmd", "14"}), 0);
                ASSERT_TRUE(program_wait::Ended(controller, std::chrono::seconds(60)));
                EXPECT_EQ(controller.ExitCode(), std::optional<uint32_t>(0u));
            }
        }
        ExpectKept(KeptSettings(root, true));
    }
}

// A project without its Support folder: the close makes the folder and
// writes the dredging materials into it. Where the folder cannot be made (a
// file stands in its place) the close says on the terminal and in the log
// that the materials are lost, and the exit code says so too.
TEST(ControllerCloseSettings, TheCloseMakesTheSupportFolderOrSaysTheMaterialsAreLost)
{
    const struct
    {
        const char* name;
        bool fileInItsPlace;
        uint32_t exitCode;
    } cases[] = {
        {"no Support folder", false, 0u},
        {"a file where the folder would be", true, uint32_t(Rux::Shell::CControllerApp::kExitSettingsUnsaved)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string root = shell_test::PrivateHome::Dir() + "/close-materials-" + (c.fileInItsPlace ? "1" : "0");
        fs::remove_all(root);
        ControllerRun run(root, kDredgingAndEventing);
        const fs::path support = root + "/project/Support";
        fs::remove_all(support);
        if (c.fileInItsPlace)
            std::ofstream(support.string()) << "not a folder";
        std::set<pid_t> children;
        {
            Rux::Process controller;
            ASSERT_TRUE(run.StartOnline(controller, children));
            ControllerRun::CollectChildren(controller, children);
            EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(c.exitCode));
        }
        const std::string log = controller_run::ReadAll(run.Log());
        const bool told = log.find("dredging materials could not be saved") != std::string::npos;
        if (c.fileInItsPlace)
        {
            EXPECT_TRUE(told) << log;
            EXPECT_NE(log.find(support.string()), std::string::npos) << log;
        }
        else
        {
            EXPECT_FALSE(told) << log;
            EXPECT_TRUE(fs::is_regular_file(support / kMaterialsFile));
        }
    }
}

// Dredging materials that cannot be saved (a file stands where the Support
// folder would be) are told to the operator on the screen: File > Save
// Settings Now says so, and File > Exit asks whether to close all the same;
// Cancel keeps the program running, OK closes it.
TEST(ControllerCloseSettings, TheOperatorIsToldOnScreenThatTheMaterialsCannotBeSaved)
{
    controller_in_process::RunningController run("close-materials-told", kDredgingAndEventing);
    ASSERT_TRUE(run.started) << run.Messages();
    ASSERT_TRUE(RunUntil([&] { return run.Doc().RunState().IsStarted(); }));
    // The boxes are recorded as the run records them; the close's question
    // is answered as the test says.
    struct Boxes : Rux::IMessageBoxService
    {
        controller_in_process::RunningController& run;
        int closeAnswer = IDCANCEL;
        explicit Boxes(controller_in_process::RunningController& r) : run(r) {}
        int Show(const Rux::MessageBoxRequest& r) override
        {
            {
                std::lock_guard<std::mutex> lock(run.messagesMutex);
                run.messages.push_back(r.text);
            }
            if (r.text.find("Select OK to close all the same") != std::string::npos)
                return closeAnswer;
            return Rux::DefaultMessageBoxAnswer(r.style);
        }
    };
    auto boxes = std::make_shared<Boxes>(run);
    Rux::SetMessageBoxService(boxes);
    const fs::path support = run.root + "/project/Support";
    fs::remove_all(support);
    std::ofstream(support.string()) << "not a folder";
    const std::string told = "The dredging materials could not be saved to " + (support / kMaterialsFile).string();

    QAction* save = run.frame->MenuAction(Rux::Shell::Cmd::SaveSettingsNow);
    ASSERT_NE(save, nullptr);
    // The menu's commands follow the run's state at the frame's next timer
    // (or when the menu opens), which may come a little after the start.
    ASSERT_TRUE(RunUntil([&] { return save->isEnabled(); }));
    save->trigger();
    EXPECT_EQ(controller_in_process::CountOf(run.Messages(), told), 1u) << run.Messages();

    QAction* exit = run.frame->MenuAction(Rux::Shell::Cmd::Exit);
    ASSERT_NE(exit, nullptr);
    exit->trigger();
    EXPECT_TRUE(RunUntil([&] { return controller_in_process::CountOf(run.Messages(), told) == 2; })) << run.Messages();
    RunUntil([] { return false; }, std::chrono::seconds(1));
    EXPECT_TRUE(run.frame->isVisible()) << "Cancel closed the program";
    EXPECT_TRUE(run.Doc().RunState().IsStarted());

    boxes->closeAnswer = IDOK;
    controller_in_process::ExitFromTheMenu(run);
    EXPECT_EQ(controller_in_process::CountOf(run.Messages(), told), 3u) << run.Messages();
}

// After an essential module's crash the program ends with the crash's exit
// code; materials it could not save are named on the terminal all the same.
TEST(ControllerCloseSettings, AfterAModuleCrashTheLostMaterialsAreNamedOnTheTerminal)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/close-materials-crash";
    fs::remove_all(root);
    ControllerRun run(root, kDredgingAndEventing);
    const fs::path support = root + "/project/Support";
    fs::remove_all(support);
    std::ofstream(support.string()) << "not a folder";
    std::set<pid_t> children;
    Rux::Process controller;
    ASSERT_TRUE(run.StartOnline(controller, children));
    ControllerRun::CollectChildren(controller, children);
    const pid_t driver = ControllerRun::DriverAmong(children);
    ASSERT_NE(driver, 0);
    ASSERT_EQ(::kill(driver, SIGKILL), 0);
    ASSERT_TRUE(program_wait::Ended(controller, std::chrono::seconds(120))) << controller_run::ReadAll(run.Log());
    EXPECT_EQ(controller.ExitCode(), std::optional<uint32_t>(uint32_t(Rux::Shell::CControllerApp::kExitModuleCrashed)));
    const std::string log = controller_run::ReadAll(run.Log());
    EXPECT_NE(
        log.find("Controller: the dredging materials could not be saved to " + (support / kMaterialsFile).string()),
        std::string::npos)
        << log;
}

// Session values in the store that the start cannot take as they stand (a
// count of a million, a number that is none) are named on the terminal with
// why, and the close keeps them as they are stored: the operator set
// nothing new for them.
TEST(ControllerCloseSettings, SessionValuesTheStartCannotReadAreToldAndKeptByTheClose)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/close-settings-unread-session";
    fs::remove_all(root);
    ControllerRun run(root);
    CRUXRegistry section(Rux::Shell::ProjectSectionName("project").c_str(), "Session\\Online",
                         Rux::Shell::kFrameRegistryProduct, Rux::Shell::kFrameRegistryComponent);
    ASSERT_TRUE(section.WriteDWord("AdditionalTerrainCount", 1000000));
    ASSERT_TRUE(section.WriteDWord("Terrain  0 - Type", 1));
    ASSERT_TRUE(section.WriteDouble("Terrain  0 - Manual", std::nan("")));
    const auto stored = [&section](const char* name) {
        DWORD type = 0, size = 0;
        RegQueryValueEx(section.GetKey(), name, nullptr, &type, nullptr, &size);
        std::vector<BYTE> bytes(size);
        RegQueryValueEx(section.GetKey(), name, nullptr, &type, bytes.data(), &size);
        return std::make_pair(type, bytes);
    };
    const auto count = stored("AdditionalTerrainCount"), manual = stored("Terrain  0 - Manual");

    Rux::Process controller = run.Start(run.OnlineArgs());
    const controller_run::sEndsWithTest guard{controller};
    std::set<pid_t> children;
    ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children));
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));

    const std::string terminal = controller_run::ReadAll(run.Log());
    EXPECT_NE(terminal.find("The stored session value \"AdditionalTerrainCount\" of project project cannot be read: "
                            "it counts 1000000 terrains where a session has at most 10"),
              std::string::npos)
        << terminal;
    EXPECT_NE(terminal.find("The stored session value \"Terrain  0 - Manual\" of project project cannot be read: it "
                            "is not a number"),
              std::string::npos)
        << terminal;
    EXPECT_EQ(stored("AdditionalTerrainCount"), count) << "written over by the close";
    EXPECT_EQ(stored("Terrain  0 - Manual"), manual) << "written over by the close";
}

// A settings store made immutable while the program runs: a naming given
// from outside that the store refuses is refused with the reason (exit 3),
// never answered as kept, and the close says so and exits with 5; one the
// store still takes (its files were open already) is answered as kept and
// the close says nothing was lost.
TEST(ControllerCloseSettings, AStoreMadeImmutableWhileRunningAnswersWhatItKept)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/close-settings-read-only-store";
    fs::remove_all(root);
    ControllerRun run(root);
    Rux::Process controller = run.Start(run.OnlineArgs());
    const controller_run::sEndsWithTest guard{controller};
    std::set<pid_t> children;
    ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children));
    const std::string store = ControllerRun::SettingsStoreOf(root) + "/rux/registry.db";
    // The flag is set by another process (chattr): this process has the
    // store open too, and closing a descriptor of the file here, as setting
    // the flag in this process would, drops the locks it holds on the file.
    std::vector<std::string> files;
    for (const char* suffix : {"", "-wal", "-shm"})
        if (fs::exists(store + suffix))
            files.push_back(store + suffix);
    const auto immutable = [&files](bool on) {
        bool all = true;
        for (const std::string& file : files)
            all = std::system(("chattr " + std::string(on ? "+i '" : "-i '") + file + "' 2>/dev/null").c_str()) == 0 &&
                  all;
        return all;
    };
    struct sMutable
    {
        std::function<bool(bool)> set;
        ~sMutable() { set(false); }
    } restore{immutable};
    if (!immutable(true))
        GTEST_SKIP() << "the file system here has no immutable flag";
    std::string said;
    const int answer = controller_run::Remote({"cmd", "17", "--text", "ReadOnly"}, &said);
    const std::optional<uint32_t> closed = ControllerRun::Close(controller);
    const std::string terminal = controller_run::ReadAll(run.Log());
    const bool toldUnstored = terminal.find("Controller: the settings could not be stored") != std::string::npos;
    // The flag is checked where a file is opened: writes through what the
    // store holds open still go in. Whichever it was, the answer and the
    // close tell the same.
    if (answer == 0)
    {
        EXPECT_EQ(closed, std::optional<uint32_t>(0u)) << terminal;
        EXPECT_FALSE(toldUnstored) << "answered as kept, told as not stored at the close: " << terminal;
        return;
    }
    EXPECT_EQ(answer, 3) << said;
    EXPECT_NE(said.find("the settings store refused the change"), std::string::npos) << said;
    EXPECT_EQ(closed, std::optional<uint32_t>(uint32_t(Rux::Shell::CControllerApp::kExitSettingsUnsaved))) << terminal;
    EXPECT_TRUE(toldUnstored) << terminal;
}
