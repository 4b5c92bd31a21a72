// The device control on its own, over a stand-in for the document.
#include <gtest/gtest.h>

#include <memory>

#include "Core/app/DocumentDeviceControl.h"
#include "Core/app/tests/fake_device_control_host.h"
#include "Core/worker/WorkerDocument.h"
#include "Core/worker/WorkerRequest.h"
#include "libraries/ui/base/GridRows.h"

using namespace Rux::App;

namespace
{
void AddGain(CGridRowContainer& rows, int value)
{
    auto row = std::make_unique<QGridRowInt>();
    row->m_strId = "Gain";
    row->m_nValue = value;
    rows.Add(std::move(row));
}

sDeviceControlEntry ControlledDevice(int id, int gain)
{
    sDeviceControlEntry e;
    e.deviceId = id;
    AddGain(e.rows, gain);
    return e;
}
} // namespace

// A merged change asks the worker once, and only after the document mutex
// is free again (the worker takes it to send the change).
TEST(DeviceControl, MergedChangeAsksTheWorkerWithTheMutexFree)
{
    CFakeDeviceControlHost host;
    CDocumentDeviceControl control(host.mutex, host.port);
    control.Entries().entries = {ControlledDevice(1, 1), ControlledDevice(2, 1)};
    CDeviceControlContainer copy;
    copy.entries = {ControlledDevice(1, 5), ControlledDevice(2, 7)};
    control.ApplyDeviceSettingsCallback(copy);
    EXPECT_EQ(control.Entries().entries[0].pending.GetCount(), 1);
    EXPECT_EQ(control.Entries().entries[1].pending.GetCount(), 1);
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].bits, WorkerRequest::NewDeviceSettings);
    EXPECT_TRUE(host.requests[0].mutexFree);
}

// The settings a device reports replace its rows; a device not in the list
// is refused and adds nothing.
TEST(DeviceControl, ReportedSettingsOnlyForListedDevices)
{
    CFakeDeviceControlHost host;
    CDocumentDeviceControl control(host.mutex, host.port);
    control.Entries().entries = {ControlledDevice(4, 1)};
    CGridRowContainer rows;
    AddGain(rows, 9);
    EXPECT_FALSE(control.SetReportedDeviceSettings(5, rows));
    ASSERT_EQ(control.Entries().entries.size(), 1u);
    EXPECT_EQ(static_cast<QGridRowInt*>(control.Entries().entries[0].rows.FindById("Gain"))->m_nValue, 1);
    EXPECT_TRUE(control.SetReportedDeviceSettings(4, rows));
    EXPECT_EQ(static_cast<QGridRowInt*>(control.Entries().entries[0].rows.FindById("Gain"))->m_nValue, 9);
    EXPECT_TRUE(host.requests.empty());
}
