/*
 * Looks a device-control entry up by number, trying device ids across all entries before system
 * ids, so an entry's own id wins over another entry's system list.
 */
#include "Core/worker/DeviceControl.h"

#include <algorithm>

namespace Rux::App
{
sDeviceControlEntry* CDeviceControlContainer::FindDevice(int id)
{
    for (sDeviceControlEntry& e : entries)
        if (e.deviceId == id)
            return &e;
    for (sDeviceControlEntry& e : entries)
        if (std::find(e.systemIds.begin(), e.systemIds.end(), id) != e.systemIds.end())
            return &e;
    return nullptr;
}

const sDeviceControlEntry* CDeviceControlContainer::FindDevice(int id) const
{
    return const_cast<CDeviceControlContainer*>(this)->FindDevice(id);
}
} // namespace Rux::App
