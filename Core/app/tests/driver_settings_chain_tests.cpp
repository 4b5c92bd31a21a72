// The driver settings and the DTM socket outputs from the document to the
// running stand-in modules: what the operator applies is what the drivers'
// and the multibeam module's settings buffers carry after the worker is
// asked.
#include "Core/app/tests/chain_fixture.h"
#include "Core/app/tests/doc_access.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/worker/WorkerRequest.h"

#include "libraries/core/RUXRegistry.h"
#include "libraries/database/FixDef.h"
#include "libraries/util/ProgramEnvironment.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "platform/win32/Registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace
{
using Rux::Worker::WorkerRequest;

class ScratchRegistry
{
public:
    ScratchRegistry() { Rux::Registry::SetRootFile(HKEY_CURRENT_USER, dir.File("user.db")); }
    ~ScratchRegistry() { Rux::Registry::SetRootFile(HKEY_CURRENT_USER, ""); }
    doctest_fixture::ScratchDir dir;
};

CIpcBuffer SettingsOf(CChildProcess* process)
{
    return CIpcBuffer(process->GetSettingsBuffer()->GetName(), 0);
}
} // namespace

TEST(DriverSettingsChain, ApplyAndTaskbarToggleReachTheDriverBuffers)
{
    ScratchRegistry registry;
    chain_fixture::Chain chain(Rux::App::RunModeOnline);
    chain.catalogue->outputDrivers = {100};
    COutputDef output;
    output.m_nSystemId = 1;
    output.m_nNodeId = 1;
    DocAccess::outputs(chain.doc).Add(output);
    auto& worker = *chain.worker;
    // The worker's start, as its thread makes it.
    worker.Initialize();
    doctest_fixture::RequestTaker taker(chain.doc);

    // The GNSS driver is the one output driver; every started driver takes
    // part in the taskbar settings.
    ASSERT_EQ(chain.doc.DriverSetup().OutputDrivers().size(), 1u);
    EXPECT_EQ(chain.doc.DriverSetup().OutputDrivers()[0]->outputSystems, std::set<int>{1});
    EXPECT_EQ(chain.doc.DriverSetup().OutputDrivers()[0]->process, nullptr);
    ASSERT_FALSE(chain.doc.DriverSetup().Taskbar().empty());

    chain.doc.RunState().TakeRequests();
    chain.doc.DriverSetup().Apply({{1, Rux::App::kOutputDisabled, 2}});
    EXPECT_EQ(chain.doc.RunState().TakeRequests(), WorkerRequest::OutputDefinitions);
    EXPECT_EQ(DocAccess::systems(chain.doc).FindById(1)->settingD, Rux::App::kOutputDisabled);
    worker.Senders().SendDrvIOSettings();
    Rux::Worker::sDriverEntry* gnss = nullptr;
    for (auto& e : worker.Chain().Drivers())
        if (!e->systems.empty() && e->systems.front().id == 1)
            gnss = e.get();
    ASSERT_NE(gnss, nullptr);
    {
        CIpcBuffer buffer = SettingsOf(gnss->process.get());
        ASSERT_TRUE(buffer.Lock());
        sSysDef first{};
        EXPECT_EQ(buffer.ReadRecord(Rux::Protocol::DriverBlock::kFirstSystem, 1, &first), 1);
        EXPECT_EQ(first.id, 1);
        EXPECT_EQ(first.settingD, Rux::App::kOutputDisabled);
        sSysDef listed{};
        EXPECT_EQ(buffer.ReadRecord(Rux::Protocol::DriverBlock::kSystems, 1, &listed), 1);
        EXPECT_EQ(listed.settingD, Rux::App::kOutputDisabled);
        buffer.Unlock();
    }

    // Ctrl+Shift+H: every driver the opposite of the first one.
    const bool firstShown = chain.doc.DriverSetup().Taskbar().begin()->second->showInTaskbar;
    ASSERT_TRUE(chain.doc.DriverSetup().ToggleTaskbar());
    EXPECT_EQ(chain.doc.RunState().TakeRequests(), WorkerRequest::OutputDefinitions);
    worker.Senders().SendDrvIOSettings();
    for (const auto& [name, entry] : chain.doc.DriverSetup().Taskbar())
    {
        EXPECT_EQ(entry->showInTaskbar, !firstShown) << name;
        CIpcBuffer buffer = SettingsOf(entry->process.get());
        ASSERT_TRUE(buffer.Lock()) << name;
        // The height-aiding driver keeps its flag in the map but is not told.
        if (entry->process.get() == worker.Chain().Slot(Rux::Worker::eModuleRole::HeightAidingDriver))
            EXPECT_EQ(buffer.GetBuffer().GetRecordCount(Rux::Protocol::DriverBlock::kTaskbar - 1), 0u) << name;
        else
        {
            uint8_t flag = 9;
            EXPECT_EQ(buffer.ReadRecord(Rux::Protocol::DriverBlock::kTaskbar, 1, &flag), 1) << name;
            EXPECT_EQ(flag, firstShown ? 0 : 1) << name;
        }
        buffer.Unlock();
    }
    const std::string anyName = chain.doc.DriverSetup().Taskbar().begin()->first;

    // At shutdown the document lets the entries go and the flags are kept.
    worker.Shutdown(2000);
    EXPECT_TRUE(chain.doc.DriverSetup().Taskbar().empty());
    EXPECT_TRUE(chain.doc.DriverSetup().OutputDrivers().empty());
    CRUXRegistry stored(GetProgramName().GetString(), Rux::Worker::CTaskbarSettings::kSubSection, 2, 1);
    BYTE flag = 9;
    ASSERT_TRUE(stored.ReadBinary(anyName.c_str(), &flag, 1));
    EXPECT_EQ(flag, firstShown ? 0 : 1);
}

TEST(DriverSettingsChain, DtmSocketOutputsReachTheMultibeamModule)
{
    chain_fixture::Chain chain(Rux::App::RunModeOnline);
    DocAccess::multibeamVariant(chain.doc) = 1;
    auto& worker = *chain.worker;
    ASSERT_TRUE(worker.StartModules());
    CChildProcess* multibeam = worker.Chain().Slot(Rux::Worker::eModuleRole::Multibeam);
    ASSERT_NE(multibeam, nullptr);
    doctest_fixture::RequestTaker taker(chain.doc);
    chain.doc.RunState().TakeRequests();

    Rux::App::sDtmSocketOutputSetup setup{};
    setup.enabled = 1;
    setup.version = 3;
    for (int i : {0, 1})
    {
        setup.outputs[i] = Rux::App::DefaultDtmSocketOutput();
        setup.outputs[i].port = 4000 + i;
        setup.outputs[i].ipAddress = 0x0A000005u + uint32_t(i);
    }
    ASSERT_TRUE(chain.doc.DriverSetup().ApplyDtmSocketOutput(setup));
    EXPECT_EQ(chain.doc.RunState().TakeRequests(), WorkerRequest::Echosounders);
    worker.Senders().SendMultiBeamerSettings();
    CIpcBuffer buffer = SettingsOf(multibeam);
    ASSERT_TRUE(buffer.Lock());
    Rux::App::sDtmSocketOutputSetup carried{};
    EXPECT_EQ(buffer.ReadRecord(Rux::Protocol::MultibeamBlock::kMultibeam, 1, &carried), 1);
    EXPECT_EQ(buffer.GetBuffer().GetRecordCount(uint32_t(Rux::Protocol::MultibeamBlock::kMultibeam) - 1), 1u);
    buffer.Unlock();
    EXPECT_EQ(std::memcmp(&carried, &setup, sizeof setup), 0);
    worker.Shutdown(2000);
}

// The fix definition's one-time request (start the unique fix numbers again
// at the first fix) reaches the fix generator once: the send clears it in the
// document once it is in the module's buffer, so a later send of the fix
// definition does not restart the numbers again, and a send the buffer
// refused does not lose it.
TEST(DriverSettingsChain, FixGeneratorTakesTheOneTimeResetOnce)
{
    ScratchRegistry registry;
    chain_fixture::Chain chain(Rux::App::RunModeOnline);
    auto& worker = *chain.worker;
    worker.Initialize();
    CChildProcess* generator = worker.Chain().Slot(Rux::Worker::eModuleRole::FixGenerator);
    ASSERT_NE(generator, nullptr);
    auto sentFlags = [&] {
        CIpcBuffer buffer = SettingsOf(generator);
        EXPECT_TRUE(buffer.Lock());
        sFixRecord fix{};
        EXPECT_EQ(buffer.ReadRecord(Rux::Protocol::FixGeneratorBlock::kFixDefinition, 1, &fix), 1);
        buffer.Unlock();
        return int(fix.flags);
    };
    const int unique = FIX_FLAG_GENERATE_UNIQUE | FIX_FLAG_BEEP;
    chain.doc.Session().FixDef.m_nFlags = unique | FIX_FLAG_RESET_UNIQUE;
    worker.Senders().SendFixGeneratorSettings(Rux::Worker::CSettingsSenders::kFixDefinitionBit);
    EXPECT_EQ(sentFlags(), unique | FIX_FLAG_RESET_UNIQUE);
    EXPECT_EQ(chain.doc.Session().FixDef.m_nFlags, unique);
    // The closure changes later and both definitions are sent again.
    worker.Senders().SendFixGeneratorSettings(Rux::Worker::CSettingsSenders::kFixDefinitionBit |
                                              Rux::Worker::CSettingsSenders::kClosureDefinitionBit);
    EXPECT_EQ(sentFlags(), unique);
    // The closure alone leaves a new request where it is.
    chain.doc.Session().FixDef.m_nFlags = unique | FIX_FLAG_RESET_UNIQUE;
    worker.Senders().SendFixGeneratorSettings(Rux::Worker::CSettingsSenders::kClosureDefinitionBit);
    EXPECT_EQ(chain.doc.Session().FixDef.m_nFlags, unique | FIX_FLAG_RESET_UNIQUE);
    // A buffer kept locked past the writer's bound refuses the send: the
    // request stays in the document and goes with the next send.
    {
        CIpcBuffer reader = SettingsOf(generator);
        ASSERT_TRUE(reader.Lock());
        worker.Senders().SendFixGeneratorSettings(Rux::Worker::CSettingsSenders::kFixDefinitionBit);
        reader.Unlock();
    }
    EXPECT_EQ(chain.doc.Session().FixDef.m_nFlags, unique | FIX_FLAG_RESET_UNIQUE) << "the request was dropped";
    worker.Senders().SendFixGeneratorSettings(Rux::Worker::CSettingsSenders::kFixDefinitionBit);
    EXPECT_EQ(sentFlags(), unique | FIX_FLAG_RESET_UNIQUE);
    EXPECT_EQ(chain.doc.Session().FixDef.m_nFlags, unique);
    worker.Shutdown(2000);
}
