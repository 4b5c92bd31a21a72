#pragma once
// The metadata record every processed-data file holds: where its data came
// from (configuration and survey systems with their transducers), how to read
// its coordinates (the geodetic description), the fix numbers and "Voetmaat"
// range covered, and which recording, and which file of a split recording, it
// is.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "libraries/core/Archive.h"
#include "libraries/kvt2/Configuration.h"
#include "libraries/kvt2/System.h"

namespace Rux::KVT2
{

class CGeodetic : public ISerializable
{
public:
    static constexpr const char* kTag = "KVT GEODETIC";

    int32_t version = 2;
    std::string wkt;
    double to_meters = 1.0;
    std::string length_unit = "Meters";
    std::vector<double> parameters = std::vector<double>(8, 0.0);

    // Always version 2 (an int32 version, unlike the other records).
    void serialize_to(IArchive& archive, int32_t target_version) const override;
    void serialize_from(IArchive& archive) override;
    // Unlike a new record, keeps no parameters at all.
    void reset();

    bool operator==(const CGeodetic& o) const;
    bool operator!=(const CGeodetic& o) const { return !(*this == o); }
};

class MetaData : public ISerializable
{
public:
    static constexpr const char* kTag = "KVT Metadata";
    // The system type whose presence spares the placeholder system that
    // readers of the systems block expect.
    static constexpr int32_t kPlaceholderType = 6;

    std::vector<CSystem> systems;
    CConfiguration configuration;
    CGeodetic geodetic;
    double voetmaat_min = 0.0;
    double voetmaat_max = 0.0;
    int32_t fix_number_min = -1;
    int32_t fix_number_max = -1;
    std::array<uint8_t, 16> recording_guid{};
    int32_t split_sequence_number = 0;
    bool last_of_sequence = false;

    void serialize_to(IArchive& archive, int32_t target_version) const override;
    // A bad version is archive error 0 (not 7) with the tag.
    void serialize_from(IArchive& archive) override;
    void clear();
    const CSystem* find_system(int32_t system_id) const;
    CSystem* find_system(int32_t system_id);
    // The node definition the transducer is mounted on; a default one when
    // the system, transducer, vehicle or node is absent.
    CNodeDefinition find_node_definition(int32_t system_id, int32_t transducer_id) const;
};

} // namespace Rux::KVT2
