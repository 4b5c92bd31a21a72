#pragma once
// Keeping the seabed-collision monitors consistent with what the session
// stores and offers: a monitor may take its seabed model from the storage
// grid or from one of the additional terrains, and those can change under it
// (another grid file, a terrain removed). The document runs both checks over
// its monitors when it opens a session and after the session setup; a result
// of 1 means the monitor was brought in line (the operator is told), 2 that
// it can no longer work and is removed.
#include "platform/mfc/CString.h"

#include <string>
#include <vector>

class CSession;
namespace Rux::Monitor
{
class CSeabedCollisionSettings;
}

namespace Rux::Session
{
// A layer of a legacy grid that a seabed model may use: data type 0 (bathymetric).
struct sUsableLayer
{
    int index = 0;
    CString name;
};
// The usable layers of a grid file in layer order. false when the file cannot
// be opened; an empty path lists nothing and gives true.
bool ListUsableGridLayers(const std::string& path, std::vector<sUsableLayer>& layers);

enum : int
{
    kSeabedUnchanged = 0,
    kSeabedChanged = 1,
    kSeabedInvalid = 2,
};
// For a monitor whose model is the storage grid (source 0): storageGrid is
// the file of sounding grid 0, empty when that grid is off.
int CheckSeabedStorageGrid(const std::string& storageGrid, Rux::Monitor::CSeabedCollisionSettings& monitor);
// For a monitor whose model is an additional terrain (source 1).
int CheckSeabedTerrain(const CSession& session, Rux::Monitor::CSeabedCollisionSettings& monitor);
} // namespace Rux::Session
