#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "libraries/core/RUXTime.h"
#include "libraries/database/HeightModel.h"
#include "libraries/database/tests/hdr_hex_fixture.h"

namespace
{

template <typename T> T HmGet(const void* rec, size_t offset)
{
    T v;
    std::memcpy(&v, static_cast<const BYTE*>(rec) + offset, sizeof v);
    return v;
}
template <typename T> void HmSet(void* rec, size_t offset, T v)
{
    std::memcpy(static_cast<BYTE*>(rec) + offset, &v, sizeof v);
}

std::vector<BYTE> Ellipsoid(double axis, double unit, double invf, const char* ell, const char* datum)
{
    std::vector<BYTE> r(72, 0);
    std::strcpy(reinterpret_cast<char*>(r.data()) + 4, datum);
    std::strcpy(reinterpret_cast<char*>(r.data()) + 23, ell);
    HmSet(r.data(), 48, axis);
    HmSet(r.data(), 56, unit);
    HmSet(r.data(), 64, invf);
    return r;
}

} // namespace

TEST(HeightModel, PackedIdentifiers)
{
    EXPECT_EQ(MakeHeightModelId(5, 1005), 1005 * 65536 + 5);
    EXPECT_EQ(GetGeoidModelId(1005 * 65536 + 5), 5);
    EXPECT_EQ(GetLevelModelId(1005 * 65536 + 5), 1005);
    EXPECT_EQ(MakeHeightModelId(5, 1000), 65536005);
    EXPECT_EQ(GetLevelModelId(65536005), 1000);
    EXPECT_EQ(GetLevelModelId(1500), 1500);
    EXPECT_EQ(GetLevelModelId(700), 1000);
    EXPECT_EQ(GetGeoidModelId(-3), -3);
    EXPECT_EQ(MakeHeightModelId(-3, 1005), -3);
    EXPECT_EQ(MakeLevelModelPart(1002), 1002 * 65536);
    EXPECT_EQ(MakeLevelModelPart(7), 65536000);
    // A level word read from a damaged record (found by the fuzzer: bytes 42 00 00 60)
    // packs as MakeHeightModelId packs it, without overflow.
    EXPECT_EQ(MakeLevelModelPart(0x60000042), int(uint32_t(0x60000042) << 16));
    EXPECT_EQ(MakeLevelModelPart(40000), MakeHeightModelId(1, 40000) - 1);
    EXPECT_TRUE(IsPredefinedGeoidModel(900));
    EXPECT_TRUE(IsPredefinedLevelModel(1900));
    EXPECT_TRUE(IsSpecialHeightModel(1));
    EXPECT_FALSE(IsSpecialHeightModel(2));
}

TEST(HeightModel, BuildAndInit)
{
    BYTE m[kHeightModelRecordSize];
    std::memset(m, 0xEE, sizeof m);
    EXPECT_EQ(InitHeightModelRecord(m, -4), 0);
    EXPECT_EQ(HmGet<int32_t>(m, 0), -4);
    EXPECT_EQ(HmGet<int32_t>(m, 4), 0);
    EXPECT_EQ(HmGet<int32_t>(m, 280), 1000);
    EXPECT_EQ(m[575], 0);

    BuildHeightModelRecord(m, 3, -2, 9.0, 4.0);
    EXPECT_EQ(HmGet<int32_t>(m, 4), 1); // |3 + -2|
    EXPECT_EQ(HmGet<int32_t>(m, 276), 1);
    EXPECT_EQ(HmGet<int32_t>(m, 280), 1000);
    EXPECT_EQ(HmGet<double>(m, 552), 0.0);
    EXPECT_EQ(HmGet<double>(m, 560), 4.0);

    BuildHeightModelRecord(m, 3, MakeHeightModelId(1, 1005), 1.0, 0.0);
    EXPECT_EQ(HmGet<int32_t>(m, 4), 3);
    EXPECT_EQ(HmGet<int32_t>(m, 276), -2);

    BuildHeightModelRecord(m, 3, MakeHeightModelId(7, 1000), 1.0, 0.0);
    EXPECT_EQ(HmGet<int32_t>(m, 4), -2);
    EXPECT_EQ(HmGet<int32_t>(m, 276), -2);
    EXPECT_EQ(GetHeightModelCode(m, 204), 5); // value 1 is not 0
    HmSet(m, 552, 0.0);
    EXPECT_EQ(GetHeightModelCode(m, 204), 0);
    EXPECT_EQ(GetHeightModelCode(m, 205), 1);
}

TEST(HeightModel, NormaliseFileModels)
{
    BYTE m[kHeightModelRecordSize] = {};
    HmSet<int32_t>(m, 8, 900);
    std::strcpy(reinterpret_cast<char*>(m) + 12, "geoid.PRO");
    HmSet<int32_t>(m, 280, 900);
    std::strcpy(reinterpret_cast<char*>(m) + 284, "LEVEL.PRO");
    NormaliseHeightModel(m);
    EXPECT_STREQ(reinterpret_cast<char*>(m) + 12, "geoid.ylmvom");
    EXPECT_EQ(HmGet<int32_t>(m, 280), 1900);
    EXPECT_STREQ(reinterpret_cast<char*>(m) + 284, "LEVEL.ylmvom");

    BYTE n[kHeightModelRecordSize] = {};
    std::strcpy(reinterpret_cast<char*>(n) + 12, "stale");
    std::strcpy(reinterpret_cast<char*>(n) + 284, "stale");
    NormaliseHeightModel(n);
    EXPECT_EQ(n[12], 0);
    EXPECT_EQ(HmGet<int32_t>(n, 280), 1000);
    EXPECT_EQ(n[284], 0);

    BYTE copy[kHeightModelRecordSize];
    CopyNormalisedHeightModel(copy, m);
    EXPECT_TRUE(EqualHeightModels(copy, m));
    std::strcpy(reinterpret_cast<char*>(copy) + 284, "other.ylmvom");
    EXPECT_FALSE(EqualHeightModels(copy, m));
}

TEST(HeightModel, ChartDatums)
{
    sChartDatumRecord a, b;
    InitChartDatumRecord(a.bytes, 2);
    InitChartDatumRecord(b.bytes, 2);
    EXPECT_EQ(HmGet<int32_t>(a.bytes, 8), -999);
    EXPECT_TRUE(EqualChartDatums(a, b));
    HmSet(b.bytes, 592 + 552, 0.002);
    EXPECT_FALSE(EqualChartDatums(a, b));
}

TEST(HeightModel, EllipsoidClassification)
{
    const auto wgs = Ellipsoid(6378137.0, 1.0, 298.257223563, "WGS 1984", "WGS84");
    const auto km = Ellipsoid(6378.137, 1000.0, 298.257223563, "WGS 1984", "WGS84");
    const auto grs = Ellipsoid(6378137.0, 1.0, 298.257222101, "GRS 1980", "ITRF2014");
    const auto bessel = Ellipsoid(6377397.155, 1.0, 299.1528128, "Bessel", "RD");
    EXPECT_EQ(ClassifyWgs84Ellipsoid(wgs.data()), 2);
    EXPECT_EQ(ClassifyWgs84Ellipsoid(km.data()), 2);
    EXPECT_EQ(ClassifyWgs84Ellipsoid(bessel.data()), 0);
    EXPECT_EQ(ClassifyWgs84Ellipsoid(nullptr), -1);
    EXPECT_EQ(ClassifyGrs80Ellipsoid(grs.data()), 2);
    EXPECT_EQ(ClassifyGrs80NonItrfEllipsoid(grs.data()), 1);
    EXPECT_EQ(ClassifyItrfDatum(grs.data(), "ITRF2014"), 2);
    EXPECT_EQ(ClassifyItrfDatum(grs.data(), "ITRF2008"), 1);
    EXPECT_TRUE(SameEllipsoidParameters(wgs.data(), km.data()));
    EXPECT_TRUE(SameEllipsoid(wgs.data(), km.data()));
    EXPECT_FALSE(SameEllipsoidParameters(wgs.data(), grs.data()) && SameEllipsoid(wgs.data(), grs.data()));

    auto fix = km;
    EXPECT_TRUE(FixEllipsoidUnit(fix.data()));
    EXPECT_EQ(HmGet<double>(fix.data(), 56), 1000.0);
    EXPECT_FALSE(CheckSemiMajorAxis(km.data(), FALSE));
    EXPECT_TRUE(CheckSemiMajorAxis(bessel.data(), TRUE));

    EXPECT_EQ(MatchEllipsoid({6378137.0, 298.257223563, "WGS 1984", "WGS84 (G1762)"},
                             {6378137.0, 298.257223563, "WGS", "WGS84"}),
              2);
    EXPECT_EQ(MatchEllipsoid({6378137.0, 298.257223563, "x", "y"}, {6378137.0, 0.0, "x", "y"}), -1);
    EXPECT_EQ(MatchEllipsoid({6378137.0, 298.257223563, "x", "y"}, {6377397.155, 299.15, "x", "y"}), 0);
}

TEST(HeightModel, ReverseKindOneShiftTwiceRestores)
{
    BYTE rec[88] = {};
    HmSet<int32_t>(rec, 0, 3);
    HmSet<int32_t>(rec, 4, 8);
    HmSet<int32_t>(rec, 24, 1);
    HmSet(rec, 32, 100.5);
    HmSet(rec, 40, -20.25);
    HmSet(rec, 48, 3.0);
    HmSet(rec, 80, 2.5);
    BYTE original[88];
    std::memcpy(original, rec, 88);
    int32_t pair[2] = {0, 0};
    ReverseDatumShiftOnly(rec, pair);
    EXPECT_EQ(HmGet<double>(rec, 32), -100.5);
    EXPECT_EQ(HmGet<double>(rec, 80), -2.5);
    EXPECT_EQ(HmGet<int32_t>(rec, 0), 8);
    EXPECT_EQ(HmGet<int32_t>(rec, 4), 3);
    EXPECT_EQ(pair[0], 8);
    EXPECT_EQ(pair[1], 3);
    ReverseDatumShiftOnly(rec, pair);
    EXPECT_EQ(std::memcmp(rec, original, 88), 0);
}

TEST(HeightModel, ReverseFullRotationShift)
{
    BYTE rec[88] = {};
    HmSet<int32_t>(rec, 24, 0); // full rotations
    HmSet(rec, 32, 87.0);
    HmSet(rec, 40, -98.0);
    HmSet(rec, 48, -121.0);
    HmSet(rec, 56, 0.5);
    HmSet(rec, 64, -0.25);
    HmSet(rec, 72, 1.5);
    HmSet(rec, 80, 3.0);
    BYTE rev[88];
    std::memcpy(rev, rec, 88);
    ReverseDatumShiftOnly(rev, nullptr);
    // The reversed translation is -m R d for the forward record's rotation.
    const double k = 0.017453292519943295 / 3600.0;
    const double m = 1.0 / (1.0 + 3.0e-6);
    const double rx = 0.5 * k, ry = -0.25 * k, rz = 1.5 * k;
    (void)rx;
    const double sY = std::sin(ry), cY = std::cos(ry), sZ = std::sin(rz), cZ = std::cos(rz);
    EXPECT_NEAR(HmGet<double>(rev, 32), -m * (cZ * cY * 87.0 + sZ * cY * -98.0 - sY * -121.0), 1e-9);
    EXPECT_NEAR(HmGet<double>(rev, 80), (m - 1.0) * 1e6, 1e-9);
    EXPECT_EQ(HmGet<double>(rev, 56), -0.5);
}

TEST(HeightModel, MetaDataTimeInside)
{
    BYTE rec[1280] = {};
    const sMjdTime a{50000, 10.0}, b{50002, 0.0}, t{50001, 5.0};
    std::memcpy(rec + 16, &a, 16);
    std::memcpy(rec + 32, &b, 16);
    std::memcpy(rec + 56, &t, 16);
    EXPECT_TRUE(IsMetaDataTimeInside(rec));
    std::memcpy(rec + 56, &a, 16);
    EXPECT_FALSE(IsMetaDataTimeInside(rec));
    const sMjdTime none{0, 0.0};
    std::memcpy(rec + 16, &none, 16);
    EXPECT_FALSE(IsMetaDataTimeInside(rec));
    // Days at the ends of their range: the order still decides.
    const sMjdTime first{INT32_MIN + 1, 0.0}, middle{0x7000'0000, 0.0}, last{INT32_MAX, 0.0};
    std::memcpy(rec + 16, &first, 16);
    std::memcpy(rec + 32, &last, 16);
    std::memcpy(rec + 56, &middle, 16);
    EXPECT_TRUE(IsMetaDataTimeInside(rec));
    std::memcpy(rec + 16, &last, 16);
    std::memcpy(rec + 32, &first, 16);
    EXPECT_FALSE(IsMetaDataTimeInside(rec));
}

// Height-model and chart-datum records written out by hand: the builders
// write every byte of the record (the buffers start filled with 0xEE), the
// normalisation touches only the model codes and their file names.
namespace
{

using hdrhex::Bytes;
using hdrhex::SparseRecord;

Bytes FilledBuffer(size_t size)
{
    return Bytes(size, 0xEE);
}

} // namespace

TEST(HeightModel, BuiltRecordsToStoredBytes)
{
    const struct
    {
        int number, packed;
        double value1, value2;
        Bytes want;
    } cases[] = {
        // Geoid 2 with level 1005: both references are -2.
        {3, (1005 << 16) | 2, 1.5, 2.5,
         SparseRecord(576, {{0, "03000000 feffffff 02000000"},
                            {276, "feffffff ed030000"},
                            {552, "000000000000f83f 0000000000000440"}})},
        // Geoid 1 with the default level keeps both references.
        {3, 1, 1.5, 2.5,
         SparseRecord(576, {{0, "03000000 03000000 01000000"},
                            {276, "03000000 e8030000"},
                            {552, "000000000000f83f 0000000000000440"}})},
        // Geoid 1 with level 1005: only the level reference is -2.
        {3, (1005 << 16) | 1, 1.5, 2.5,
         SparseRecord(576, {{0, "03000000 03000000 01000000"},
                            {276, "feffffff ed030000"},
                            {552, "000000000000f83f 0000000000000440"}})},
        // A negative geoid code: default level, no first value, references |5 - 2|.
        {5, -2, 1.5, 2.5,
         SparseRecord(576, {{0, "05000000 03000000 feffffff"},
                            {276, "03000000 e8030000"},
                            {552, "0000000000000000 0000000000000440"}})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.packed);
        Bytes m = FilledBuffer(576);
        BuildHeightModelRecord(m.data(), c.number, c.packed, c.value1, c.value2);
        EXPECT_EQ(m, c.want);
    }
}

TEST(HeightModel, InitialChartDatumToStoredBytes)
{
    Bytes rec = FilledBuffer(1192);
    InitChartDatumRecord(rec.data(), 2);
    EXPECT_EQ(rec, SparseRecord(1192, {{8, "19fcffff"},
                                       {16, "02000000 02000000 00000000"},
                                       {292, "02000000 e8030000"},
                                       {592, "02000000 02000000 00000000"},
                                       {868, "02000000 e8030000"}}));
}

TEST(HeightModel, NormalisedModelsToStoredBytes)
{
    const struct
    {
        const char* what;
        Bytes in, want;
    } cases[] = {
        {"no models: stray file names cleared, level 0 is the default",
         SparseRecord(576, {{8, "00000000 61626300"}, {280, "00000000 7800"}}), SparseRecord(576, {{280, "e8030000"}})},
        {"model files: the old suffix replaced, level 900 is the level file",
         SparseRecord(576, {{8, "84030000 672e70726f00"}, {280, "84030000 6c2e70726f00"}}),
         SparseRecord(576, {{8, "84030000 672e796c6d766f6d00"}, {280, "6c070000 6c2e796c6d766f6d00"}})},
        {"catalogue models: left as they are", SparseRecord(576, {{8, "05000000 6100"}, {280, "ed030000 6200"}}),
         SparseRecord(576, {{8, "05000000 6100"}, {280, "ed030000 6200"}})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes m = c.in;
        NormaliseHeightModel(m.data());
        EXPECT_EQ(m, c.want);
        Bytes copy = FilledBuffer(576);
        CopyNormalisedHeightModel(copy.data(), c.in.data());
        EXPECT_EQ(copy, c.want);
        // The chart datum normalises both of its models alike.
        Bytes chart(1192, 0);
        std::memcpy(chart.data() + 16, c.in.data(), 576);
        std::memcpy(chart.data() + 592, c.in.data(), 576);
        NormaliseChartDatum(chart.data());
        EXPECT_TRUE(std::equal(c.want.begin(), c.want.end(), chart.begin() + 16));
        EXPECT_TRUE(std::equal(c.want.begin(), c.want.end(), chart.begin() + 592));
    }
}

// In the accumulating mode the shift's translations move into the values
// record, the shift keeps them negated, and every record takes the reversed
// pair.
TEST(HeightModel, AccumulatedShiftReversalToStoredBytes)
{
    Bytes shift = SparseRecord(88, {{0, "01000000 02000000"},
                                    {32, "000000000000f03f 0000000000000040 0000000000000840 000000000000e03f"},
                                    {80, "000000000000e03f"}});
    Bytes values = SparseRecord(
        40, {{0, "01000000 02000000 01000000"}, {16, "0000000000002440 0000000000003440 0000000000003e40"}});
    Bytes pair = FilledBuffer(8);
    ReverseDatumShift(shift.data(), values.data(), nullptr, pair.data());
    EXPECT_EQ(shift, SparseRecord(88, {{0, "02000000 01000000"},
                                       {32, "000000000000f0bf 00000000000000c0 00000000000008c0 000000000000e0bf"},
                                       {80, "000000000000e0bf"}}));
    EXPECT_EQ(values, SparseRecord(40, {{0, "02000000 01000000 01000000"},
                                        {16, "0000000000002640 0000000000003640 0000000000804040"}}));
    EXPECT_EQ(pair, hdrhex::FromHex("02000000 01000000"));
}
