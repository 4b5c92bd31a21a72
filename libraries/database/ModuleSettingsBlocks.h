#pragma once
// The settings of the real-time modules in a survey database: blocks 41
// (ADCP), 42 (monitor) and 44 (tide) each hold one settings object serialised
// through a byte-vector archive. The writers append the block at the file's
// position; the readers use the first block of the type. A payload length is
// checked against the bytes left in the file before anything is allocated.
#include "libraries/ipc/AdcpSettings.h"

class CFile;
namespace Rux::Monitor
{
class CMonitorSettingsCollection;
}
namespace Rux::Tides
{
class CTideSettingsContainer;
}

bool WriteAdcpSettingsBlock(CFile& file, const Rux::Adcp::AdcpSettingsMap& settings);
bool ReadAdcpSettingsBlock(CFile& file, Rux::Adcp::AdcpSettingsMap& settings);
bool WriteMonitorSettingsBlock(CFile& file, const Rux::Monitor::CMonitorSettingsCollection& settings);
bool ReadMonitorSettingsBlock(CFile& file, Rux::Monitor::CMonitorSettingsCollection& settings);
bool WriteTideSettingsBlock(CFile& file, const Rux::Tides::CTideSettingsContainer& settings);
bool ReadTideSettingsBlock(CFile& file, Rux::Tides::CTideSettingsContainer& settings);
