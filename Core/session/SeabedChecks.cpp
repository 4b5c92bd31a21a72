/*
 * Compares a monitor's seabed model, a grid file and a layer number, with what the storage grid or
 * the session's terrains offer now, and rewrites it where they differ. Each check answers for one
 * model source and leaves monitors of the other source unchanged. The grid is opened afresh on
 * each call that needs its layers, and nothing is cached.
 */
#include "Core/session/SeabedChecks.h"

#include "Core/session/Session.h"
#include "libraries/grids/Grid.h"
#include "libraries/ipc/MonitorSettings.h"

namespace Rux::Session
{
namespace
{
// Every layer's data type, in layer order; false when the grid cannot be opened.
bool ReadLayerKinds(const std::string& path, std::vector<int>& kinds, std::vector<std::string>* names)
{
    kinds.clear();
    if (path.empty())
        return false;
    CRUXGrid grid;
    if (!grid.Open(path, true))
        return false;
    for (int i = 0; i < grid.GetLayerCount(); ++i)
    {
        // Starting at -1 keeps a kind that the call does not set from passing for 0, the usable
        // type. Each layer gets an entry, so a position in kinds is also the layer number.
        int kind = -1;
        grid.GetLayerKind(i, kind);
        kinds.push_back(kind);
        if (names)
        {
            std::string name;
            grid.GetLayerName(i, name);
            names->push_back(name);
        }
    }
    grid.Close();
    return true;
}
} // namespace

bool ListUsableGridLayers(const std::string& path, std::vector<sUsableLayer>& layers)
{
    layers.clear();
    if (path.empty())
        return true;
    std::vector<int> kinds;
    std::vector<std::string> names;
    if (!ReadLayerKinds(path, kinds, &names))
        return false;
    // The stored index is the layer's number in the grid, not its place in the list: kinds 1, 0, 0
    // give indices 1 and 2.
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] == 0)
            layers.push_back({static_cast<int>(i), CString(names[i].c_str())});
    return true;
}

int CheckSeabedStorageGrid(const std::string& storageGrid, Rux::Monitor::CSeabedCollisionSettings& monitor)
{
    if (monitor.get_seabed_model_source() != 0)
        return kSeabedUnchanged;
    std::vector<int> kinds;
    if (!ReadLayerKinds(storageGrid, kinds, nullptr))
        return kSeabedInvalid;
    const int layer = monitor.get_seabed_model_layer();
    // This range test must come before the lookup in kinds below. It also covers a grid without
    // layers, where no number is in range.
    if (layer < 0 || layer >= static_cast<int>(kinds.size()))
        return kSeabedInvalid;
    if (monitor.get_seabed_model_file() == storageGrid && kinds[static_cast<std::size_t>(layer)] == 0)
        return kSeabedUnchanged;
    monitor.set_seabed_model_file(storageGrid);
    // The first usable layer is taken, even if the old number is usable too: with kinds 1, 0, 0
    // and old layer 2 in another file, the monitor gets layer 1.
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] == 0)
        {
            monitor.set_seabed_model_layer(static_cast<int>(i));
            break;
        }
    return kSeabedChanged;
}

int CheckSeabedTerrain(const CSession& session, Rux::Monitor::CSeabedCollisionSettings& monitor)
{
    if (monitor.get_seabed_model_source() != 1)
        return kSeabedUnchanged;
    const int index = monitor.get_terrain_index();
    // An index outside the ten terrains counts as a terrain of another kind.
    if (index >= 0 && index < CSession::kTerrains)
    {
        const CTerrainDef& terrain = session.GetTerrainDef(index);
        if (terrain.Type == CTerrainDef::SoundingGrid)
        {
            // File and layer must both match; a terrain that kept its file but moved to another
            // layer still updates the monitor.
            if (monitor.get_seabed_model_file() == terrain.FileName.GetString() &&
                monitor.get_seabed_model_layer() == terrain.LayerId)
                return kSeabedUnchanged;
            monitor.set_seabed_model_file(terrain.FileName.GetString());
            monitor.set_seabed_model_layer(terrain.LayerId);
            return kSeabedChanged;
        }
    }
    // Reached when the monitor's own terrain is not a sounding grid or its index is out of range.
    // The lowest-numbered sounding grid then supplies the model, and without one the monitor is
    // invalid.
    for (int i = 0; i < CSession::kTerrains; ++i)
    {
        const CTerrainDef& terrain = session.GetTerrainDef(i);
        if (terrain.Type != CTerrainDef::SoundingGrid)
            continue;
        monitor.set_seabed_model_file(terrain.FileName.GetString());
        monitor.set_seabed_model_layer(terrain.LayerId);
        return kSeabedChanged;
    }
    return kSeabedInvalid;
}
} // namespace Rux::Session
