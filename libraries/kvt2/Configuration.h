#pragma once
// Who and what produced a processed-data file: the project and user, and each
// survey vehicle with its reference node and the nodes defined on it. The
// configuration travels inside the file's metadata record; all three are plain
// value records that copy deeply.
#include <cstdint>
#include <string>
#include <vector>

#include "libraries/core/Archive.h"

namespace Rux::KVT2
{

struct XYZ
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

class CNodeDefinition : public ISerializable
{
public:
    static constexpr const char* kTag = "CNodeDefinition";

    int32_t object_id = 0;
    int32_t node_id = 0;
    std::string name;
    XYZ first_xyz;
    XYZ second_xyz;

    // Always the version-1 form.
    void serialize_to(IArchive& archive, int32_t target_version) const override;
    void serialize_from(IArchive& archive) override;

    bool is_valid() const { return object_id > 0 && node_id > 0; }
    void set_object_id(int32_t id) { object_id = id; }
    void set_node_id(int32_t id) { node_id = id; }
    void set_name(const std::string& n) { name = n; }
    void set_first_xyz(double x, double y, double z) { first_xyz = {x, y, z}; }
    void set_second_xyz(double x, double y, double z) { second_xyz = {x, y, z}; }
    void clear() { *this = CNodeDefinition(); }

    // Coordinates compare bit for bit, so a stored NaN still equals itself.
    bool operator==(const CNodeDefinition& o) const;
    bool operator!=(const CNodeDefinition& o) const { return !(*this == o); }
};

class CKVTVehicle : public ISerializable
{
public:
    static constexpr const char* kTag = "KVT VEHICLE";

    std::string name;
    int32_t vehicle_id = 0;
    int32_t ref_node_id = 0;
    std::vector<CNodeDefinition> nodes;

    void serialize_to(IArchive& archive, int32_t target_version) const override;
    void serialize_from(IArchive& archive) override;

    bool is_valid() const { return vehicle_id > 0 && ref_node_id > 0; }
    void clear() { *this = CKVTVehicle(); }
    void add_node(const CNodeDefinition& node) { nodes.push_back(node); }
    // A copy of the first node with that id, or an invalid default one.
    CNodeDefinition find_node(int32_t id) const;
    void set_name(const std::string& n) { name = n; }
    void set_vehicle_id(int32_t id) { vehicle_id = id; }
    void set_ref_node_id(int32_t id) { ref_node_id = id; }

    bool operator==(const CKVTVehicle& o) const;
    bool operator!=(const CKVTVehicle& o) const { return !(*this == o); }
};

class CConfiguration : public ISerializable
{
public:
    static constexpr const char* kTag = "KVT CONFIGURATION";

    std::vector<CKVTVehicle> vehicles;
    std::string project_name;
    std::string user_name;
    bool flag = false;

    void serialize_to(IArchive& archive, int32_t target_version) const override;
    void serialize_from(IArchive& archive) override;

    void clear() { *this = CConfiguration(); }
    std::vector<CKVTVehicle> get_vehicles() const { return vehicles; }
    CKVTVehicle find_vehicle(int32_t vehicle_id) const;
    // The first vehicle holding a valid node with that id.
    CKVTVehicle find_vehicle_of_node(int32_t node_id) const;
    bool has_vehicle(int32_t vehicle_id) const;
    std::vector<CNodeDefinition> get_all_nodes() const;
    std::string get_first_vehicle_name() const;
    void set_first_vehicle_name(const std::string& name);
    void add_vehicle(const std::string& name);
    // Replaces the vehicle with the same id in place, or appends a copy.
    void store_vehicle(const CKVTVehicle& vehicle);

    bool operator==(const CConfiguration& o) const;
    bool operator!=(const CConfiguration& o) const { return !(*this == o); }
};

} // namespace Rux::KVT2
