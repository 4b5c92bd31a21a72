// Requests served on a running chain of stand-ins on the document: device
// commands and notifications travel between the worker and a driver with
// device control into the document's entries, and the replayed epoch and fix
// reach the document.
#include "Core/worker/DeviceList.h"
#include "Core/app/tests/doc_access.h"
#include "Core/worker/SettingsWriter.h"
#include "Core/app/tests/chain_fixture.h"

#include "libraries/database/HdrList.h"
#include "libraries/ipc/IpcEvent.h"
#include "libraries/ipc/MultiIPCBuffer.h"
#include "libraries/ui/base/GridRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace
{
class FramePosts : public Rux::Worker::IMainFrame
{
public:
    void Post(int id) override { ids.push_back(id); }
    void Send(int id) override { ids.push_back(id); }
    std::vector<int> ids;
};

using worker_fixture::RolesSince;
using worker_fixture::TranscriptLength;

// Appends one record 231 of three 32-bit words, 12 bytes, with the system id in the middle. It has
// to be there before Init runs, which then reports one device and makes the document's entry for
// it.
void MarkDevice(CHdrList& header, int systemId)
{
    const int32_t words[3] = {0, systemId, 1};
    header.AddRecord(231, sizeof words, words, -1);
}
} // namespace

TEST(ChainRequests, DeviceCommandsAndNotificationsTravelBetweenWorkerAndDriver)
{
    chain_fixture::Chain chain(Rux::App::RunModeOnline);
    FramePosts frame;
    ASSERT_TRUE(chain.worker->StartModules());
    auto& worker = *chain.worker;
    worker.Hooks().frame = &frame;
    MarkDevice(DocAccess::header(chain.doc), 2);
    // A command takes the counter's value and then raises it: Init sends number 5 and leaves 6,
    // and the three later commands take 6, 7 and 8 and leave 9.
    chain.doc.Devices().Entries().counter = 5;

    // The transcript grows through the whole run, so its length is noted before each action and
    // only lines after that point are counted.
    size_t from = TranscriptLength(chain.transcript);
    EXPECT_EQ(worker.DeviceControl().Init(worker.Chain().Drivers()), 1);
    ASSERT_EQ(chain.doc.Devices().Entries().entries.size(), 1u);
    EXPECT_EQ(chain.doc.Devices().Entries().entries[0].deviceId, 2);
    EXPECT_EQ(chain.doc.Devices().Entries().counter, 6u);
    EXPECT_EQ(RolesSince(chain.transcript, from, "CMD_DEVICE_SETTINGS"), (std::vector<std::string>{"Driver101"}));

    // The driver's answer is forwarded once.
    CRUXTime now;
    // The time is taken once for all these passes, so none of them falls more than a second after
    // the notifications were taken and the main window has heard nothing before the check below.
    now.SetCurrentUtc();
    int forwarded = 0;
    // The driver answers from its own process, so the loop polls up to 250 times with 20 ms
    // pauses, about 5 s, and ends at the first forwarded answer.
    for (int i = 0; i < 250 && !forwarded; ++i)
    {
        forwarded = worker.DeviceControl().Handle(now);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(forwarded, 1);
    EXPECT_EQ(worker.DeviceControl().Handle(now), 0);
    // The settings the device reported are its entry's current rows in the
    // document.
    const CGridRowContainer& rows = chain.doc.Devices().Entries().entries[0].rows;
    ASSERT_EQ(rows.GetCount(), 2);
    EXPECT_EQ(std::string(rows.GetAt(0)->m_strId.GetString()), "5|2|0");
    EXPECT_EQ(std::string(rows.GetAt(0)->GetValueText().GetString()), "10");
    // This pointer is used again below to reach the driver's buffer, so it must stay valid through
    // the later passes and sends.
    const Rux::DeviceCtrl::Device* device = worker.DeviceControl().Devices().FindDevice(2);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->notifications.size(), 1u);
    EXPECT_EQ(device->notifications.back().message, "Command 5 type 1 applied to device 2");

    // The main window hears of it once, on the first pass more than a second
    // after the notifications were taken.
    const CRUXTime taken = worker.DeviceControl().Devices().collectionTime;
    // The passes are given chosen times instead of real waits: 0.5 s is too early, 1.5 s posts the
    // id, and 3.0 s adds nothing because this batch has been reported already.
    EXPECT_EQ(worker.DeviceControl().Handle(taken + 0.5), 0);
    EXPECT_TRUE(frame.ids.empty());
    worker.DeviceControl().Handle(taken + 1.5);
    worker.DeviceControl().Handle(taken + 3.0);
    EXPECT_EQ(frame.ids, (std::vector<int>{156}));

    // New settings of three entries: three commands with consecutive
    // numbers; an entry without changes sends none.
    auto range = std::make_unique<QGridRowInt>();
    range->m_strId = "7";
    range->m_strName = "Range";
    range->SetValueInt(250);
    // The entry is a copy, so the new row does not reach the document's own entry, and the copy
    // named unchanged is taken from there without changes.
    Rux::App::sDeviceControlEntry entry = chain.doc.Devices().Entries().entries[0];
    entry.pending.Add(std::move(range));
    Rux::App::sDeviceControlEntry unchanged = chain.doc.Devices().Entries().entries[0];
    // The entry without changes stands second, which shows that it neither ends the loop nor uses
    // up a number.
    chain.doc.Devices().Entries().entries = {entry, unchanged, entry, entry};
    from = TranscriptLength(chain.transcript);
    worker.DeviceControl().SendNewSettings();
    EXPECT_EQ(RolesSince(chain.transcript, from, "CMD_DEVICE_SETTINGS"),
              (std::vector<std::string>{"Driver101", "Driver101", "Driver101"}));
    EXPECT_EQ(chain.doc.Devices().Entries().counter, 9u);
    Rux::DeviceCtrl::sCommandHeader header{};
    std::vector<uint8_t> table;
    {
        // The buffer is shared with the driver's process and is read only under its lock; the
        // inner scope gives the lock back before the next send.
        CChildProcess* driver = device->driver->process.get();
        const CIpcBufferLock lock = Rux::Worker::LockSettingsBuffer(driver->GetSettingsBuffer());
        ASSERT_TRUE(lock.Holds());
        Rux::MultiIPCBuffer& shared = driver->GetSettingsBuffer()->GetBuffer();
        // Three commands went out but one record is left: each replaced the one before, so the
        // header read here is the last, number 8. Its type is 2, where the command from Init had
        // type 1.
        EXPECT_EQ(shared.GetRecordCount(29), 1u);
        ASSERT_TRUE(Rux::DeviceCtrl::Command::Read(shared.GetBlockData(29), shared.GetBlockSize(29), header, table));
    }
    EXPECT_EQ(header.sequence, 8);
    EXPECT_EQ(header.type, 2);
    EXPECT_EQ(header.deviceId, 2);
    EXPECT_FALSE(table.empty());

    // Changes larger than the command block are not written, but the driver
    // is still told and finds the block it had.
    Rux::App::sDeviceControlEntry huge = unchanged;
    // The names alone come to 400 × 40 = 16,000 characters, and the ids run from 100 to 499
    // without a duplicate.
    for (int i = 0; i < 400; ++i)
    {
        auto row = std::make_unique<QGridRowInt>();
        row->m_strId = std::to_string(100 + i).c_str();
        row->m_strName = std::string(40, 'n').c_str();
        row->SetValueInt(i);
        huge.pending.Add(std::move(row));
    }
    chain.doc.Devices().Entries().entries = {huge};
    from = TranscriptLength(chain.transcript);
    worker.DeviceControl().SendNewSettings();
    EXPECT_EQ(RolesSince(chain.transcript, from, "CMD_DEVICE_SETTINGS"), (std::vector<std::string>{"Driver101"}));
    {
        CChildProcess* driver = device->driver->process.get();
        const CIpcBufferLock lock = Rux::Worker::LockSettingsBuffer(driver->GetSettingsBuffer());
        ASSERT_TRUE(lock.Holds());
        Rux::MultiIPCBuffer& shared = driver->GetSettingsBuffer()->GetBuffer();
        EXPECT_EQ(shared.GetRecordCount(29), 1u);
        ASSERT_TRUE(Rux::DeviceCtrl::Command::Read(shared.GetBlockData(29), shared.GetBlockSize(29), header, table));
    }
    EXPECT_EQ(header.sequence, 8);

    // Outside an online run nothing is forwarded or sent.
    chain.doc.SetRunMode(Rux::App::RunModeReplay);
    from = TranscriptLength(chain.transcript);
    worker.DeviceControl().SendNewSettings();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(worker.DeviceControl().Handle(now), 0);
    EXPECT_TRUE(RolesSince(chain.transcript, from, "CMD_DEVICE_SETTINGS").empty());
    chain.doc.SetRunMode(Rux::App::RunModeOnline);

    worker.Shutdown(2000);
}

TEST(ChainRequests, TheReplayedEpochReachesTheDocument)
{
    chain_fixture::Chain chain(Rux::App::RunModeReplay);
    ASSERT_TRUE(chain.worker->StartModules());
    auto& worker = *chain.worker;
    worker.SetOnline(false);
    CChildProcess* replay = worker.Chain().Slot(Rux::Worker::eModuleRole::DbInDriver);
    ASSERT_NE(replay, nullptr);
    // The event carries the replay driver's prefix in its name and is opened before the play
    // command, so that a replay that ends quickly is still noticed.
    CIpcEvent eof(CString(("EVT_EOF_" + std::string(replay->GetPrefix().GetString())).c_str()));
    worker.Chain().ControlProcess(replay, CMD_PLAY);
    ASSERT_EQ(Rux::Win32::WaitForSingleObject(eof.GetHandle(), 10000), DWORD(WAIT_OBJECT_0));

    worker.Triggers().ReadCurrentEpoch();
    ASSERT_TRUE(IpcSystemTimeToTime(worker.Triggers().Epoch().time).IsValid());
    worker.Triggers().FixRecord().fixNumber = 17;
    EXPECT_EQ(worker.Triggers().TransferFixInfoToDoc(), 1);
    worker.PublishResults();
    // This is a reference, so the check at the end reads what the document holds by then, not a
    // copy from this moment.
    const Rux::App::sFixInformation& info = chain.doc.Exchange().Requests().fixInformation;
    EXPECT_EQ(std::memcmp(&info.epoch, &worker.Triggers().Epoch().time, sizeof info.epoch), 0);
    EXPECT_EQ(std::memcmp(info.fix.data(), &worker.Triggers().FixRecord(), info.fix.size()), 0);

    // While the user interface holds the document, nothing is copied.
    std::atomic<bool> held{false}, release{false};
    // The transfer runs on the test's own thread, so the mutex is held by a second one, which also
    // releases it itself.
    std::thread ui([&] {
        chain.doc.Mutex().Wait(false);
        held = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        chain.doc.Mutex().Release();
    });
    // Without this wait the transfer could run before the mutex is taken and would copy fix 18.
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    worker.Triggers().FixRecord().fixNumber = 18;
    // The transfer has to give up rather than wait: release is set only after it returns, so a
    // blocking call would never end.
    EXPECT_EQ(worker.Triggers().TransferFixInfoToDoc(), 0);
    release = true;
    ui.join();
    int32_t fixNumber = 0;
    // The fix number lies at byte 16 of the copied record; 17 shows that the refused transfer left
    // the earlier fix in place.
    std::memcpy(&fixNumber, info.fix.data() + 16, sizeof fixNumber);
    EXPECT_EQ(fixNumber, 17);
    worker.Shutdown(2000);
}
