// Device commands reach a stand-in driver through its settings buffer, and
// its notifications come back into the device list; the other roles' results
// appear where the worker reads them.
#include "Core/worker/DeviceList.h"
#include "Core/worker/SettingsWriter.h"
#include "Core/worker/tests/fake_chain.h"

#include "libraries/database/HdrList.h"
#include "libraries/ipc/IpcEvent.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "libraries/ipc/MultiIPCBuffer.h"
#include "libraries/ui/base/GridRows.h"

#include <cstring>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
void MarkDeviceSystem(CHdrList& header, int systemId, int flag)
{
    const int32_t words[3] = {0, systemId, flag};
    header.AddRecord(231, sizeof words, words, -1);
}

template <class Pred> bool WaitUntil(Pred pred, int ms = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
    {
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return pred();
}
} // namespace

TEST(DeviceControl, NotificationsRoundTripThroughAStandInDriver)
{
    worker_fixture::FakeChain chain(Rux::App::RunModeOnline);
    ASSERT_TRUE(chain.worker->StartModules());
    auto& worker = *chain.worker;

    // System 2 (driver 101, with device control) is a device; system 1's
    // driver has no device control and gives none.
    // The survey's header list and systems, as the chain's plan holds them.
    Rux::Worker::sRunPlan survey;
    worker_fixture::FillSurvey(survey);
    MarkDeviceSystem(survey.header, 2, 1);
    MarkDeviceSystem(survey.header, 1, 1);
    Rux::DeviceCtrl::DeviceList list;
    list.Build(worker.Chain().Drivers(), survey.header, survey.systems);
    ASSERT_EQ(list.devices.size(), 1u);
    Rux::DeviceCtrl::Device* device = list.FindDevice(2);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(list.FindDevice(1), nullptr);
    EXPECT_EQ(device->GetDeviceState(), 0);
    EXPECT_FALSE(list.HasNewNotification());

    // A command written as the worker writes it: a gain the device allows,
    // a power it has no option for, and a setting it does not have.
    Rux::DeviceCtrl::Command command(2, 2, list.NextCommandNumber(true));
    auto gain = std::make_unique<QGridRowInt>();
    gain->m_strId = "5|2|0";
    gain->SetValueInt(25);
    command.settings.Add(std::move(gain));
    auto power = std::make_unique<QGridRowEnum>();
    power->m_strId = "7|2|0";
    power->SetValueInt(3);
    command.settings.Add(std::move(power));
    auto range = std::make_unique<QGridRowInt>();
    range->m_strId = "7";
    range->m_strName = "Range";
    range->SetValueInt(250);
    command.settings.Add(std::move(range));
    CChildProcess* driver = device->driver->process.get();
    {
        const CIpcBufferLock lock = Rux::Worker::LockSettingsBuffer(driver->GetSettingsBuffer());
        ASSERT_TRUE(lock.Holds());
        Rux::MultiIPCBuffer& shared = driver->GetSettingsBuffer()->GetBuffer();
        ASSERT_EQ(shared.GetBlockType(29), 97u);
        ASSERT_EQ(shared.GetBlockSize(29), 8192u);
        ASSERT_TRUE(command.Write(shared.GetBlockData(29), shared.GetBlockSize(29)));
        shared.SetRecordCount(29, 1);
    }
    worker.Chain().ControlProcess(driver, CMD_DEVICE_SETTINGS);

    ASSERT_TRUE(WaitUntil([&] { return list.HasNewNotification(); }));
    const auto taken = list.CollectNotifications();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0], device);
    ASSERT_EQ(device->notifications.size(), 1u);
    const auto& n = device->notifications.back();
    EXPECT_EQ(n.header.number, 0);
    EXPECT_EQ(device->GetDeviceState(), 2);
    EXPECT_STREQ(Rux::DeviceCtrl::Device::StateName(device->GetDeviceState()), "Connected");
    EXPECT_EQ(n.message, "Command 0 type 2 applied to device 2");
    EXPECT_EQ(n.status, "Connected");
    // The device reports all its settings as they are after the command.
    ASSERT_EQ(device->settings.GetCount(), 2);
    EXPECT_EQ(std::string(device->settings.GetAt(0)->m_strId.GetString()), "5|2|0");
    EXPECT_EQ(std::string(device->settings.GetAt(0)->GetValueText().GetString()), "25");
    EXPECT_EQ(std::string(device->settings.GetAt(1)->m_strId.GetString()), "7|2|0");
    EXPECT_EQ(std::string(device->settings.GetAt(1)->GetValueText().GetString()), "2");
    EXPECT_TRUE(device->settingsTime.IsValid());

    // The same notification is not taken twice.
    EXPECT_FALSE(list.HasNewNotification());
    EXPECT_TRUE(list.CollectNotifications().empty());
    EXPECT_EQ(list.NextCommandNumber(false), 1);
    EXPECT_EQ(list.NextCommandNumber(false), 1);

    // A copy of the list takes over the newer state only when the device
    // counts agree.
    Rux::DeviceCtrl::DeviceList copy;
    copy.Build(worker.Chain().Drivers(), survey.header, survey.systems);
    copy.UpdateFrom(list);
    EXPECT_EQ(copy.devices[0].notifications.size(), 1u);
    Rux::DeviceCtrl::DeviceList empty;
    copy.UpdateFrom(empty);
    EXPECT_EQ(copy.devices[0].notifications.size(), 1u);

    worker.Shutdown(2000);
}

TEST(DeviceControl, DriverWithoutAMarkedSystemGivesNoDevice)
{
    worker_fixture::FakeChain chain(Rux::App::RunModeOnline);
    ASSERT_TRUE(chain.worker->StartModules());
    Rux::Worker::sRunPlan survey;
    worker_fixture::FillSurvey(survey);
    MarkDeviceSystem(survey.header, 2, 0);
    Rux::DeviceCtrl::DeviceList list;
    list.Build(chain.worker->Chain().Drivers(), survey.header, survey.systems);
    EXPECT_TRUE(list.devices.empty());
    chain.worker->Shutdown(2000);
}

TEST(StandInResults, DriversPublishStatusAndTheReplayDriverPlaysToItsEnd)
{
    worker_fixture::FakeChain chain(Rux::App::RunModeReplay);
    ASSERT_TRUE(chain.worker->StartModules());
    auto& worker = *chain.worker;
    CChildProcess* replay = worker.Chain().Slot(Rux::Worker::eModuleRole::DbInDriver);
    ASSERT_NE(replay, nullptr);
    const std::string prefix = replay->GetPrefix().GetString();
    CIpcEvent eof(CString(("EVT_EOF_" + prefix).c_str()));
    CIpcEvent sys(CString(("EVT_SYS_" + prefix).c_str()));
    worker.Chain().ControlProcess(replay, CMD_PLAY);
    EXPECT_EQ(Rux::Win32::WaitForSingleObject(sys.GetHandle(), 5000), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(Rux::Win32::WaitForSingleObject(eof.GetHandle(), 10000), DWORD(WAIT_OBJECT_0));

    // The replay driver's status record: a time and the id of the driver the
    // data came from; its event record: a time and a code.
    CIpcBuffer* results = worker.Chain().Drivers().front()->reader.get();
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(results->Lock());
    Rux::MultiIPCBuffer& shared = results->GetBuffer();
    // The buffer counts its blocks from 0, the protocol from 1.
    constexpr int kStatus = Rux::Protocol::ReplayResultBlock::kStatus - 1;
    constexpr int kEvent = Rux::Protocol::ReplayResultBlock::kEvent - 1;
    constexpr int kEpoch = Rux::Protocol::ReplayResultBlock::kEpoch - 1;
    ASSERT_GE(shared.GetBlockCount(), unsigned(Rux::Protocol::ReplayResultBlock::kCount));
    EXPECT_EQ(shared.GetBlockType(kStatus), 26u);
    EXPECT_EQ(shared.GetRecordCount(kStatus), 1u);
    EXPECT_EQ(shared.GetBlockType(kEvent), 99u);
    int32_t code = 0;
    std::memcpy(&code, static_cast<const uint8_t*>(shared.GetRecordData(kEvent, 0)) + 16, sizeof code);
    EXPECT_EQ(code, 20); // the stand-in replay driver plays twenty epochs
    EXPECT_TRUE(shared.GetBlockTime(kEpoch).IsValid());
    results->Unlock();
    worker.Shutdown(2000);
}
