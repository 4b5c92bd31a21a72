#pragma once
// The per-beam records a ping carries besides its footprints: the total
// propagated uncertainty (record type 21), the launch angles (type 22) and the
// pipe-marker source information, which the ping body embeds. Index i of the
// uncertainty and launch-angle lists belongs to footprint i.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "libraries/core/Archive.h"

namespace Rux::KVT2
{

class CTpuContainer : public ISerializable
{
public:
    static constexpr const char* kTag = "KVT TPU CONTAINER";

    uint32_t ping_id = 0;
    double time = 0.0;
    std::vector<float> horizontal;
    std::vector<float> vertical;

    // Values are stored as 16-bit multiples of a per-list scale (1000 while the
    // largest value is at most 65.535 m, then 100, 10, 1); both lists are
    // written with the horizontal count. A value beyond the stored range
    // saturates and is logged.
    void serialize_to(IArchive& archive, int32_t version) const override;
    void serialize_from(IArchive& archive) override;

    void Clear();
    void Remove(size_t i);
    void Resize(size_t n);
    bool operator==(const CTpuContainer& o) const;
};

// The scale of one uncertainty list.
uint16_t SelectTpuScale(const std::vector<float>& values);

struct BeamLaunchAngle
{
    // Degrees = azimuth * 180 / 32768.
    int16_t azimuth = 0;
    // Degrees = depression * 90 / 32768.
    uint16_t depression = 0;

    bool operator==(const BeamLaunchAngle&) const = default;
};
static_assert(sizeof(BeamLaunchAngle) == 4 && offsetof(BeamLaunchAngle, depression) == 2);

class LaunchAngles : public ISerializable
{
public:
    static constexpr const char* kTag = "KVT LaunchAngles";
    // The record counts in a signed 16-bit word.
    static constexpr size_t kMaxAngles = 32767;

    uint8_t version = 0;
    double time = 0.0;
    int32_t ping_id = 0;
    std::vector<BeamLaunchAngle> angles;

    // At most kMaxAngles angles are written (the first ones).
    void serialize_to(IArchive& archive, int32_t version) const override;
    void serialize_from(IArchive& archive) override;

    void Remove(size_t i);
    void Resize(size_t n) { angles.resize(n); }
    bool operator==(const LaunchAngles& o) const
    {
        return time == o.time && ping_id == o.ping_id && angles == o.angles;
    }
};

namespace FootPrintInfo
{
struct Entry
{
    uint16_t number = 0;
    uint8_t flag = 0;
    bool operator==(const Entry&) const = default;
};

class Container : public ISerializable
{
public:
    static constexpr const char* kTag = "KVT PIPE MARKER SOURCE INFO";
    using List = std::vector<Entry>;
    using Level4 = std::map<int32_t, List>;
    using Level3 = std::map<int32_t, Level4>;
    using Level2 = std::map<int32_t, Level3>;
    using Sources = std::map<int8_t, Level2>;

    Sources sources;

    void serialize_to(IArchive& archive, int32_t version) const override;
    // Reads into a fresh container and replaces this one only when all of it read.
    void serialize_from(IArchive& archive) override;
    void Clear() { sources.clear(); }
    void Add(int8_t key1, int32_t key2, int32_t key3, int32_t key4, uint16_t number, uint8_t flag);
    bool operator==(const Container& o) const { return sources == o.sources; }
};

// Walks every entry of a container in key order.
class ContainerIterator
{
public:
    explicit ContainerIterator(const Container& container);
    virtual ~ContainerIterator() = default;

    // Back to the first entry; false when there is none.
    bool Reset();
    bool Next(int8_t& key1, int32_t& key2, int32_t& key3, int32_t& key4, uint16_t& number, uint8_t& flag);

private:
    // Moves to the first entry at or after the current position of each level;
    // an empty list or map met on the way ends the walk.
    bool Settle();

    const Container& m_container;
    Container::Sources::const_iterator m_1;
    Container::Level2::const_iterator m_2;
    Container::Level3::const_iterator m_3;
    Container::Level4::const_iterator m_4;
    size_t m_entry = 0;
    bool m_finished = true;
};
} // namespace FootPrintInfo

} // namespace Rux::KVT2
