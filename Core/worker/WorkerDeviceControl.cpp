// Device control: the drivers that can change their instrument's settings
// get an initial command for every device once the chain runs, and the
// notifications they publish are handed to the device list (and so to the
// user interface) as they come. A notification already taken is recognised
// by its block's time stamp and never taken twice. The settings a device
// reports become the current rows of its entry in the document.
#include "Core/worker/DeviceList.h"
#include "Core/worker/Worker.h"

#include "libraries/core/QLog.h"

#include <algorithm>

namespace Rux::Worker
{
namespace
{
constexpr int kNotifyDeviceControl = 156;
// Notifications forwarded within this time are told to the main window once.
constexpr double kDeviceNotifySettleSeconds = 1.0;
} // namespace

int CWorker::InitDeviceControl()
{
    if (!LockDocument("CWorker::InitDeviceControl", __LINE__, true))
        return 0;
    // The device flags are the header's as it is now.
    TakeRunPlan();
    m_deviceList.Build(m_drivers, Plan().header, Plan().systems);
    // The document's entries follow the devices; an entry already there
    // keeps the settings it holds.
    std::vector<App::sDeviceControlEntry> entries;
    for (const DeviceCtrl::Device& d : m_deviceList.devices)
    {
        App::sDeviceControlEntry entry;
        entry.deviceId = d.mainSystem->id;
        if (const App::sDeviceControlEntry* known = m_doc.DeviceControl().FindDevice(entry.deviceId))
            entry = *known;
        entry.systemIds = {d.mainSystem->id};
        entry.systemIds.insert(entry.systemIds.end(), d.furtherSystems.begin(), d.furtherSystems.end());
        entries.push_back(std::move(entry));
    }
    m_doc.SetDeviceControlEntries(std::move(entries));
    for (DeviceCtrl::Device& d : m_deviceList.devices)
    {
        DeviceCtrl::Command command(1, d.mainSystem->id, static_cast<int>(m_doc.DeviceControl().counter));
        if (SendDeviceCommand(*d.driver, command))
            m_doc.AdvanceDeviceControlSequence();
    }
    UnlockDocument("CWorker::InitDeviceControl", __LINE__, true);
    return 1;
}

int CWorker::HandleDeviceControl(const CRUXTime& now)
{
    if (m_doc.GetRunMode() != App::RunModeOnline)
        return 0;
    if (m_notificationsForwarded && now - m_deviceList.collectionTime > kDeviceNotifySettleSeconds)
    {
        m_notificationsForwarded = false;
        PostToFrame(kNotifyDeviceControl);
    }
    if (!m_deviceList.HasNewNotification())
        return 0;
    if (!LockDocument("CWorker::HandleDeviceControl", __LINE__, true))
        return 0;
    // A notification that brought rows is the device's report of its present
    // settings: the document's entry takes them, so that the dialogs and
    // remote driver control change what the device has.
    std::vector<int> reported;
    for (const DeviceCtrl::Device* d : m_deviceList.CollectNotifications())
    {
        if (d->settingsTime != d->lastNotification || !d->mainSystem)
            continue;
        if (!m_doc.SetReportedDeviceSettings(d->mainSystem->id, d->settings))
            continue;
        reported.push_back(d->mainSystem->id);
    }
    m_notificationsForwarded = true;
    UnlockDocument("CWorker::HandleDeviceControl", __LINE__, true);
    for (int id : reported)
        QLog::Log(QLog::Debug, "CWorker::HandleDeviceControl: device %d reported its settings", id);
    return 1;
}
} // namespace Rux::Worker
