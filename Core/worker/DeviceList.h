#pragma once
// The devices that drivers let the operator control (an echosounder's range
// or power): one per driver with device control, its settings as the device
// last reported them, the changes waiting to be sent, and the notifications
// the driver published. Commands go to a driver through the device command
// block of its settings buffer; notifications come back as a notification
// block in its result buffer, whose time stamp tells a new one from one
// already taken.
#include "Core/worker/DriverList.h"
#include "libraries/core/RUXTime.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "libraries/ui/base/GridRowContainer.h"
#include "platform/win32/SystemTime.h"

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

class CHdrList;
class CSysDefList;

namespace Rux::DeviceCtrl
{
// The notification and command records are the module protocol's.
using Protocol::kNotificationBlockType;
using Protocol::sCommandHeader;
using Protocol::sNotificationHeader;

class Command
{
public:
    Command(int type, int deviceId, int sequence);
    // The buffer form into `size` bytes at `target`; false (nothing written)
    // when it does not fit.
    bool Write(void* target, size_t size) const;
    // Reads a buffer form of `size` bytes; false when it is not whole.
    static bool Read(const void* source, size_t size, sCommandHeader& header, std::vector<uint8_t>& table);

    int type, deviceId, sequence;
    SYSTEMTIME created{};
    CGridRowContainer settings;
};

// One notification a driver published.
class Notification
{
public:
    virtual ~Notification() = default;
    sNotificationHeader header{};
    std::string message, status;
    CGridRowContainer rows;
};

class NotificationFifo : public std::deque<Notification>
{
public:
    virtual ~NotificationFifo() = default;
};

class Device
{
public:
    Worker::sDriverEntry* driver = nullptr;
    CRUXTime lastNotification;
    CGridRowContainer settings;
    CRUXTime settingsTime;
    CGridRowContainer pending;
    NotificationFifo notifications;
    int notificationLimit = 100;
    const sSysDef* mainSystem = nullptr;
    std::set<int> furtherSystems;

    static constexpr size_t kKeptNotifications = 50;
    // The state of the newest queued notification; 0 ("Unknown") for none.
    int GetDeviceState() const;
    static const char* StateName(int state);
};

class DeviceList
{
public:
    DeviceList() = default;

    void Build(const std::vector<std::unique_ptr<Worker::sDriverEntry>>& drivers, const CHdrList& header,
               const CSysDefList& systems);
    Device* FindDevice(int systemId);
    const Device* FindDevice(int systemId) const;
    int NextCommandNumber(bool advance);
    bool HasNewNotification();
    std::vector<Device*> CollectNotifications();
    void UpdateFrom(const DeviceList& other);

    std::vector<Device> devices;
    int commandCounter = 0;
    CRUXTime collectionTime;
};
} // namespace Rux::DeviceCtrl
