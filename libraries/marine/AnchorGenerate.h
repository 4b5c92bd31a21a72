#pragma once
// The planned-anchor generator: before a rig or barge sets its anchor pattern
// the operator plans where each anchor goes. From a reference object and node,
// the grid position and heading at which the object will lie, and one record
// per anchor (the node the wire runs from, a range, a direction and a name),
// it computes each planned anchor on the grid plane or geodetically on the
// survey datum's ellipsoid, with a label describing it. The document's datum
// engine is borrowed (never owned); without it the geodetic path and the
// conversions give nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CDatumTrafo;
class CRUXRegistry;

class CAnchorGenerate
{
public:
    // One planned anchor, stored byte for byte in the registry (112 bytes).
    struct sNodeWrap
    {
        int32_t node_id;
        int32_t enabled;
        double range;
        double direction; // degrees: a bearing, or an angle from the heading
        char name[81];
        uint8_t padding[7];
    };

    CAnchorGenerate();
    virtual ~CAnchorGenerate();
    CAnchorGenerate(const CAnchorGenerate&) = delete;
    CAnchorGenerate& operator=(const CAnchorGenerate&) = delete;

    // The reset state; the engine pointer stays.
    void Reset();
    void Copy(const CAnchorGenerate& other);

    // False, with the stored record copied into the argument, when its node is present.
    bool AddNode(sNodeWrap& record);
    void UpdateNode(const sNodeWrap& record);
    // Throws the invalid-argument exception for an index outside the records.
    void GetNode(int index, sNodeWrap& record) const;
    void RemoveNode(const sNodeWrap& record);
    void RemoveAllNodes() { nodes.clear(); }
    int GetNodeCount() const { return int(nodes.size()); }

    // The planned anchor of record index, its node offset (dx, dy) from the
    // reference node in the object's frame. The label keeps one "%s" for the
    // caller (the node's name). Throws for an index outside the records.
    void GeneratePlannedAnchor(int index, double dx, double dy, double& easting, double& northing,
                               std::string* label) const;

    void GridToGeographic(double easting, double northing, double& first, double& second) const;
    void GeographicToGrid(double first, double second, double& easting, double& northing) const;
    double GetGridConvergence(double easting, double northing) const;

    // Under the owner's section, key "AnchorsGenerate"; the save replaces the whole key.
    void SaveToRegistry(CRUXRegistry& registry) const;
    bool LoadFromRegistry(CRUXRegistry& registry);

    CDatumTrafo* datum_transformation = nullptr;
    int32_t reference_object_id = -1;
    int32_t reference_node_id = -1;
    int32_t use_grid = 1;
    double reference_easting = 0.0;
    double reference_northing = 0.0;
    float grid_heading = 0.0f;
    int32_t use_bearing = 1;
    std::vector<sNodeWrap> nodes;
};
static_assert(sizeof(CAnchorGenerate::sNodeWrap) == 112);
static_assert(offsetof(CAnchorGenerate::sNodeWrap, range) == 8 && offsetof(CAnchorGenerate::sNodeWrap, name) == 24 &&
              offsetof(CAnchorGenerate::sNodeWrap, padding) == 105);

// A record of zeros.
CAnchorGenerate::sNodeWrap MakeNodeWrap();
