/*
 * Saves and loads the metadata record as one fixed sequence: ranges, recording identity,
 * configuration, geodetic description, then the systems, with the transducers of a system right
 * behind it. A second systems block follows, holding a default placeholder or nothing; loading
 * parses it and throws it away, so it does not show up among the real systems. Counts are checked
 * against minimum stored sizes before lists are filled. The lookups at the end go from system to
 * transducer to the node it is mounted on.
 */
#include "libraries/kvt2/MetaData.h"

#include <algorithm>
#include <utility>

#include "libraries/kvt2/Footprint.h"

namespace Rux::KVT2
{
namespace
{

// Smallest stored forms, for bounding counts before lists are sized.
constexpr uint64_t kMinSystemBytes = 4 + 1 + 4 + 4;
constexpr uint64_t kMinTransducerBytes = 1 + 1 + 1 + 4;

} // namespace

// The empty string, the two zero doubles and the zero int32 fill slots that serialize_from reads
// and drops; leaving one out would shift everything after it.
void CGeodetic::serialize_to(IArchive& a, int32_t) const
{
    a.write_int32(2);
    write_counted_string(a, wkt);
    write_counted_string(a, std::string());
    a.write_double(0.0).write_double(0.0);
    a.write_double(to_meters);
    write_counted_string(a, length_unit);
    a.write_int32(0);
    // The count is stored as uint16, so parameters past the first 65535 are not written.
    const size_t n = std::min<size_t>(parameters.size(), 65535);
    a.write_uint16(uint16_t(n));
    for (size_t i = 0; i < n; ++i)
        a.write_double(parameters[i]);
}

void CGeodetic::serialize_from(IArchive& a)
{
    // The member keeps the number read, and operator== compares it.
    a.read_int32(version);
    if (version != 1 && version != 2)
        a.raise_error(kArchiveErrorCode, kTag);
    read_counted_string(a, wkt);
    std::string reserved;
    read_counted_string(a, reserved);
    double unused = 0.0;
    a.read_double(unused).read_double(unused);
    // Version 1 has neither field, so both keep what the object already held: 1.0 and "Meters" in
    // a new one.
    if (version == 2)
    {
        a.read_double(to_meters);
        read_counted_string(a, length_unit);
    }
    int32_t zero = 0;
    a.read_int32(zero);
    uint16_t n = 0;
    a.read_uint16(n);
    // At 8 bytes a parameter, a count of 65535 needs 524280 bytes; the check comes before the
    // vector is sized.
    CheckRecordCount(a, n, 8, kTag);
    parameters.assign(n, 0.0);
    for (auto& p : parameters)
        a.read_double(p);
}

// Leaves version as it was.
void CGeodetic::reset()
{
    wkt.clear();
    to_meters = 1.0;
    length_unit = "Meters";
    parameters.clear();
}

bool CGeodetic::operator==(const CGeodetic& o) const
{
    return version == o.version && wkt == o.wkt && to_meters == o.to_meters && length_unit == o.length_unit &&
           parameters == o.parameters;
}

void MetaData::serialize_to(IArchive& a, int32_t) const
{
    a.write_uint8(1);
    a.write_double(voetmaat_min).write_double(voetmaat_max);
    a.write_int32(fix_number_min).write_int32(fix_number_max);
    a.write_bytes(recording_guid.data(), recording_guid.size());
    a.write_int32(split_sequence_number);
    a.write_uint8(last_of_sequence ? 1 : 0);
    configuration.serialize_to(a, 0);
    geodetic.serialize_to(a, 0);

    a.write_int32(int32_t(systems.size()));
    bool placeholderType = false;
    for (const auto& system : systems)
    {
        system.serialize_to(a, 0);
        a.write_int32(int32_t(system.transducers.size()));
        for (const auto& t : system.transducers)
            t->serialize_to(a, 0);
        placeholderType = placeholderType || system.type == kPlaceholderType;
    }
    // A system of kPlaceholderType makes this second block an empty list; otherwise it holds one
    // default system with one default transducer.
    if (placeholderType)
    {
        a.write_int32(0);
        return;
    }
    a.write_int32(1);
    CSystem().serialize_to(a, 0);
    a.write_int32(1);
    CTransducer().serialize_to(a, 0);
}

void MetaData::serialize_from(IArchive& a)
{
    uint8_t version = 0;
    a.read_uint8(version);
    if (version != 1)
        a.raise_error(0, kTag);
    a.read_double(voetmaat_min).read_double(voetmaat_max);
    a.read_int32(fix_number_min).read_int32(fix_number_max);
    a.read_bytes(recording_guid.data(), recording_guid.size());
    a.read_int32(split_sequence_number);
    uint8_t last = 0;
    a.read_uint8(last);
    last_of_sequence = last != 0;
    configuration.serialize_from(a);
    geodetic.serialize_from(a);

    // A null target still parses the transducers, because their bytes must be consumed for the
    // next read to start at the right place.
    auto readTransducers = [&](CSystem* into) {
        int32_t k = 0;
        a.read_int32(k);
        CheckRecordCount(a, k, kMinTransducerBytes, kTag);
        for (int32_t i = 0; i < k; ++i)
        {
            CTransducer t;
            t.serialize_from(a);
            if (into)
                into->AddTransducer(t);
        }
    };
    int32_t n = 0;
    a.read_int32(n);
    CheckRecordCount(a, n, kMinSystemBytes, kTag);
    // The count is checked before this cast, which would turn -1 into a huge size.
    systems.resize(size_t(n));
    for (auto& system : systems)
    {
        system.serialize_from(a);
        readTransducers(&system);
    }
    int32_t m = 0;
    a.read_int32(m);
    CheckRecordCount(a, m, kMinSystemBytes, kTag);
    for (int32_t i = 0; i < m; ++i)
    {
        CSystem placeholder;
        placeholder.serialize_from(a);
        readTransducers(nullptr);
    }
    // The systems were moved while the list grew; their transducers point
    // back at where each system now lives.
    for (auto& system : systems)
        for (auto& t : system.transducers)
            t->owner = &system;
}

// The result is not equal to a new record: the geodetic part ends with no parameters, where a new
// one has eight zeros.
void MetaData::clear()
{
    voetmaat_min = voetmaat_max = 0.0;
    fix_number_min = fix_number_max = -1;
    systems.clear();
    configuration.clear();
    geodetic.reset();
    recording_guid.fill(0);
    split_sequence_number = 0;
    last_of_sequence = false;
}

// With duplicate ids the first in list order wins. The pointer leads into the systems vector, so
// adding or removing systems can invalidate it.
const CSystem* MetaData::find_system(int32_t system_id) const
{
    for (const auto& s : systems)
        if (s.system_id == system_id)
            return &s;
    return nullptr;
}

CSystem* MetaData::find_system(int32_t system_id)
{
    // as_const selects the const overload; without it this method would call itself without end.
    return const_cast<CSystem*>(std::as_const(*this).find_system(system_id));
}

// Returned by value, so the result stays usable after the configuration changes.
CNodeDefinition MetaData::find_node_definition(int32_t system_id, int32_t transducer_id) const
{
    const CSystem* system = find_system(system_id);
    const CTransducer* t = system ? system->FindTransducer(transducer_id) : nullptr;
    if (!t)
        return {};
    return configuration.find_vehicle(t->vehicle_id).find_node(int32_t(t->node_definition_id));
}

} // namespace Rux::KVT2
