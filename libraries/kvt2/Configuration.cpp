/*
 * Saves and restores the configuration as nested records: a configuration holds vehicles, and a
 * vehicle holds nodes. Each level writes a version byte, its own fields, and then, where it has a
 * list, a count followed by the list's records. Each serialize_from() must read in exactly the
 * order its serialize_to() writes, because the fields carry no tags. The lookups return copies, so
 * a changed vehicle has to be put back with store_vehicle().
 */
#include "libraries/kvt2/Configuration.h"

#include <cstring>

#include "libraries/kvt2/Footprint.h"

namespace Rux::KVT2
{
namespace
{

void WriteXYZ(IArchive& a, const XYZ& p)
{
    a.write_double(p.x).write_double(p.y).write_double(p.z);
}

void ReadXYZ(IArchive& a, XYZ& p)
{
    a.read_double(p.x).read_double(p.y).read_double(p.z);
}

// XYZ is three doubles with no padding, so the bytes compared are all coordinate data. 0.0 and
// -0.0 count as different.
bool SameBits(const XYZ& a, const XYZ& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Smallest stored forms, for bounding counts before a list is resized.
constexpr uint64_t kMinNodeBytes = 58;
// Version byte, name counted as one byte, two ids and the node count: 14 bytes. For a node, the
// version, two ids, the name and six doubles give 1 + 8 + 1 + 48 = 58.
constexpr uint64_t kMinVehicleBytes = 1 + 1 + 4 + 4 + 4;

} // namespace

void CNodeDefinition::serialize_to(IArchive& a, int32_t) const
{
    a.write_uint8(1);
    a.write_int32(object_id).write_int32(node_id);
    write_counted_string(a, name);
    WriteXYZ(a, first_xyz);
    WriteXYZ(a, second_xyz);
}

void CNodeDefinition::serialize_from(IArchive& a)
{
    uint8_t version = 0;
    a.read_uint8(version);
    // The version is checked before any other field is read, since the layout below holds for
    // version 1 only.
    if (version != 1)
        a.raise_error(kArchiveErrorCode, kTag);
    a.read_int32(object_id).read_int32(node_id);
    read_counted_string(a, name);
    ReadXYZ(a, first_xyz);
    ReadXYZ(a, second_xyz);
}

bool CNodeDefinition::operator==(const CNodeDefinition& o) const
{
    return object_id == o.object_id && node_id == o.node_id && name == o.name && SameBits(first_xyz, o.first_xyz) &&
           SameBits(second_xyz, o.second_xyz);
}

void CKVTVehicle::serialize_to(IArchive& a, int32_t target_version) const
{
    a.write_uint8(1);
    write_counted_string(a, name);
    a.write_int32(vehicle_id).write_int32(ref_node_id);
    a.write_int32(int32_t(nodes.size()));
    for (const auto& node : nodes)
        node.serialize_to(a, target_version);
}

void CKVTVehicle::serialize_from(IArchive& a)
{
    uint8_t version = 0;
    a.read_uint8(version);
    if (version != 1)
        a.raise_error(kArchiveErrorCode, kTag);
    read_counted_string(a, name);
    a.read_int32(vehicle_id).read_int32(ref_node_id);
    int32_t n = 0;
    a.read_int32(n);
    // The count comes from the archive, so it is checked before it sizes the list.
    CheckRecordCount(a, n, kMinNodeBytes, kTag);
    nodes.resize(size_t(n));
    for (auto& node : nodes)
        node.serialize_from(a);
}

CNodeDefinition CKVTVehicle::find_node(int32_t id) const
{
    for (const auto& node : nodes)
        if (node.node_id == id)
            return node;
    return {};
}

bool CKVTVehicle::operator==(const CKVTVehicle& o) const
{
    return name == o.name && vehicle_id == o.vehicle_id && ref_node_id == o.ref_node_id && nodes == o.nodes;
}

// target_version is handed down to vehicles and nodes, but no level chooses its form by it.
void CConfiguration::serialize_to(IArchive& a, int32_t target_version) const
{
    a.write_uint8(1);
    write_counted_string(a, project_name);
    write_counted_string(a, user_name);
    a.write_int32(flag ? 1 : 0);
    a.write_int32(int32_t(vehicles.size()));
    for (const auto& vehicle : vehicles)
        vehicle.serialize_to(a, target_version);
}

void CConfiguration::serialize_from(IArchive& a)
{
    uint8_t version = 0;
    a.read_uint8(version);
    if (version != 1)
        a.raise_error(kArchiveErrorCode, kTag);
    read_counted_string(a, project_name);
    read_counted_string(a, user_name);
    int32_t stored = 0;
    a.read_int32(stored);
    // Any non-zero number reads as true and is written back as 1, so a stored 5 does not survive a
    // round trip.
    flag = stored != 0;
    int32_t n = 0;
    a.read_int32(n);
    CheckRecordCount(a, n, kMinVehicleBytes, kTag);
    vehicles.resize(size_t(n));
    for (auto& vehicle : vehicles)
        vehicle.serialize_from(a);
}

CKVTVehicle CConfiguration::find_vehicle(int32_t vehicle_id) const
{
    for (const auto& v : vehicles)
        if (v.vehicle_id == vehicle_id)
            return v;
    return {};
}

CKVTVehicle CConfiguration::find_vehicle_of_node(int32_t node_id) const
{
    // find_node() reports a miss as a default node with ids 0, which is_valid() rejects. A node_id
    // of 0 or less therefore never finds a vehicle.
    for (const auto& v : vehicles)
        if (v.find_node(node_id).is_valid())
            return v;
    return {};
}

bool CConfiguration::has_vehicle(int32_t vehicle_id) const
{
    for (const auto& v : vehicles)
        if (v.vehicle_id == vehicle_id)
            return true;
    return false;
}

std::vector<CNodeDefinition> CConfiguration::get_all_nodes() const
{
    std::vector<CNodeDefinition> all;
    // Nodes come out vehicle by vehicle in stored order, and repeated ids are kept.
    for (const auto& v : vehicles)
        all.insert(all.end(), v.nodes.begin(), v.nodes.end());
    return all;
}

std::string CConfiguration::get_first_vehicle_name() const
{
    return vehicles.empty() ? std::string("Undefined") : vehicles.front().name;
}

void CConfiguration::set_first_vehicle_name(const std::string& name)
{
    if (vehicles.empty())
        add_vehicle(name);
    else
        vehicles.front().name = name;
}

void CConfiguration::add_vehicle(const std::string& name)
{
    CKVTVehicle v;
    v.name = name;
    // With both ids at 1, is_valid() holds at once, although the vehicle has no nodes yet.
    v.vehicle_id = 1;
    v.ref_node_id = 1;
    vehicles.push_back(std::move(v));
}

void CConfiguration::store_vehicle(const CKVTVehicle& vehicle)
{
    for (auto& v : vehicles)
        if (v.vehicle_id == vehicle.vehicle_id)
        {
            // Assignment replaces the whole record, nodes included, but keeps its place in the
            // list. Storing over the first vehicle therefore also changes what
            // get_first_vehicle_name() returns.
            v = vehicle;
            return;
        }
    vehicles.push_back(vehicle);
}

bool CConfiguration::operator==(const CConfiguration& o) const
{
    // The order of vehicles, and of nodes within them, counts: the same vehicles in another order
    // compare unequal.
    return project_name == o.project_name && user_name == o.user_name && flag == o.flag && vehicles == o.vehicles;
}

} // namespace Rux::KVT2
