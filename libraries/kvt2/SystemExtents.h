#pragma once
// Where the footprints of a processed-data file lie, per transducer of every
// system: boxes of the raw, validated and extra footprints with their counts,
// so that collections and catalogues know a file's area without its pings.
#include <array>
#include <cstdint>
#include <vector>

#include "libraries/core/Archive.h"
#include "libraries/geometry/RealRect.h"

namespace Rux::KVT2
{

// min x, min y, min z, max x, max y, max z.
using Box = std::array<double, 6>;

bool BoxIsEmpty(const Box& box);
Box BoxUnion(const Box& a, const Box& b);

class SystemExtents : public ISerializable
{
public:
    static constexpr const char* kTag = "System EXTENTS";

    uint8_t version = 2;
    int32_t system_id = 0;
    int32_t transducer_id = 0;
    Box raw{};
    Box validated{};
    Box extra{};
    uint32_t raw_count = 0;
    uint32_t validated_count = 0;
    uint32_t extra_count = 0;

    SystemExtents() = default;
    SystemExtents(int32_t system, int32_t transducer) : system_id(system), transducer_id(transducer) {}

    // Writes the version it holds.
    void serialize_to(IArchive& archive, int32_t flags) const override;
    void serialize_from(IArchive& archive) override;
    Box GetSelectionBox() const;
};

class SystemExtentsContainer : public ISerializable
{
public:
    static constexpr const char* kTag = "System EXTENTS CONTAINER";

    uint8_t version = 2;
    std::vector<SystemExtents> entries;

    void serialize_to(IArchive& archive, int32_t flags) const override;
    void serialize_from(IArchive& archive) override;

    Box GetRawBounds() const;
    Box GetValidatedBounds() const;
    Box GetExtraBounds() const;
    Box GetSelectionBounds() const;
    static CRealRectPosUp ToRect(const Box& box);
    uint64_t GetRawFootprintTotal() const;
    uint64_t GetValidatedFootprintTotal() const;
    uint64_t GetExtraFootprintTotal() const;
    uint64_t GetUsedFootprintTotal() const { return GetValidatedFootprintTotal() + GetExtraFootprintTotal(); }
    const SystemExtents* FindSystem(int32_t system_id) const;
    const SystemExtents* FindTransducer(int32_t system_id, int32_t transducer_id) const;
};

} // namespace Rux::KVT2
