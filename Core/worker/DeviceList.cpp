/*
 * Turns running drivers into controllable devices and moves records between these and their byte
 * form. Build comes first, once the drivers have their processes, because it passes over a driver
 * without one. The devices it makes point into the driver list, which must outlive them with its
 * system vectors unchanged. CollectNotifications then locks each result buffer, parses a new block
 * into the device's queue and settings, and remembers its time stamp; UpdateFrom carries queues
 * and settings over to a second list of the same devices.
 */
#include "Core/worker/DeviceList.h"

#include "libraries/database/HdrList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/IpcBufferLock.h"
#include "libraries/ipc/MultiIPCBuffer.h"

#include <cstring>

namespace Rux::DeviceCtrl
{
namespace
{
// The value of a system's header record 231 (its third word), when present.
std::optional<int32_t> DeviceFlagOf(const CHdrList& header, int systemId)
{
    // Several records share the number 231, so the instances are tried from 1 upward until one is
    // missing; a record shorter than three words is passed over, not taken as the end.
    for (int n = 1;; ++n)
    {
        const sHdrEntry* e = header.FindEntry(231, n);
        if (!e)
            return std::nullopt;
        if (e->Size < 12)
            continue;
        int32_t words[3];
        std::memcpy(words, e->data(), sizeof words);
        if (words[1] == systemId)
            return words[2];
    }
}

SYSTEMTIME NowUtc()
{
    SYSTEMTIME st{};
    GetSystemTime(&st);
    return st;
}

// A driver's result buffer locked (shared) for one look; nothing held without
// a driver or reader.
CIpcBufferLock LockResults(const Device& device)
{
    // The returned lock must stay alive for as long as the caller reads the blocks.
    CIpcBuffer* reader = device.driver ? device.driver->reader.get() : nullptr;
    return reader ? CIpcBufferLock(*reader) : CIpcBufferLock();
}

// The first notification block of a locked result buffer: its index, else -1.
int FirstNotificationBlock(MultiIPCBuffer& shared)
{
    for (uint32_t i = 0; i < shared.GetBlockCount(); ++i)
        if (shared.GetBlockType(i) == kNotificationBlockType)
            return static_cast<int>(i);
    return -1;
}

// A notification from a block another process wrote: every length is checked
// against the bytes there.
Notification ParseNotification(const uint8_t* data, size_t size)
{
    Notification n;
    // A block too short for the header gives an empty notification, whose state reads as 0.
    if (size < sizeof(sNotificationHeader))
        return n;
    std::memcpy(&n.header, data, sizeof n.header);
    const int64_t payload = n.header.payloadLength;
    // The size test above keeps this subtraction from wrapping. From here on a failed check
    // returns the header alone, so the state still counts while the texts and rows stay empty.
    if (payload < 0 || size - sizeof(sNotificationHeader) < uint64_t(payload))
        return n;
    // Negative lengths count as 0, and the sum is taken in 64 bits so that two large 32-bit
    // lengths cannot overflow it.
    const int64_t messageLength = std::max<int64_t>(n.header.messageLength, 0);
    const int64_t statusLength = std::max<int64_t>(n.header.statusLength, 0);
    if (messageLength + statusLength > payload)
        return n;
    const char* text = reinterpret_cast<const char*>(data + sizeof(sNotificationHeader));
    n.message.assign(text, size_t(messageLength));
    n.status.assign(text + messageLength, size_t(statusLength));
    // What is left after both texts is the row table: a payload of 100 with texts of 30 and 20
    // leaves 50 bytes. Rows that fail to parse are dropped whole, never kept in part.
    if (payload > messageLength + statusLength)
    {
        const uint8_t* rows = data + sizeof(sNotificationHeader) + messageLength + statusLength;
        if (!n.rows.ReadBinary(rows, size_t(payload - messageLength - statusLength)))
            n.rows.RemoveAll();
    }
    return n;
}
} // namespace

Command::Command(int type_, int deviceId_, int sequence_)
    : type(type_), deviceId(deviceId_), sequence(sequence_), created(NowUtc())
{}

bool Command::Write(void* target, size_t size) const
{
    std::vector<uint8_t> table;
    // The table is serialised first because its size is needed both for the fit test and for the
    // header.
    settings.WriteBinary(table);
    if (sizeof(sCommandHeader) + table.size() > size)
        return false;
    sCommandHeader h{};
    h.tableLength = static_cast<uint32_t>(table.size());
    h.created = created;
    h.deviceId = deviceId;
    h.sequence = sequence;
    h.type = type;
    std::memcpy(target, &h, sizeof h);
    if (!table.empty())
        std::memcpy(static_cast<uint8_t*>(target) + sizeof h, table.data(), table.size());
    return true;
}

bool Command::Read(const void* source, size_t size, sCommandHeader& header, std::vector<uint8_t>& table)
{
    if (size < sizeof header)
        return false;
    std::memcpy(&header, source, sizeof header);
    // Bytes beyond the table are allowed and ignored, as the source may be a larger block. Only
    // the length is checked here, not the table's content.
    if (header.tableLength > size - sizeof header)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(source) + sizeof header;
    table.assign(bytes, bytes + header.tableLength);
    return true;
}

int Device::GetDeviceState() const
{
    return notifications.empty() ? 0 : notifications.back().header.state;
}

const char* Device::StateName(int state)
{
    static const char* const names[] = {"Unknown", "Not Connected", "Connected", "Pending", "Scanning"};
    return state >= 0 && state <= 4 ? names[state] : "???";
}

void DeviceList::Build(const std::vector<std::unique_ptr<Worker::sDriverEntry>>& drivers, const CHdrList& header,
                       const CSysDefList& systems)
{
    // Pointers that FindDevice or CollectNotifications returned earlier are void from here on, and
    // queued notifications and pending changes go with the old devices.
    devices.clear();
    for (const auto& entry : drivers)
    {
        if (!entry->process || entry->systems.empty() || !entry->deviceControl)
            continue;
        Device d;
        d.driver = entry.get();
        for (const sSysDef& s : entry->systems)
        {
            if (DeviceFlagOf(header, s.id).value_or(0) != 1)
                continue;
            // Only a flag of exactly 1 counts. The first such system in the driver's order becomes
            // the main one and the others join it; a driver with none gets no device.
            if (!d.mainSystem)
                d.mainSystem = &s;
            else
                d.furtherSystems.insert(s.id);
        }
        if (!d.mainSystem)
            continue;
        // The paired system joins the device unless its record says it is
        // a device of its own.
        const int pair = d.mainSystem->reservedInt680;
        if (pair != 0 && pair != d.mainSystem->id)
        {
            for (const sSysDef* s : systems)
            {
                if (s->id != pair)
                    continue;
                const auto flag = DeviceFlagOf(header, s->id);
                // A paired system without a record joins too; only a flag of 0 keeps it out.
                if (!flag || *flag != 0)
                {
                    d.furtherSystems.insert(s->id);
                    break;
                }
            }
        }
        devices.push_back(std::move(d));
    }
}

Device* DeviceList::FindDevice(int systemId)
{
    // Main systems of all devices are tried first, since a paired system can be the main system of
    // one device and a further system of another.
    for (Device& d : devices)
        if (d.mainSystem && d.mainSystem->id == systemId)
            return &d;
    for (Device& d : devices)
        if (d.furtherSystems.count(systemId))
            return &d;
    return nullptr;
}

const Device* DeviceList::FindDevice(int systemId) const
{
    return const_cast<DeviceList*>(this)->FindDevice(systemId);
}

int DeviceList::NextCommandNumber(bool advance)
{
    // Without `advance` this is a preview: at 7 it returns 7 and stays there, while an advancing
    // call returns 7 and leaves 8.
    return advance ? commandCounter++ : commandCounter;
}

bool DeviceList::HasNewNotification()
{
    // This only looks: no stamp is changed, so the answer stays true until CollectNotifications
    // has taken the block.
    for (Device& d : devices)
    {
        const CIpcBufferLock lock = LockResults(d);
        if (!lock.Holds())
            continue;
        MultiIPCBuffer& shared = d.driver->reader->GetBuffer();
        for (uint32_t i = 0; i < shared.GetBlockCount(); ++i)
            if (shared.GetBlockType(i) == kNotificationBlockType && shared.GetBlockTime(i) != d.lastNotification)
                return true;
    }
    return false;
}

std::vector<Device*> DeviceList::CollectNotifications()
{
    std::vector<Device*> taken;
    collectionTime = IpcSystemTimeToTime(NowUtc());
    for (Device& d : devices)
    {
        const CIpcBufferLock lock = LockResults(d);
        if (!lock.Holds())
            continue;
        MultiIPCBuffer& shared = d.driver->reader->GetBuffer();
        const int block = FirstNotificationBlock(shared);
        if (block < 0)
            continue;
        const CRUXTime stamp = shared.GetBlockTime(uint32_t(block));
        // The first notification is taken whatever its stamp; after that only a later one is, so a
        // block left in the buffer is not queued twice.
        if (d.lastNotification.IsValid() && !(stamp > d.lastNotification))
            continue;
        Notification n = ParseNotification(static_cast<const uint8_t*>(shared.GetBlockData(uint32_t(block))),
                                           shared.GetBlockSize(uint32_t(block)));
        const bool withRows = n.rows.GetCount() > 0;
        // A notification without rows, such as a mere state change, leaves the last reported
        // settings and their time as they are.
        if (withRows)
        {
            d.settings = n.rows;
            d.settingsTime = stamp;
        }
        d.notifications.push_back(std::move(n));
        if (d.notifications.size() > size_t(std::max(d.notificationLimit, 0)))
            d.notifications.pop_front();
        // The fixed bound applies besides the device's own limit: with the default limit of 100,
        // the 51st notification already pushes out the oldest.
        if (d.notifications.size() > Device::kKeptNotifications)
            d.notifications.pop_front();
        d.lastNotification = stamp;
        taken.push_back(&d);
    }
    return taken;
}

void DeviceList::UpdateFrom(const DeviceList& other)
{
    // Devices are matched by position, so both lists must come from the same drivers in the same
    // order; a differing count leaves this list untouched.
    if (other.devices.size() != devices.size())
        return;
    for (size_t i = 0; i < devices.size(); ++i)
    {
        Device& mine = devices[i];
        const Device& theirs = other.devices[i];
        if (mine.lastNotification == theirs.lastNotification)
            continue;
        if (mine.settingsTime != theirs.settingsTime)
        {
            // The merge reads the present settings while it builds the result, hence the separate
            // container.
            CGridRowContainer merged;
            mine.settings.Merge(merged, theirs.settings, 0);
            mine.settings = merged;
            mine.settingsTime = theirs.settingsTime;
        }
        mine.notifications = theirs.notifications;
        mine.notificationLimit = theirs.notificationLimit;
    }
}
} // namespace Rux::DeviceCtrl
