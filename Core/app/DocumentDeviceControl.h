#pragma once
// The document's device control: the settings rows of the devices our input
// drivers control, as the worker reported them, and the changes that remote
// driver control and the echosounder settings dialog make to them. A change
// is made on a working copy; merged back under the document mutex, the rows
// that differ become the pending changes and the worker is asked to send
// them to the drivers. The open echosounder settings dialog, while there is
// one, is kept in step with what a remote command changed.
//
// CDocumentDeviceControl is owned by the document and reaches it only
// through its mutex and the parts' port (the request to the worker).
#include "Core/app/DocumentPort.h"
#include "Core/app/RemoteDriverControl.h"
#include "Core/worker/DeviceControl.h"
#include "Core/worker/DocumentMutex.h"

#include <cstdint>
#include <vector>

namespace Rux::App
{
class CDocumentDeviceControl
{
public:
    CDocumentDeviceControl(CDocumentMutex& mutex, IDocumentPort& port) : m_mutex(mutex), m_port(port) {}
    CDocumentDeviceControl(const CDocumentDeviceControl&) = delete;
    CDocumentDeviceControl& operator=(const CDocumentDeviceControl&) = delete;

    // The entries, one per controlled device, with the worker's sequence
    // counter; written under the document mutex.
    CDeviceControlContainer& Entries() { return m_entries; }
    const CDeviceControlContainer& Entries() const { return m_entries; }
    // The settings a device reported; false for a device not in the list.
    bool SetReportedDeviceSettings(int deviceId, const CGridRowContainer& rows);
    // Merges a working copy of the entries into the document's: the rows
    // that differ become the pending changes, and the worker is asked to send
    // them. A copy of another list (the devices changed meanwhile) is dropped.
    void ApplyDeviceSettingsCallback(const CDeviceControlContainer& copy);
    // Decoded remote commands to the control interface (the caller holds the
    // document mutex).
    void OnRemoteDriverCommands(const std::vector<Rux::RemoteDriverControl::Command>& commands)
    {
        m_controlInterface.OnCommand(commands);
    }
    // The open echosounder settings dialog (null: none).
    void SetEchosounderDialog(IDeviceControlDialog* dialog) { m_echosounderDialog = dialog; }

private:
    friend struct CControllerDocTestAccess;

    CDocumentMutex& m_mutex;
    IDocumentPort& m_port;
    CDeviceControlContainer m_entries;
    IDeviceControlDialog* m_echosounderDialog = nullptr;
    DocumentLogger m_logger;
    RcdInterface m_rcdInterface{&m_entries, &m_echosounderDialog,
                                [this](CDeviceControlContainer& copy) { ApplyDeviceSettingsCallback(copy); }};
    ControlInterface m_controlInterface{&m_rcdInterface, &m_logger};
};
} // namespace Rux::App
