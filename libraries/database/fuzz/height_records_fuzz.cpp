// Arbitrary bytes as the height-model, chart-datum, ellipsoid, datum-shift and
// metadata records of a database's header list: each record is normalised,
// copied, compared and classified as opening a database does. The input fills
// the records one after the other; what it does not reach stays zero.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "libraries/database/HeightModel.h"

namespace
{
struct FuzzRecords
{
    alignas(8) uint8_t model[kHeightModelRecordSize];
    alignas(8) uint8_t chart[kChartDatumRecordSize];
    alignas(8) uint8_t ellipsoid[128];
    alignas(8) uint8_t shift206[128];
    alignas(8) uint8_t shift188[128];
    alignas(8) uint8_t other206[128];
    alignas(8) uint8_t metadata[256];
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzRecords r{};
    std::memcpy(&r, data, std::min(size, sizeof r));
    int packed = 0;
    std::memcpy(&packed, r.model + 8, sizeof packed);
    (void)IsSpecialHeightModel(packed);
    (void)MakeHeightModelId(GetGeoidModelId(packed), GetLevelModelId(packed));
    (void)MakeLevelModelPart(packed);

    uint8_t copy[kHeightModelRecordSize];
    CopyNormalisedHeightModel(copy, r.model);
    (void)EqualHeightModels(copy, r.model);
    NormaliseHeightModel(r.model);
    (void)EqualHeightModels(copy, r.model);
    for (int recId : {13, 73, 205, 228, 258})
        (void)GetHeightModelCode(r.model, recId);
    int words[4];
    std::memcpy(words, r.chart, sizeof words);
    (void)GetDatumCode(words);

    sChartDatumRecord a{}, b{};
    CopyNormalisedChartDatum(a.bytes, r.chart);
    std::memcpy(b.bytes, r.chart, sizeof b.bytes);
    NormaliseChartDatum(b.bytes);
    (void)EqualChartDatums(a, b);

    (void)CheckSemiMajorAxis(r.ellipsoid, TRUE);
    (void)CheckSemiMajorAxis(r.ellipsoid, FALSE);
    (void)ClassifyWgs84Ellipsoid(r.ellipsoid);
    (void)ClassifyGrs80NonItrfEllipsoid(r.ellipsoid);
    (void)ClassifyGrs80Ellipsoid(r.ellipsoid);
    (void)ClassifyItrfDatum(r.ellipsoid, std::string(reinterpret_cast<const char*>(r.metadata), 32));
    (void)SameEllipsoidParameters(r.ellipsoid, r.other206);
    (void)SameEllipsoid(r.ellipsoid, r.other206);
    (void)FixEllipsoidUnit(r.ellipsoid);

    uint8_t pair[256] = {};
    ReverseDatumShift(r.shift206, r.shift188, r.other206, pair);
    ReverseDatumShiftOnly(r.shift206, pair);
    (void)IsMetaDataTimeInside(r.metadata);
    return 0;
}
