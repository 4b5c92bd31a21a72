#pragma once
// The Controller started in this process, as a surveyor starts it online on
// the demonstration project, with the stand-in modules writing what they read
// to a transcript. The test works the modal setup dialogs as an operator does
// (through the hosts' modal hooks); a second run on the same root is a
// restart on what the first one saved.
#include "Core/session/ProjectSettings.h"
#include "Core/shell/ControllerApp.h"
#include "Core/shell/StandInModules.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/shell/ui/MainFrame.h"
#include "Core/shell/ui/MainView.h"
#include "Core/shell/ui/StatusViewModel.h"
#include "Core/shell/ui/tests/controller_run.h"
#include "Core/shell/ui/tests/program_wait.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/core/QLog.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Process.h"

#include <QAction>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace controller_in_process
{
inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stand-in transcript's first line of the role with the command; empty
// if there is none.
inline std::string ModuleLine(const std::string& transcript, const std::string& role, const std::string& command)
{
    std::istringstream in(ReadText(transcript));
    for (std::string line; std::getline(in, line);)
        if (line.find(" " + command) != std::string::npos && line.find(" role=" + role + " ") != std::string::npos)
            return line;
    return {};
}

// The value of the " name=value" word of a transcript line. A value that
// holds blanks runs to the text until names (the next word's " key="), or
// to the end of the line when until is empty.
inline std::string LineWord(const std::string& line, const std::string& name, const std::string& until = " ")
{
    const std::string key = " " + name + "=";
    const size_t at = line.find(key);
    if (at == std::string::npos)
        return {};
    const size_t from = at + key.size();
    if (until.empty())
        return line.substr(from);
    return line.substr(from, line.find(until, from) - from);
}

// How often the part stands in the text.
inline size_t CountOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); !part.empty() && at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// What the program logs from the listener's making until Stop (or its end),
// from whichever thread logs it.
class LogListener
{
public:
    LogListener()
        : m_connection(QLog::EntrySignal.connect([this](const CRUXTime&, QLog::eSeverity, const std::string& text) {
              std::lock_guard<std::mutex> lock(m_mutex);
              m_text += text + "\n";
          })),
          m_flags(QLog::SetFlags(QLog::GetFlags() | QLog::FlagSignal))
    {}
    ~LogListener() { Stop(); }
    LogListener(const LogListener&) = delete;
    LogListener& operator=(const LogListener&) = delete;
    // The log's flags as they were.
    void Stop()
    {
        if (std::exchange(m_listening, false))
            QLog::SetFlags(m_flags);
    }
    std::string Text() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }

private:
    mutable std::mutex m_mutex;
    std::string m_text;
    QLog::EntrySignalType::ScopedConnection m_connection;
    int m_flags;
    bool m_listening = true;
};

// Lets the window work until the condition holds; false on time-out (a
// limit of the harness's waits: program_wait).
inline bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60))
{
    program_wait::Limit bound(limit);
    while (!done())
    {
        if (bound.Spent())
            return done();
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Sends one remote command (with the tool's further arguments) as the
// remote-control module does, letting the window work meanwhile (the
// program runs in this process); true when the program took it.
inline bool SendRemote(int code, const std::vector<std::string>& more = {})
{
    Rux::SpawnOptions options;
    options.program = RUX_REMOTE_TOOL;
    options.args = {"cmd", std::to_string(code), "--wait-ms", controller_run::TakingWaitMs()};
    options.args.insert(options.args.end(), more.begin(), more.end());
    Rux::Process tool = Rux::Process::Spawn(options);
    if (!tool.Valid() || !RunUntil([&] { return !tool.IsRunning(); }, std::chrono::seconds(120)))
        return false;
    return tool.Wait(1000) && tool.ExitCode().value_or(99) == 0;
}

// rux-remote run while the program goes on working; its exit status (-1
// when it did not end) and what it said.
inline int RemoteWhileRunning(std::vector<std::string> args, std::string& said)
{
    if ((args.front() == "cmd" || args.front() == "key") && !controller_run::GivesItsWait(args))
        args.insert(args.end(), {"--wait-ms", controller_run::TakingWaitMs()});
    Rux::SpawnOptions options;
    options.program = RUX_REMOTE_TOOL;
    options.args = std::move(args);
    std::FILE* output = std::tmpfile();
    options.stdout_fd = options.stderr_fd = ::fileno(output);
    Rux::Process tool = Rux::Process::Spawn(options);
    const bool ended = tool.Valid() && RunUntil([&] { return !tool.IsRunning(); }, std::chrono::seconds(120));
    said.clear();
    std::rewind(output);
    for (int c; (c = std::fgetc(output)) != EOF;)
        said.push_back(char(c));
    std::fclose(output);
    return ended ? int(tool.ExitCode().value_or(99)) : -1;
}

// An environment value for as long as the object lives.
struct ScopedEnvironment
{
    std::string name;
    std::optional<std::string> previous;
    ScopedEnvironment(std::string n, const std::string& value) : name(std::move(n))
    {
        if (const char* v = std::getenv(name.c_str()))
            previous = v;
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (previous)
            ::setenv(name.c_str(), previous->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
};

struct RunningController
{
    // folder: the run's root under the test's home; restart: start on the
    // project an earlier run of that folder left (else it is written anew).
    explicit RunningController(const std::string& folder, bool restart = false)
        : RunningController(folder, restart, std::vector<std::string>())
    {}
    // A new project for the folder, the arguments given to the project writer.
    RunningController(const std::string& folder, std::vector<std::string> projectArgs)
        : RunningController(folder, false, std::move(projectArgs))
    {}
    // standInArgs: what the stand-in modules are started with, their
    // transcript in the run's root when empty.
    // replay: started in process mode on the demonstration's recording.
    RunningController(const std::string& folder, bool restart, std::vector<std::string> projectArgs,
                      const std::string& standInArgs = {}, bool replay = false)
        : root(shell_test::PrivateHome::Dir() + "/" + folder), config("XDG_CONFIG_HOME", root + "/config"),
          install("RUX_INSTALL_DIR", root + "/install"), machine("RUX_MACHINE_DATA", root + "/machine"),
          project(restart ? controller_run::ControllerRun(root, controller_run::ControllerRun::Existing{})
                          : controller_run::ControllerRun(root, std::move(projectArgs))),
          transcript(root + (restart ? "/transcript-2.txt" : "/transcript.txt"))
    {
        ::setenv("RUX_STAND_IN_ARGS", (standInArgs.empty() ? "--transcript " + transcript : standInArgs).c_str(), 1);
        // The program's folders are its project settings, as at its start
        // (a test before may have taken them away).
        if (!Rux::GetProjectFolders())
            Rux::SetProjectFolders(
                std::shared_ptr<Rux::IProjectFolders>(&CProjectSettings::Instance(), [](Rux::IProjectFolders*) {}));
        {
            CRUXRegistry(0, 0).WriteString("ProjectSettingsFile 9", CString(project.ProjectSettings().c_str()));
        }
        Rux::SetMessageBoxService(
            std::make_shared<Rux::HeadlessMessageBoxService>([this](const Rux::MessageBoxRequest& r) {
                std::lock_guard<std::mutex> lock(messagesMutex);
                messages.push_back(r.text);
                captions.push_back(r.caption);
            }));
        EXPECT_TRUE(Rux::Shell::StandInWorkerLaunch(std::filesystem::path(RUX_CONTROLLER).parent_path().string(),
                                                    app.m_launch));
        frame = std::make_unique<Rux::Shell::CMainFrame>(app);
        std::vector<std::string> args{"Controller"};
        for (const std::string& a : replay ? project.ReplayArgs() : project.OnlineArgs())
            args.push_back(a);
        started = app.InitInstance(args, frame.get());
        EXPECT_TRUE(started);
        frame->show();
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    ~RunningController()
    {
        if (frame)
            frame->CloseWithoutConfirmation();
        QApplication::processEvents();
        app.ExitInstance();
        frame.reset();
        Rux::SetMessageBoxService(nullptr);
        ::unsetenv("RUX_STAND_IN_ARGS");
        if (projectBefore)
            CProjectSettings::Instance().CopySettings(*projectBefore);
        Rux::SetProjectFolders(foldersBefore);
    }
    Rux::App::CControllerDoc& Doc() { return app.Document(); }
    // What the program told the operator, one message a line.
    std::string Messages()
    {
        std::lock_guard<std::mutex> lock(messagesMutex);
        std::string text;
        for (const std::string& m : messages)
            text += m + "\n";
        return text;
    }

    // The caption of the first box whose text holds the part; nullopt when
    // no box did.
    std::optional<std::string> CaptionOf(const std::string& part)
    {
        std::lock_guard<std::mutex> lock(messagesMutex);
        for (size_t i = 0; i < messages.size(); ++i)
            if (messages[i].find(part) != std::string::npos)
                return captions[i];
        return std::nullopt;
    }

    std::string root;
    // The program runs in this process: its settings (and the project's,
    // which the project writer stores) go to a store of their own, so that
    // the other tests of this process never read them.
    ScopedEnvironment config;
    ScopedEnvironment install;
    ScopedEnvironment machine;
    controller_run::ControllerRun project;
    // ... and the process's project (settings and the folders it names) is
    // the other tests' again after it. (The process's project settings
    // install themselves as its folders when first asked for.)
    std::shared_ptr<Rux::IProjectFolders> foldersBefore = (CProjectSettings::Instance(), Rux::GetProjectFolders());
    std::unique_ptr<CProjectSettings> projectBefore =
        foldersBefore ? std::make_unique<CProjectSettings>(CProjectSettings::Instance(), false) : nullptr;
    std::string transcript;
    // The boxes the program showed (from whichever thread showed them).
    std::mutex messagesMutex;
    std::vector<std::string> messages;
    std::vector<std::string> captions;
    Rux::Shell::CControllerApp app;
    std::unique_ptr<Rux::Shell::CMainFrame> frame;
    bool started = false;
};

// The texts of the status view's rows as it draws them now, one a line.
inline std::string ViewText(Rux::Shell::CMainFrame& frame)
{
    Rux::Shell::CControllerView* view = frame.View();
    std::string text;
    for (const Rux::Shell::sStatusRow& row : Rux::Shell::BuildBuiltInRows(view->Items(), view->Inputs()))
    {
        for (const auto& part : row.label)
            text += part.text;
        text += " | ";
        for (const auto& part : row.value)
            text += part.text;
        if (row.kind == Rux::Shell::eRowKind::Progress)
            text += "[progress " + std::to_string(row.progress) + (row.fillProgress ? " filled]" : "]");
        text += "\n";
    }
    return text;
}

// File > Exit as the operator chooses it (the question answered OK), until
// the window has closed.
inline void ExitFromTheMenu(RunningController& run)
{
    QAction* exit = run.frame->MenuAction(Rux::Shell::Cmd::Exit);
    ASSERT_NE(exit, nullptr);
    ASSERT_TRUE(exit->isEnabled());
    exit->trigger();
    ASSERT_TRUE(RunUntil([&] { return !run.frame->isVisible(); }));
}
} // namespace controller_in_process
