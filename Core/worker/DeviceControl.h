#pragma once
// The device-control entries: one per driver that lets the operator change
// its device's settings while it runs. Each entry keeps the device's current
// setting rows and the changed rows still to be sent to it. The document holds
// the live entries; dialogs and remote driver control work on copies that are
// merged back under the document mutex.
#include <string>
#include <vector>

#include "libraries/ui/base/GridRowContainer.h"

namespace Rux::App
{
struct sDeviceControlEntry
{
    int deviceId = 0;
    std::vector<int> systemIds;
    CGridRowContainer rows;    // the device's current settings
    CGridRowContainer pending; // rows that differ from them and still have to be sent
};

class CDeviceControlContainer
{
public:
    std::vector<sDeviceControlEntry> entries;
    unsigned counter = 0;

    // The entry of a device id, else the first whose systems hold the id.
    sDeviceControlEntry* FindDevice(int id);
    const sDeviceControlEntry* FindDevice(int id) const;
};
} // namespace Rux::App
