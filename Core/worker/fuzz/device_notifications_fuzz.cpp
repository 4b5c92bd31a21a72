// Arbitrary bytes as what a driver with device control leaves for the worker:
// the notification block of its result buffer (header, message, status and
// the settings table it reports), and the same bytes as a device command in
// block 30 of its settings buffer as a driver reads it. The worker's device
// list collects the notification as it does each cycle.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Core/worker/DeviceList.h"
#include "fuzz/TempFolder.h"
#include "libraries/ipc/IpcBuffer.h"

using namespace Rux::DeviceCtrl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("device-notifications");
    static const bool ready = [] {
        if (!std::getenv("RUX_IPC_DIR"))
            setenv("RUX_IPC_DIR", (folder.Path() + "/objects").c_str(), 1);
        return true;
    }();
    (void)ready;
    const CString name(("FUZZ_DEVICE_" + std::to_string(::getpid())).c_str());
    static CIpcBuffer writer(name, 1);
    if (!writer.Lock())
        return 0;
    writer.ClearBlocks();
    const int types[] = {int(kNotificationBlockType)};
    const int sizes[] = {int(std::max<size_t>(size, 1))};
    const int recordSizes[] = {int(std::max<size_t>(size, 1))};
    // The buffer's one block, as a driver's notification block.
    constexpr int kNotificationBlock = 1;
    writer.AddBlocks(1, types, sizes, recordSizes);
    writer.WriteBlock(kNotificationBlock, data, UINT(size));
    static uint16_t tick = 0;
    SYSTEMTIME stamp{2024, 5, 3, 1, 12, 0, uint16_t(++tick % 60), uint16_t(tick % 1000)};
    writer.SetBlockTime(kNotificationBlock, &stamp);
    writer.Unlock();

    auto driver = std::make_unique<Rux::Worker::sDriverEntry>();
    driver->reader = std::make_unique<CIpcBuffer>(name, 0);
    driver->deviceControl = true;
    DeviceList list;
    list.devices.emplace_back();
    list.devices.back().driver = driver.get();
    list.devices.back().notificationLimit = size ? data[0] % 4 : 0;
    if (list.HasNewNotification())
        for (Device* d : list.CollectNotifications())
            (void)Device::StateName(d->GetDeviceState());
    (void)list.HasNewNotification();

    sCommandHeader header;
    std::vector<uint8_t> table;
    if (Command::Read(data, size, header, table))
    {
        Command command(header.type, header.deviceId, header.sequence);
        if (command.settings.ReadBinary(table))
        {
            std::vector<uint8_t> back(sizeof(sCommandHeader) + table.size() * 2 + 64);
            (void)command.Write(back.data(), back.size());
        }
    }
    return 0;
}
