// Device control (see WorkerDeviceControl.h).
#include "Core/worker/WorkerDeviceControl.h"

#include "Core/worker/SettingsWriter.h"

#include "libraries/core/QLog.h"
#include "libraries/ipc/ModuleProtocol.h"

#include <algorithm>

namespace Rux::Worker
{
using namespace Rux::Protocol;

namespace
{
// Notifications forwarded within this time are told to the main window once.
constexpr double kDeviceNotifySettleSeconds = 1.0;
} // namespace

int CWorkerDeviceControl::Init(const std::vector<std::unique_ptr<sDriverEntry>>& drivers)
{
    const sWorkerDocument& doc = m_context.Document();
    if (!m_context.LockDocument("CWorker::InitDeviceControl", __LINE__, true))
        return 0;
    // The device flags are the header's as it is now.
    m_context.TakeRunPlan();
    m_deviceList.Build(drivers, m_context.Plan().header, m_context.Plan().systems);
    // The document's entries follow the devices; an entry already there
    // keeps the settings it holds.
    std::vector<App::sDeviceControlEntry> entries;
    for (const DeviceCtrl::Device& d : m_deviceList.devices)
    {
        App::sDeviceControlEntry entry;
        entry.deviceId = d.mainSystem->id;
        if (const App::sDeviceControlEntry* known = doc.requests.DeviceControl().FindDevice(entry.deviceId))
            entry = *known;
        entry.systemIds = {d.mainSystem->id};
        entry.systemIds.insert(entry.systemIds.end(), d.furtherSystems.begin(), d.furtherSystems.end());
        entries.push_back(std::move(entry));
    }
    doc.requests.SetDeviceControlEntries(std::move(entries));
    for (DeviceCtrl::Device& d : m_deviceList.devices)
    {
        DeviceCtrl::Command command(1, d.mainSystem->id, static_cast<int>(doc.requests.DeviceControl().counter));
        if (SendDeviceCommand(*d.driver, command))
            doc.requests.AdvanceDeviceControlSequence();
    }
    m_context.UnlockDocument("CWorker::InitDeviceControl", __LINE__, true);
    return 1;
}

int CWorkerDeviceControl::Handle(const CRUXTime& now)
{
    const sWorkerDocument& doc = m_context.Document();
    if (doc.runState.GetRunMode() != App::RunModeOnline)
        return 0;
    if (m_notificationsForwarded && now - m_deviceList.collectionTime > kDeviceNotifySettleSeconds)
    {
        m_notificationsForwarded = false;
        m_context.PostMessageToFrame(eFrameNotification::EchosounderControl, 0);
    }
    if (!m_deviceList.HasNewNotification())
        return 0;
    if (!m_context.LockDocument("CWorker::HandleDeviceControl", __LINE__, true))
        return 0;
    // A notification that brought rows is the device's report of its present
    // settings: the document's entry takes them, so that the dialogs and
    // remote driver control change what the device has.
    std::vector<int> reported;
    for (const DeviceCtrl::Device* d : m_deviceList.CollectNotifications())
    {
        if (d->settingsTime != d->lastNotification || !d->mainSystem)
            continue;
        if (!doc.requests.SetReportedDeviceSettings(d->mainSystem->id, d->settings))
            continue;
        reported.push_back(d->mainSystem->id);
    }
    m_notificationsForwarded = true;
    m_context.UnlockDocument("CWorker::HandleDeviceControl", __LINE__, true);
    for (int id : reported)
        QLog::Log(QLog::Debug, "CWorker::HandleDeviceControl: device %d reported its settings", id);
    return 1;
}

bool CWorkerDeviceControl::SendDeviceCommand(sDriverEntry& driver, const DeviceCtrl::Command& command)
{
    CChildProcess* p = driver.process.get();
    if (!p || !p->GetSettingsBuffer())
        return false;
    {
        const CIpcBufferLock lock = LockSettingsBuffer(p->GetSettingsBuffer());
        if (!lock.Holds())
            return false;
        MultiIPCBuffer& shared = p->GetSettingsBuffer()->GetBuffer();
        constexpr uint32_t kCommandBlock = Index(DriverBlock::kDeviceCommand);
        if (shared.GetBlockCount() <= kCommandBlock)
        {
            QLog::Log(QLog::Error, "CWorker: the settings buffer of '%s' has no device command block",
                      p->GetCommandLine().GetString());
            return false;
        }
        // A command larger than the block is not written; the driver is told
        // all the same and finds the block it had.
        if (!command.Write(shared.GetBlockData(kCommandBlock), shared.GetBlockSize(kCommandBlock)))
            QLog::Log(QLog::Warning, "CWorker: device command %d for device %d does not fit its block (%u bytes)",
                      command.sequence, command.deviceId, shared.GetBlockSize(kCommandBlock));
        shared.SetRecordCount(kCommandBlock, 1);
    }
    m_chain.ControlProcess(p, CMD_DEVICE_SETTINGS, 0);
    return true;
}

void CWorkerDeviceControl::SendNewSettings()
{
    const sWorkerDocument& doc = m_context.Document();
    if (doc.runState.GetRunMode() != App::RunModeOnline)
        return;
    for (size_t i = 0;; ++i)
    {
        CGridRowContainer changes;
        int deviceId = 0;
        int sequence = 0;
        if (!m_context.LockDocument("CWorker::OnCmdNewDeviceSettings", __LINE__, true))
            return;
        if (i >= doc.requests.DeviceControl().entries.size())
        {
            m_context.UnlockDocument("CWorker::OnCmdNewDeviceSettings", __LINE__, true);
            return;
        }
        const App::sDeviceControlEntry& entry = doc.requests.DeviceControl().entries[i];
        changes = entry.pending;
        deviceId = entry.deviceId;
        m_context.UnlockDocument("CWorker::OnCmdNewDeviceSettings", __LINE__, true);
        if (changes.GetCount() == 0)
            continue;
        DeviceCtrl::Device* device = m_deviceList.FindDevice(deviceId);
        if (!device || !device->driver || !device->driver->process)
            continue;
        if (!m_context.LockDocument("CWorker::OnCmdNewDeviceSettings", __LINE__, true))
            return;
        sequence = static_cast<int>(doc.requests.DeviceControl().counter);
        DeviceCtrl::Command command(2, deviceId, sequence);
        command.settings = changes;
        // A driver whose buffer cannot be locked gets no command and takes
        // no number.
        if (SendDeviceCommand(*device->driver, command))
            doc.requests.AdvanceDeviceControlSequence();
        m_context.UnlockDocument("CWorker::OnCmdNewDeviceSettings", __LINE__, true);
    }
}
} // namespace Rux::Worker
