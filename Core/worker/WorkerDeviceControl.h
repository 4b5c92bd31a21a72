#pragma once
// Device control: the drivers that can change their instrument's settings
// get an initial command for every device once the chain runs, and the
// notifications they publish are handed to the device list (and so to the
// user interface) as they come. A notification already taken is recognised
// by its block's time stamp and never taken twice. The settings a device
// reports become the current rows of its entry in the document, and the
// changes the operator or remote driver control made there are sent to the
// device as new settings.
#include "Core/worker/DeviceList.h"
#include "Core/worker/ModuleChain.h"
#include "Core/worker/WorkerContext.h"
#include "libraries/ipc/ChildProcess.h"

#include <memory>
#include <vector>

namespace Rux::Worker
{
class CWorkerDeviceControl
{
public:
    CWorkerDeviceControl(IWorkerContext& context, IProcessCommands& chain) : m_context(context), m_chain(chain) {}
    CWorkerDeviceControl(const CWorkerDeviceControl&) = delete;
    CWorkerDeviceControl& operator=(const CWorkerDeviceControl&) = delete;

    // Builds the device list from the drivers and the run plan, brings the
    // document's entries in line with it and asks every device for its
    // settings; 0 when the document mutex was refused.
    int Init(const std::vector<std::unique_ptr<sDriverEntry>>& drivers);
    // Online, once per loop pass: takes the new notifications; 1 when some
    // were taken.
    int Handle(const CRUXTime& now);
    // Sends every device the pending changes of its entry in the document.
    void SendNewSettings();
    // Writes a device command into the device-command block of the driver's
    // settings buffer and sends CMD_DEVICE_SETTINGS; false (nothing sent)
    // when the buffer could not be locked.
    bool SendDeviceCommand(sDriverEntry& driver, const DeviceCtrl::Command& command);
    // The devices of the running drivers, with the notifications taken and
    // when they were last taken.
    const DeviceCtrl::DeviceList& Devices() const { return m_deviceList; }

private:
    IWorkerContext& m_context;
    IProcessCommands& m_chain;
    DeviceCtrl::DeviceList m_deviceList;
    // Notifications were taken and the main frame is yet to be told (once
    // they have settled).
    bool m_notificationsForwarded = false;
};
} // namespace Rux::Worker
