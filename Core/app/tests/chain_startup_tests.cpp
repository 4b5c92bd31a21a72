// The whole chain started with stand-ins on the document: the order in which
// the modules get CMD_INIT, the layout of every settings buffer (from the
// plan the document makes) as an independent decoder reads it, and the
// result-buffer names each module finds.
#include "Core/app/tests/chain_fixture.h"

#include "platform/win32/IpcFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
using chain_fixture::Chain;
using chain_fixture::ReadTranscript;
using chain_fixture::RolesReceiving;

std::string RunLayoutDecoder(const std::string& arguments)
{
    return chain_fixture::CommandOutput(std::string(RUX_PYTHON3) + " " + RUX_WORKER_TESTS_DIR + "/settings_layout.py " +
                                        arguments);
}

// The golden sections named "<mode>/<role>", in file order.
std::string GoldenLayouts(const std::string& mode, const std::vector<std::string>& roles)
{
    std::ifstream in(std::string(RUX_APP_TESTS_DIR) + "/testdata/settings_layouts.golden");
    std::map<std::string, std::string> sections;
    std::string line, current;
    while (std::getline(in, line))
    {
        // A line that does not begin with a space is a section title such as online/Adjustment.
        // Indented and empty lines are its text, so an empty line does not end a section.
        if (!line.empty() && line[0] != ' ')
            current = line;
        else
            sections[current] += line + "\n";
    }
    std::string out;
    // Sections come out in the order of the roles given, under the bare role name, because the
    // decoder's output is compared with this text as a whole. A role without a section gives only
    // its name line.
    for (const std::string& r : roles)
        out += r + "\n" + sections[mode + "/" + r];
    return out;
}

// Decodes the settings buffer of every role that received CMD_INIT.
std::string DecodedLayouts(const std::vector<chain_fixture::sTranscriptLine>& lines,
                           const std::vector<std::string>& roles)
{
    std::string arguments;
    for (const std::string& role : roles)
        for (const auto& l : lines)
            if (l.command == "CMD_INIT" && l.role == role)
            {
                // With prefix P the argument for Adjustment is 'Adjustment=<path of
                // P_SETTINGS_MNGT>', quoted for the command line. The break keeps a role to one
                // argument; a role that never got CMD_INIT is left out, and the comparison then
                // fails.
                arguments += " '" + role + "=" + Rux::Win32::ObjectPath("map", l.prefix + "_SETTINGS_MNGT") + "'";
                break;
            }
    return RunLayoutDecoder(arguments);
}

// A role that never got CMD_INIT gives an empty list, which equals none of the lists expected
// here.
std::vector<std::string> NamesOf(const std::vector<chain_fixture::sTranscriptLine>& lines, const std::string& role)
{
    for (const auto& l : lines)
        if (l.command == "CMD_INIT" && l.role == role)
            return l.names;
    return {};
}

// Prefixes are handed out at run time, so the expected lists are built from the transcript instead
// of fixed text. The result is empty when the role got no CMD_INIT.
std::string PrefixOf(const std::vector<chain_fixture::sTranscriptLine>& lines, const std::string& role)
{
    for (const auto& l : lines)
        if (l.command == "CMD_INIT" && l.role == role)
            return l.prefix;
    return {};
}

// Takes ids gathered before Shutdown, and goes on after a failure so that every process still
// running is named.
void ExpectAllEnded(const std::vector<DWORD>& ids)
{
    for (DWORD id : ids)
        EXPECT_FALSE(chain_fixture::ProcessAlive(id)) << "process " << id << " still runs";
}
} // namespace

TEST(ChainStartup, OnlineStartsEveryModuleInOrderWithItsLayout)
{
    Chain chain(Rux::App::RunModeOnline);
    // A steady clock is not moved by changes to the system time. Only a lower bound is checked,
    // since a loaded machine may take longer.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(chain.worker->StartModules());
    const auto spent = std::chrono::steady_clock::now() - started;
    // The other drivers wait for the time-sync driver's settling time.
    EXPECT_GE(spent, std::chrono::milliseconds(chain.worker->Timings().timeSyncSettleMs));
    // With time-sync observations online, clock synchronisation runs from then on.
    ASSERT_NE(chain.worker->Chain().ClockSync(), nullptr);
    EXPECT_TRUE(chain.worker->Chain().ClockSync()->IsRunning());
    ASSERT_NE(chain.worker->Chain().ClockSync()->Core(), nullptr);
    EXPECT_TRUE(chain.worker->Chain().ClockSync()->Core()->HasPulseObservation());
    EXPECT_FALSE(chain.worker->Chain().ClockSync()->Core()->ClockUpdateAllowed() &&
                 chain.worker->Timings().timeSyncMaxClockStep > 0.0)
        << "the system clock is left alone unless a largest step is configured";

    const auto lines = ReadTranscript(chain.transcript);
    // The time-sync driver, Driver102, comes first because the other drivers wait for it. The
    // internal computed-height system has no driver, so four systems give three driver processes.
    const std::vector<std::string> order = {
        "Driver102", "Driver100",  "Driver101",      "PreProcessor",   "HeightAiding", "FixGenerator",  "Heartbeat",
        "DbOut",     "Adjustment", "PositionFilter", "PositionSkewer", "ResultOut",    "PostProcessor", "Proxy",
    };
    EXPECT_EQ(RolesReceiving(lines, "CMD_INIT"), order);
    EXPECT_EQ(chain.notifications, (std::vector<int>{157, 158, 159, 161, 162}));
    EXPECT_EQ(DecodedLayouts(lines, order), GoldenLayouts("online", order));

    // Arguments: the online flag for the modules that take it, none for the rest.
    for (const auto& l : lines)
    {
        if (l.command != "CMD_INIT")
            continue;
        const bool takesMode = l.role == "Adjustment" || l.role == "PositionFilter" || l.role == "ResultOut";
        EXPECT_EQ(l.args, takesMode ? "1" : "") << l.role;
    }

    // Every module finds the others' result buffers by the names it was given.
    const std::string adjustment = PrefixOf(lines, "Adjustment"), filter = PrefixOf(lines, "PositionFilter"),
                      skewer = PrefixOf(lines, "PositionSkewer"), fix = PrefixOf(lines, "FixGenerator");
    // The registered names follow the start order: the three drivers by their prefixes, then two
    // fixed names.
    const std::vector<std::string> registered = {PrefixOf(lines, "Driver102"), PrefixOf(lines, "Driver100"),
                                                 PrefixOf(lines, "Driver101"), "PP_Results", "HA_Results"};
    EXPECT_EQ(NamesOf(lines, "Adjustment"), registered);
    EXPECT_EQ(NamesOf(lines, "PositionFilter"), (std::vector<std::string>{adjustment, fix, "HA_Results"}));
    EXPECT_EQ(NamesOf(lines, "PositionSkewer"), (std::vector<std::string>{filter, fix}));
    EXPECT_EQ(NamesOf(lines, "FixGenerator"), std::vector<std::string>{chain.worker->SteeredBufferName()});
    // The names are compared by position: Invalid fills the sixth place, so HA_Results stays
    // seventh. The full list below has 7 + 5 = 12 names, with HA_Results in it twice.
    std::vector<std::string> moduleNames = {adjustment, filter,    skewer,      chain.worker->SteeredBufferName(),
                                            fix,        "Invalid", "HA_Results"};
    // The result output starts before the post-processor: its own list has no
    // registered names; the post-processor's and the proxy's have them all.
    EXPECT_EQ(NamesOf(lines, "ResultOut"), moduleNames);
    moduleNames.insert(moduleNames.end(), registered.begin(), registered.end());
    EXPECT_EQ(NamesOf(lines, "PostProcessor"), moduleNames);
    EXPECT_EQ(NamesOf(lines, "Proxy"), moduleNames);
    for (const std::string& name : registered)
        EXPECT_EQ(name.size() <= 13, true) << name;

    const std::vector<DWORD> ids = chain.ProcessIds();
    // Online every role has a process of its own, so there are as many ids as roles. In replay
    // some roles share one.
    ASSERT_EQ(ids.size(), order.size());
    chain.worker->Shutdown(2000);
    // Counting CMD_EXIT shows that each module was told to leave; that a process is gone would not
    // prove it. The order of leaving is not checked.
    EXPECT_EQ(RolesReceiving(ReadTranscript(chain.transcript), "CMD_EXIT").size(), order.size());
    ExpectAllEnded(ids);
}

TEST(ChainStartup, ReplayStartsTheReplayDriverFirstAndSharesItsSlots)
{
    Chain chain(Rux::App::RunModeReplay);
    ASSERT_TRUE(chain.worker->StartModules());
    const auto lines = ReadTranscript(chain.transcript);
    // Nine modules start instead of fourteen: DbIn takes the place of the three drivers, the fix
    // generator and the heartbeat, and DbOut is not started.
    const std::vector<std::string> order = {"DbIn",       "PreProcessor",   "HeightAiding",
                                            "Adjustment", "PositionFilter", "PositionSkewer",
                                            "ResultOut",  "PostProcessor",  "Proxy"};
    EXPECT_EQ(RolesReceiving(lines, "CMD_INIT"), order);
    EXPECT_EQ(chain.notifications, (std::vector<int>{160, 161, 162}));
    EXPECT_EQ(DecodedLayouts(lines, {"DbIn", "Adjustment", "PostProcessor"}),
              GoldenLayouts("replay", {"DbIn", "Adjustment", "PostProcessor"}));

    // The replay driver stands in for the fix generator and the heartbeat.
    using Rux::Worker::eModuleRole;
    CChildProcess* replay = chain.worker->Chain().Slot(eModuleRole::DbInDriver);
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(chain.worker->Chain().Slot(eModuleRole::FixGenerator), replay);
    EXPECT_EQ(chain.worker->Chain().Slot(eModuleRole::Heartbeat), replay);
    EXPECT_EQ(chain.doc.RunState().GetReplayBufferName(), PrefixOf(lines, "DbIn"));
    // The second name the position filter gets is the fix generator's in an online run; here it
    // has to be the replay driver's, as that driver fills the slot.
    EXPECT_EQ(NamesOf(lines, "PositionFilter")[1], PrefixOf(lines, "DbIn"));
    for (const auto& l : lines)
    {
        if (l.command == "CMD_INIT" && (l.role == "Adjustment" || l.role == "ResultOut"))
        {
            // The same argument is 1 in the online run.
            EXPECT_EQ(l.args, "0") << l.role;
        }
    }

    const std::vector<DWORD> ids = chain.ProcessIds();
    chain.worker->Shutdown(2000);
    ExpectAllEnded(ids);
}
