// The drivers' taskbar settings: display names, the flags kept per user, and
// the flag handed to each running driver in its settings buffer.
#include "Core/app/tests/chain_fixture.h"

#include "libraries/core/RUXRegistry.h"
#include "platform/win32/Registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace
{
// A registry of the test's own, removed afterwards.
class TaskbarRegistry
{
public:
    TaskbarRegistry()
    {
        char tmpl[] = "/tmp/rux-taskbar-XXXXXX";
        m_dir = ::mkdtemp(tmpl);
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, m_dir + "/user.db");
    }
    ~TaskbarRegistry()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

private:
    std::string m_dir;
};

std::unique_ptr<Rux::Worker::sDriverEntry> TaskbarEntry(const std::string& command, const char* system, bool listed)
{
    auto e = std::make_unique<Rux::Worker::sDriverEntry>();
    e->commandLine = command;
    e->listed = listed;
    if (system)
    {
        sSysDef s{};
        std::strncpy(s.name, system, sizeof s.name - 1);
        e->systems.push_back(s);
    }
    return e;
}

const Rux::Worker::sTaskbarPrograms kTaskbarPrograms{"HeightAidingDriver.exe", "NoTaskbarDriver.exe"};
} // namespace

TEST(TaskbarSettings, NamesDefaultsAndStoredFlags)
{
    TaskbarRegistry registry;
    std::vector<std::unique_ptr<Rux::Worker::sDriverEntry>> entries;
    entries.push_back(TaskbarEntry("/opt/drv/SerialDriver.exe --port 1", "GNSS ", true));
    entries.push_back(TaskbarEntry("HEIGHTAIDINGDRIVER.EXE", "Tide gauge", true));
    entries.push_back(TaskbarEntry("/opt/drv/NoTaskbarDriver.exe", "Gyro", true));
    entries.push_back(TaskbarEntry("/opt/drv/SerialDriver.exe", "Echosounder", false));

    Rux::Worker::CTaskbarSettings settings("Controller", kTaskbarPrograms);
    struct sCase
    {
        size_t entry;
        const char* name;
    };
    for (const sCase& c :
         {sCase{0, "SerialDriver.exe GNSS"}, sCase{1, "HEIGHTAIDINGDRIVER.EXE"}, sCase{2, ""}, sCase{3, ""}})
        EXPECT_EQ(settings.DisplayName(*entries[c.entry]), c.name) << c.entry;

    // First call loads: nothing stored yet, so height aiding (recognised
    // whatever the case of its program name) is hidden and every other named
    // driver shown.
    entries[0]->showInTaskbar = false;
    settings.LoadOrSave(entries);
    EXPECT_EQ(settings.Names().size(), 2u);
    EXPECT_TRUE(entries[0]->showInTaskbar);
    EXPECT_FALSE(entries[1]->showInTaskbar);

    // Later calls save; a new run loads what was saved.
    entries[0]->showInTaskbar = false;
    entries[1]->showInTaskbar = true;
    settings.LoadOrSave(entries);
    BYTE stored = 9;
    CRUXRegistry reg("Controller", Rux::Worker::CTaskbarSettings::kSubSection, 2, 1);
    ASSERT_TRUE(reg.ReadBinary("SerialDriver.exe GNSS", &stored, 1));
    EXPECT_EQ(stored, 0);
    entries[0]->showInTaskbar = true;
    entries[1]->showInTaskbar = false;
    Rux::Worker::CTaskbarSettings next("Controller", kTaskbarPrograms);
    next.LoadOrSave(entries);
    EXPECT_FALSE(entries[0]->showInTaskbar);
    EXPECT_TRUE(entries[1]->showInTaskbar);
}

// The flag goes to every driver of devices, in its own buffer; the
// height-aiding driver, started from the same program here, takes no part.
TEST(TaskbarSettings, SentToEveryDriverOfDevices)
{
    TaskbarRegistry registry;
    chain_fixture::Chain chain(Rux::App::RunModeOnline);
    auto& worker = *chain.worker;
    ASSERT_TRUE(worker.StartModules());
    CChildProcess* heightAiding = worker.Chain().Slot(Rux::Worker::eModuleRole::HeightAidingDriver);
    ASSERT_NE(heightAiding, nullptr);
    Rux::Worker::sTaskbarPrograms programs = kTaskbarPrograms;
    programs.heightAiding = chain_fixture::StandInName();
    programs.heightAidingProcess = heightAiding;
    Rux::Worker::CTaskbarSettings settings("Controller", programs);
    settings.LoadOrSave(worker.Chain().Drivers());
    ASSERT_FALSE(settings.Names().empty());
    // Every driver keeps a name of its own although all share the program.
    int devices = 0;
    Rux::Worker::sDriverEntry* hidden = nullptr;
    for (const auto& e : worker.Chain().Drivers())
        if (e->process && !e->systems.empty() && e->process.get() != heightAiding)
        {
            ++devices;
            hidden = e.get();
        }
    ASSERT_GE(devices, 2);
    EXPECT_EQ(settings.Names().size(), size_t(devices) + 1);
    hidden->showInTaskbar = false;
    EXPECT_EQ(settings.Send(worker.Chain().Drivers()), devices);
    for (const auto& e : worker.Chain().Drivers())
    {
        if (!e->process)
            continue;
        const std::string name = e->process->GetPrefix().GetString();
        CIpcBuffer buffer(e->process->GetSettingsBuffer()->GetName(), 0);
        ASSERT_TRUE(buffer.Lock()) << name;
        if (e->process.get() == heightAiding)
            EXPECT_EQ(buffer.GetBuffer().GetRecordCount(33), 0u) << name;
        else
        {
            uint8_t flag = 9;
            EXPECT_EQ(buffer.ReadRecord(34, 1, &flag), 1) << name;
            EXPECT_EQ(flag, e.get() == hidden ? 0 : 1) << name;
        }
        // The redundancy block before it is not touched.
        EXPECT_EQ(buffer.GetBuffer().GetRecordCount(32), 0u) << name;
        buffer.Unlock();
    }
    worker.Shutdown(2000);
}
