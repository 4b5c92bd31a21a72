// Every file the start reads, and the man overboard report it writes, with
// something other than a regular file in its place (a FIFO, a folder, a link
// to /dev/zero): the running program refuses it at once with the one wording
// ("... is not a regular file (a FIFO)", "... is a folder"), nothing waits on
// it, what stands there is left as it is, and a close signal during the
// start ends the start at once.
#include "Core/app/RunState.h"
#include "Core/session/ProjectSettings.h"
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/SessionStorageDatabase.h"
#include "Core/shell/ControllerApp.h"
#include "Core/shell/ui/SessionSetupHost.h"
#include "Core/shell/ui/tests/controller_in_process.h"
#include "Core/shell/ui/tests/controller_run.h"
#include "Core/shell/ui/tests/program_wait.h"
#include "Core/shell/ui/tests/setup_dialog_steps.h"
#include "platform/win32/FileOpen.h"
#include "platform/win32/NamedEvent.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace controller_file_kinds
{
namespace fs = std::filesystem;
using controller_run::ControllerRun;
using controller_run::ReadAll;

// The waits end as soon as what they wait for happens; their limits are for
// a machine that runs many programs at once.
constexpr std::chrono::seconds kLoadedMachine{180};

struct sKind
{
    const char* name;
    Rux::FileKind kind;
    // Puts the kind in place of the file.
    std::function<void(const std::string& path)> plant;
};

const std::vector<sKind>& Kinds()
{
    static const std::vector<sKind> kinds = {
        {"a FIFO", Rux::FileKind::Fifo, [](const std::string& p) { EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a folder", Rux::FileKind::Folder, [](const std::string& p) { EXPECT_TRUE(fs::create_directory(p)); }},
        {"a link to /dev/zero", Rux::FileKind::CharacterDevice,
         [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
    };
    return kinds;
}

// The opener's words for what stands at the path.
std::string Told(const std::string& path, Rux::FileKind kind)
{
    return Rux::FileOpenError{0, kind}.Text(path);
}

// Puts the kind in place of the file (kept aside) and back afterwards.
class StandIn
{
public:
    StandIn(const std::string& path, const sKind& kind) : m_path(path)
    {
        fs::create_directories(fs::path(path).parent_path());
        if (fs::exists(fs::symlink_status(path)))
            fs::rename(path, path + ".kept");
        kind.plant(path);
    }
    ~StandIn()
    {
        std::error_code ec;
        fs::remove_all(m_path, ec);
        if (fs::exists(fs::symlink_status(m_path + ".kept")))
            fs::rename(m_path + ".kept", m_path, ec);
    }

private:
    std::string m_path;
};

// What stands at the path is what was put there: a folder still empty.
void ExpectLeftAsItWas(const std::string& path, const sKind& kind)
{
    EXPECT_EQ(Rux::KindOfFile(path), kind.kind) << path;
    if (kind.kind == Rux::FileKind::Folder)
    {
        EXPECT_TRUE(fs::is_empty(path)) << path;
    }
    if (kind.kind == Rux::FileKind::CharacterDevice)
    {
        EXPECT_TRUE(fs::is_symlink(path)) << path;
    }
}

std::string ActiveDisplaySetFile(const std::string& root)
{
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root + "/project/Settings/Display", ec), end; !ec && it != end;
         it.increment(ec))
        if (it->path().filename().string().rfind("Settings.Displays.", 0) == 0 && it->path().extension() == ".xml")
            return it->path().string();
    return {};
}

struct sStartFile
{
    const char* name;
    // The file under the project's root (the settings store's under a
    // folder of its own, given to the program as XDG_CONFIG_HOME).
    std::function<std::string(const std::string& root)> path;
    bool store = false;
};

const std::vector<sStartFile>& StartFiles()
{
    static const std::vector<sStartFile> files = {
        {"the project settings", [](const std::string& r) { return r + "/project/Project.rps"; }},
        {"the project description", [](const std::string& r) { return r + "/project/rux.project"; }},
        {"the settings store", [](const std::string& r) { return r + "/kinds-config/rux/registry.db"; }, true},
        {"the active display set's file", [](const std::string& r) { return ActiveDisplaySetFile(r); }},
        {"the line database", [](const std::string& r) { return r + "/project/LineData/Demo.ylmline"; }},
    };
    return files;
}

// Waits until the log holds text after `from` or the program ends.
bool WaitForText(Rux::Process& controller, const std::string& log, const std::string& text, size_t from)
{
    program_wait::Limit end(kLoadedMachine);
    const auto has = [&] {
        const std::string all = ReadAll(log);
        return all.size() > from && all.find(text, from) != std::string::npos;
    };
    while (!has() && controller.IsRunning() && !end.Spent())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return has();
}

// Every file the start reads x every kind that is not a regular file.
TEST(ControllerFileKinds, TheStartRefusesWhatIsNotARegularFileAndASignalEndsIt)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/file-kinds-start";
    fs::remove_all(root);
    ControllerRun run(root);
    {
        // The first run makes the display set's file.
        std::set<pid_t> children;
        run.RunFor(std::chrono::milliseconds(200), children);
    }
    ASSERT_FALSE(ActiveDisplaySetFile(root).empty());
    for (const sStartFile& file : StartFiles())
        for (const sKind& kind : Kinds())
        {
            const std::string path = file.path(root);
            SCOPED_TRACE(std::string(kind.name) + " as " + file.name + " " + path);
            const StandIn standIn(path, kind);
            const size_t logged = ReadAll(run.Log()).size();
            std::vector<std::pair<std::string, std::string>> env;
            if (file.store)
                env.emplace_back("XDG_CONFIG_HOME", root + "/kinds-config");
            Rux::Process controller = run.Start(run.OnlineArgs(), env);
            const std::string told = Told(path, kind.kind);
            const bool said = WaitForText(controller, run.Log(), told, logged);
            EXPECT_TRUE(said) << ReadAll(run.Log()).substr(logged);
            // A close signal while the start still runs ends it at once;
            // after it, the program closes as it always does.
            const bool startEnded =
                ControllerRun::WaitForTheStartsEnd(controller, run.Log(), std::chrono::seconds(0), logged);
            if (controller.IsRunning())
            {
                const auto sent = std::chrono::steady_clock::now();
                ::kill(controller.Pid(), SIGTERM);
                const bool ended = controller.Wait(startEnded ? 180000 : 2000);
                if (!ended)
                    ::kill(controller.Pid(), SIGKILL);
                EXPECT_TRUE(ended) << (startEnded ? "the close" : "the start") << " went on after SIGTERM";
                if (!startEnded && ended)
                {
                    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(2));
                    EXPECT_EQ(controller.ExitCode(),
                              std::optional<uint32_t>(uint32_t(Rux::Shell::CControllerApp::kExitStartFailed)));
                }
            }
            program_wait::Ended(controller, std::chrono::seconds(60));
            ExpectLeftAsItWas(path, kind);
        }
}

// A man overboard asked for from outside while a FIFO, a folder or a link to
// /dev/zero stands as the report's file: refused at once with the one
// wording, told as not written, and what stands there is left as it is.
TEST(ControllerFileKinds, AManOverboardReportIsNeverWrittenIntoWhatIsNotARegularFile)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/file-kinds-mob";
    fs::remove_all(root);
    ControllerRun run(root);
    const std::string report = root + "/project/LogFiles/MOB.txt";
    for (const sKind& kind : Kinds())
    {
        SCOPED_TRACE(kind.name);
        const StandIn standIn(report, kind);
        const size_t logged = ReadAll(run.Log()).size();
        Rux::Process controller;
        std::set<pid_t> children;
        ASSERT_TRUE(run.StartOnline(controller, children, {}, kLoadedMachine));
        Rux::SpawnOptions mob;
        mob.program = RUX_REMOTE_TOOL;
        mob.args = {"cmd", "11", "--wait-ms", controller_run::TakingWaitMs()};
        mob.stdout_fd = mob.stderr_fd = Rux::kNullStream;
        Rux::Process sender = Rux::Process::Spawn(mob);
        EXPECT_TRUE(WaitForText(controller, run.Log(), Told(report, kind.kind), logged))
            << ReadAll(run.Log()).substr(logged);
        EXPECT_NE(ReadAll(run.Log()).find("The man overboard report is not written", logged), std::string::npos);
        program_wait::Ended(sender, std::chrono::seconds(40));
        EXPECT_TRUE(ControllerRun::Close(controller).has_value());
        ExpectLeftAsItWas(report, kind);
    }
}

// The project description and the event definition cut to half,
// overwritten with zeros or emptied: the start tells it once, naming the
// file and its damage, and neither the start nor the close writes into it.
TEST(ControllerFileKinds, ADamagedProjectDescriptionIsToldAndKept)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/file-kinds-description";
    fs::remove_all(root);
    ControllerRun run(root, {"--eventing", "60"});
    {
        // The first run writes the description.
        std::set<pid_t> children;
        run.RunFor(std::chrono::milliseconds(200), children);
    }
    const struct
    {
        const char* name;
        std::string file;
        std::string told;
    } files[] = {
        {"the project description", root + "/project/rux.project",
         "The project description " + root + "/project/rux.project is damaged or cut short"},
        {"the event definition", root + "/install/XML/Eventing/DemoEvents.xml",
         "The event definition file " + root +
             "/install/XML/Eventing/DemoEvents.xml could not be read: it is damaged or cut short"},
    };
    for (const auto& file : files)
    {
        const std::string whole = ReadAll(file.file);
        ASSERT_GT(whole.size(), 20u) << file.file;
        const struct
        {
            const char* name;
            std::string bytes;
        } damages[] = {
            {"cut to half", whole.substr(0, whole.size() / 2)},
            {"zeros", std::string(whole.size(), '\0')},
            {"empty", std::string()},
        };
        for (const auto& damage : damages)
        {
            SCOPED_TRACE(std::string(file.name) + ", " + damage.name);
            {
                std::FILE* out = std::fopen(file.file.c_str(), "wb");
                ASSERT_NE(out, nullptr);
                std::fwrite(damage.bytes.data(), 1, damage.bytes.size(), out);
                std::fclose(out);
            }
            const size_t logged = ReadAll(run.Log()).size();
            Rux::Process controller = run.Start(run.OnlineArgs());
            EXPECT_TRUE(WaitForText(controller, run.Log(), file.told, logged)) << ReadAll(run.Log()).substr(logged);
            EXPECT_TRUE(ControllerRun::WaitForTheStartsEnd(controller, run.Log(), kLoadedMachine, logged));
            EXPECT_TRUE(ControllerRun::Close(controller).has_value());
            const std::string said = ReadAll(run.Log()).substr(logged);
            // The terminal and the log file each hold the one warning.
            EXPECT_EQ(controller_run::Occurrences(said, "WARNING: " + file.told), 1u) << said;
            EXPECT_TRUE(ReadAll(file.file) == damage.bytes) << "the damaged file was written into";
        }
        std::FILE* out = std::fopen(file.file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(whole.data(), 1, whole.size(), out);
        std::fclose(out);
    }
}

// What the program says when it refuses to save the project settings over a
// file it cannot read.
std::string SaveRefused(const std::string& file)
{
    return "The project settings are not saved: Unexpected end of file: " + file +
           ". The file could not be read, and it is kept as it is.";
}

// Cuts the file to the first half of its bytes, as a program that stopped
// halfway through writing it leaves it; `cut` is what stays.
void CutToHalf(const std::string& file, std::string& cut)
{
    const std::string whole = ReadAll(file);
    ASSERT_GT(whole.size(), 100u);
    cut = whole.substr(0, whole.size() / 2);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(cut.data(), 1, cut.size(), out);
    std::fclose(out);
}

// The session setup's OK with a new job number on the storage database
// page (page 11 of the storage group), as the operator types it.
int NewJobNumberAndOk(Rux::SessionSetup::CDiaSessionSetup& d, const char* number)
{
    d.Property().ShowPage(10, 11, 0, false);
    auto* page = qobject_cast<Rux::SessionSetup::CSessionStorageDatabase*>(d.Property().GetContent());
    EXPECT_NE(page, nullptr);
    if (!page)
        return int(QDialog::Rejected);
    QGridCtrl& g = page->ProjectGrid();
    g.SetItemText(0, 1, number);
    g.GetCell(0, 1)->SetState(g.GetCell(0, 1)->GetState() | GVIS_MODIFIED);
    g.NotifyEndEdit(0, 1, 0);
    return setup_steps::PressOk(d);
}

// The project settings cut to half while the program runs, and another
// program saying it saved them (the settings' shared event): the program
// tells once that it cannot read them again, goes on with those it read,
// and neither it nor its close writes into the file.
TEST(ControllerFileKinds, ProjectSettingsCutWhileTheProgramRunsAreToldOnceAndKept)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/file-kinds-settings-cut";
    fs::remove_all(root);
    ControllerRun run(root);
    const size_t logged = ReadAll(run.Log()).size();
    Rux::Process controller;
    std::set<pid_t> children;
    ASSERT_TRUE(run.StartOnline(controller, children, {}, kLoadedMachine));
    const std::string file = run.ProjectSettings();
    std::string cut;
    ASSERT_NO_FATAL_FAILURE(CutToHalf(file, cut));
    Rux::Win32::NamedEvent saved(CProjectSettings::kGlobalEventName, true, false);
    saved.Set();
    const std::string told = "WARNING: The project settings could not be read again (Unexpected end of file: " + file +
                             "): the program "
                             "goes on with the settings it read before, and the file is kept as it is.";
    EXPECT_TRUE(WaitForText(controller, run.Log(), told, logged)) << ReadAll(run.Log()).substr(logged);
    // The program tries again while the event stays set.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_TRUE(controller.IsRunning());
    EXPECT_EQ(controller_run::Occurrences(ReadAll(run.Log()).substr(logged), told), 1u)
        << ReadAll(run.Log()).substr(logged);
    EXPECT_TRUE(ControllerRun::Close(controller).has_value());
    saved.Reset();
    EXPECT_TRUE(ReadAll(file) == cut) << "the settings file was written into";
}

// The project settings cut to half while the program runs, first without a
// word, then with another program saying it saved them (the settings'
// shared event): the session setup's OK with a new job number, the one way
// the program saves them, refuses the save naming the file and why (box and
// log) and tells no other program of a change, and the cut file keeps its
// bytes through the OK and the close.
TEST(ControllerFileKinds, TheSessionSetupNeverSavesOverProjectSettingsItCouldNotRead)
{
    controller_in_process::RunningController c("file-kinds-settings-save");
    ASSERT_TRUE(c.started) << c.Messages();
    ASSERT_TRUE(controller_in_process::RunUntil([&] { return c.Doc().RunState().IsStarted(); }, kLoadedMachine));
    controller_in_process::LogListener log;
    const std::string file = c.project.ProjectSettings();
    std::string cut;
    ASSERT_NO_FATAL_FAILURE(CutToHalf(file, cut));
    Rux::Win32::NamedEvent saved(CProjectSettings::kGlobalEventName, true, false);
    const struct
    {
        const char* name;
        bool announced;
        const char* jobNumber;
    } ways[] = {
        {"cut without a word", false, "J-0043"},
        {"cut and announced", true, "J-0044"},
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.name);
        if (way.announced)
        {
            saved.Set();
            EXPECT_TRUE(controller_in_process::RunUntil(
                [&] { return log.Text().find("The project settings could not be read again") != std::string::npos; },
                kLoadedMachine))
                << log.Text();
        }
        const size_t told = c.Messages().size();
        const size_t logged = log.Text().size();
        c.frame->SessionSetup()->m_runModal = [&](Rux::SessionSetup::CDiaSessionSetup& d) {
            return NewJobNumberAndOk(d, way.jobNumber);
        };
        ASSERT_TRUE(c.frame->RunCommand(3200)) << "Session Setup";
        EXPECT_NE(
            c.Messages().find("Could not save the project settings file " + file + "\n\n" + SaveRefused(file), told),
            std::string::npos)
            << c.Messages().substr(told);
        EXPECT_NE(log.Text().find(SaveRefused(file), logged), std::string::npos) << log.Text().substr(logged);
        ASSERT_TRUE(ReadAll(file) == cut) << "the OK wrote over the settings file";
    }
    saved.Reset();
    controller_in_process::ExitFromTheMenu(c);
    EXPECT_TRUE(ReadAll(file) == cut) << "the close wrote over the settings file";
}

} // namespace controller_file_kinds
