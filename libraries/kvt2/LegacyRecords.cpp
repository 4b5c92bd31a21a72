/*
 * Converts timed transducer positions and soundings between their stored bytes and
 * whole-centimetre integers. Both serialize_from methods branch on the leading version byte:
 * version 2 goes straight into the fields, while version 1 passes through ReadHeadV1 and
 * ReadMetres, which narrow wider numbers and turn metres into centimetres. Writing emits version 2
 * in both classes, so older data is upgraded once it is read and saved. SetPosition shares
 * ToCentimetres with the version 1 reader, so both truncate alike.
 */
#include "libraries/kvt2/LegacyRecords.h"

#include <cmath>
#include <cstring>

#include "libraries/core/RUXTime.h"

namespace Rux::KVT2
{

int32_t ToCentimetres(double metres)
{
    // 1.239 m becomes 123.9 and then 123; -1.239 m becomes -123.
    const double v = std::trunc(metres * 100.0);
    // NaN fails both range tests below and its cast to int32 would be undefined, so it is caught
    // first.
    if (std::isnan(v))
        return 0;
    // Compared as doubles before the cast, because casting an out-of-range double is undefined:
    // 3e7 m gives 3e9 and returns INT32_MAX.
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return int32_t(v);
}

namespace
{

// The common head of the version-1 records: three unused bytes, the time as a
// time record, the system id as int32 and the transducer id as uint32 of which
// only the remainder by 10000 counts.
void ReadHeadV1(IArchive& a, double& time, uint8_t& system, uint8_t& transducer)
{
    uint8_t unused = 0;
    a.read_uint8(unused).read_uint8(unused).read_uint8(unused);
    CRUXTime t;
    t.serialize_from(a);
    time = t.GetTotalSeconds();
    int32_t s = 0;
    uint32_t d = 0;
    a.read_int32(s).read_uint32(d);
    system = uint8_t(uint32_t(s) & 0xFF);
    // 20003 leaves 3. A remainder above 255 is cut to its low byte, so 10300 gives 300 and then
    // 44.
    transducer = uint8_t((d % 10000) & 0xFF);
}

void ReadMetres(IArchive& a, int32_t out[3])
{
    for (int i = 0; i < 3; ++i)
    {
        double v = 0.0;
        a.read_double(v);
        out[i] = ToCentimetres(v);
    }
}

void WriteInts(IArchive& a, const int32_t v[3])
{
    a.write_int32(v[0]).write_int32(v[1]).write_int32(v[2]);
}

void ReadInts(IArchive& a, int32_t v[3])
{
    a.read_int32(v[0]).read_int32(v[1]).read_int32(v[2]);
}

} // namespace

void CTransducerData::serialize_to(IArchive& a, int32_t) const
{
    a.write_uint8(2).write_double(time).write_uint8(code_1).write_uint8(code_2);
    WriteInts(a, scaled_values);
}

void CTransducerData::serialize_from(IArchive& a)
{
    uint8_t version = 0;
    a.read_uint8(version);
    if (version == 2)
    {
        a.read_double(time).read_uint8(code_1).read_uint8(code_2);
        ReadInts(a, scaled_values);
    }
    else if (version == 1)
    {
        ReadHeadV1(a, time, code_1, code_2);
        ReadMetres(a, scaled_values);
    }
    else
        a.raise_error(kArchiveErrorCode, kTag);
}

void CTransducerData::SetPosition(double x, double y, double z)
{
    scaled_values[0] = ToCentimetres(x);
    scaled_values[1] = ToCentimetres(y);
    scaled_values[2] = ToCentimetres(z);
}

bool CTransducerData::operator==(const CTransducerData& o) const
{
    return time == o.time && code_1 == o.code_1 && code_2 == o.code_2 &&
           std::memcmp(scaled_values, o.scaled_values, sizeof scaled_values) == 0;
}

void CPointData::serialize_to(IArchive& a, int32_t) const
{
    a.write_uint8(2).write_double(time).write_uint8(code_1).write_uint8(code_2).write_int16(short_value);
    WriteInts(a, first_scaled);
    WriteInts(a, second_scaled);
    a.write_int16(short_value_2).write_uint32(flags);
}

void CPointData::serialize_from(IArchive& a)
{
    uint8_t version = 0;
    a.read_uint8(version);
    if (version == 2)
    {
        a.read_double(time).read_uint8(code_1).read_uint8(code_2).read_int16(short_value);
        ReadInts(a, first_scaled);
        ReadInts(a, second_scaled);
        a.read_int16(short_value_2).read_uint32(flags);
    }
    else if (version == 1)
    {
        ReadHeadV1(a, time, code_1, code_2);
        int32_t number = 0;
        a.read_int32(number);
        // The field holds 16 bits, so the low half is kept: 70000 becomes 4464 and 40000 becomes
        // -25536.
        short_value = int16_t(uint16_t(uint32_t(number) & 0xFFFF));
        ReadMetres(a, first_scaled);
        ReadMetres(a, second_scaled);
        double unused = 0.0, tide = 0.0;
        // The first two doubles are read to move past them; the third is the tide in metres, 1.5
        // becoming 150.
        a.read_double(unused).read_double(unused).read_double(tide);
        short_value_2 = int16_t(uint16_t(uint32_t(ToCentimetres(tide)) & 0xFFFF));
        a.read_uint32(flags);
    }
    else
        a.raise_error(kArchiveErrorCode, kTag);
}

// A which of 3 stores the same position in both triples, 0 changes neither; flags is left alone.
void CPointData::SetPosition(int32_t which, double x, double y, double z)
{
    if (which & 1)
    {
        first_scaled[0] = ToCentimetres(x);
        first_scaled[1] = ToCentimetres(y);
        first_scaled[2] = ToCentimetres(z);
    }
    if (which & 2)
    {
        second_scaled[0] = ToCentimetres(x);
        second_scaled[1] = ToCentimetres(y);
        second_scaled[2] = ToCentimetres(z);
    }
}

// One bit of the two-bit kRejected mask is enough to clear kValid: 0x50000 becomes 0x10000.
void CPointData::UpdateValidity()
{
    if (flags & kRejected)
        flags &= ~kValid;
    else
        flags |= kValid;
}

// Exact comparison; memcmp suits the int32 arrays, which have no padding. A NaN time makes a
// record unequal even to itself.
bool CPointData::operator==(const CPointData& o) const
{
    return time == o.time && code_1 == o.code_1 && code_2 == o.code_2 && short_value == o.short_value &&
           std::memcmp(first_scaled, o.first_scaled, sizeof first_scaled) == 0 &&
           std::memcmp(second_scaled, o.second_scaled, sizeof second_scaled) == 0 && short_value_2 == o.short_value_2 &&
           flags == o.flags;
}

} // namespace Rux::KVT2
