#pragma once
// A small worker for the display side's tests: the document is a set behind
// a mutex, ControlProcess is the module handshake, and StartDisplay starts
// the stand-in program, installed under the display programs' names.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "libraries/ipc/DisplayWindowChannel.h"
#include "Core/displays/DisplayWorker.h"
#include "libraries/ipc/ChildProcess.h"
#include "libraries/util/ProgramEnvironment.h"

namespace DspTest
{
namespace fs = std::filesystem;

// Two monitors side by side; the first has a 40-pixel task bar at its foot.
class TwoMonitors : public Rux::IScreenService
{
public:
    std::vector<RECT> Monitors() const override { return {{0, 0, 1920, 1080}, {1920, 0, 3840, 1200}}; }
    std::vector<RECT> WorkAreas() const override { return {{0, 0, 1920, 1040}, {1920, 0, 3840, 1200}}; }
    bool DesktopRect(RECT& rect) const override
    {
        rect = RECT{0, 0, 3840, 1200};
        return true;
    }
};

class TestWorker : public dmWorker, private IProcessCommands
{
public:
    TestWorker(fs::path programs, fs::path displays) : m_programs(std::move(programs)), m_displays(std::move(displays))
    {
        CommandDisplaysThrough(*this);
    }
    ~TestWorker() override
    {
        // Ends what is still running, as the worker does when it stops.
        for (const auto& r : RunningDisplays())
            if (r->m_process)
                r->m_process->Terminate();
    }

    // The document's side: change the set under the lock, as the dialogs do.
    void Change(const std::function<void(dm::CSet&)>& edit)
    {
        std::lock_guard<std::mutex> lock(m_document);
        edit(m_set);
        ++m_set.m_changeCount;
    }
    dm::CSet Snapshot()
    {
        std::lock_guard<std::mutex> lock(m_document);
        return m_set;
    }
    // Runs the worker loop until the condition holds or the time is up. The
    // limit only bounds a failing run: display processes start under the
    // sanitizers, and on a loaded machine (CI runs every test at once) that
    // alone has taken more than eight seconds.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 60000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end)
        {
            DMUpdate();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    sDspEntry* Running(int kind, const CString& title)
    {
        for (const auto& r : RunningDisplays())
            if (r->m_id == dm::FormatDisplayId(m_set.m_name, kind, title))
                return r.get();
        return nullptr;
    }

    int m_locks = 0;
    bool m_lockFails = false;
    std::vector<std::string> m_started;
    dm::CSet m_set;

protected:
    bool LockDocument(const char*, int, bool) override
    {
        ++m_locks;
        if (m_lockFails)
            return false;
        m_document.lock();
        return true;
    }
    bool UnlockDocument(const char*, int, bool) override
    {
        m_document.unlock();
        return true;
    }
    bool ControlProcess(CChildProcess* process, int command, DWORD timeoutMs) override
    {
        if (!process)
            return false;
        process->SendCommand(command);
        if (process->SignalNewSettings(timeoutMs ? timeoutMs : 1000))
            return true;
        if (command == CMD_INIT || command == CMD_EXIT)
            process->Terminate();
        return false;
    }
    dm::CSet& GetActiveDisplaySet() override { return m_set; }
    bool StartDisplay(std::unique_ptr<sDspEntry> record) override
    {
        dm::DisplayStartContext context;
        context.programFolder = CString(m_programs.string() + "/");
        context.displaysFolder = CString(m_displays.string());
        context.parentProcessId = static_cast<DWORD>(::getpid());
        context.counter = &m_counter;
        // Generous: a display started under the sanitizers on a loaded machine
        // can take seconds to answer, and a missed answer ends the display.
        context.initTimeout = 20000;
        m_started.push_back(record->m_id.str());
        return StartDisplayProcess(std::move(record), context);
    }

private:
    fs::path m_programs;
    fs::path m_displays;
    std::mutex m_document;
    int m_counter = 0;
};
} // namespace DspTest
