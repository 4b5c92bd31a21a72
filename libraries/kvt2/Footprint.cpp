/*
 * Packs footprint positions from metres into small integers plus a resolution, and reads and
 * writes the footprint records. PackScaled chooses the resolution for both the 16-bit and the
 * 32-bit form, coarsening until the three values fit. The resolution finally used must be kept
 * beside the integers: a raw footprint holds it as a one-byte code, a validated one as bits in its
 * status word, and the two conversion functions translate between them. Loading checks counts
 * against the data left before it allocates.
 */
#include "libraries/kvt2/Footprint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "libraries/core/Numeric.h"

namespace Rux::KVT2
{

// Code 2 and unknown codes, 0 included, mean centimetres. The codes are written to files as they
// are, so their numbers must not change.
uint32_t ResolutionBitsFromCode(uint8_t code)
{
    switch (code)
    {
    case 1: return kMillimetres;
    case 3: return kDecimetres;
    case 4: return kMetres;
    case 5: return kVerticalOnly;
    default: return kCentimetres;
    }
}

// The whole value is compared, so other status bits must be masked off first, as
// ReadFootPrintRecord does; a stray bit would turn any resolution into code 2.
uint8_t ResolutionCodeFromBits(uint32_t bits)
{
    switch (bits)
    {
    case kMillimetres: return 1;
    case kCentimetres: return 2;
    case kDecimetres: return 3;
    case kMetres: return 4;
    case kVerticalOnly: return 5;
    default: return 2;
    }
}

namespace
{
double Scale(uint32_t bits)
{
    return PackingScale(bits);
}

// Scales metres to the starting resolution and coarsens while a value exceeds
// the limit; at metres the values are rounded and the result is final.
// Returns the resolution used and leaves the rounded values in v (NaN stays).
uint32_t PackScaled(double v[3], uint32_t bits, double limit, bool& atMetres)
{
    // The vertical-only form has no horizontal unit of its own: a full position
    // starts from centimetres, its unit, rather than being kept unscaled.
    if (bits != kMillimetres && bits != kCentimetres && bits != kDecimetres && bits != kMetres)
        bits = kCentimetres;
    const double f = Scale(bits);
    for (int i = 0; i < 3; ++i)
        v[i] *= f;
    atMetres = false;
    // The three values share one resolution, so the largest decides: 400 m at centimetres is
    // 40000, above 32767, and all three move to decimetres, giving 4000. NaN compares false and
    // never causes coarsening.
    while (std::fabs(v[0]) > limit || std::fabs(v[1]) > limit || std::fabs(v[2]) > limit)
    {
        if (bits == kMillimetres)
            bits = kCentimetres;
        else if (bits == kCentimetres)
            bits = kDecimetres;
        else if (bits == kDecimetres)
            bits = kMetres;
        else
        {
            // Set when a value exceeds the limit even in metres, not whenever metres are used. The
            // values are then still too large, and the caller has to bound them.
            atMetres = true;
            break;
        }
        for (int i = 0; i < 3; ++i)
            v[i] *= 0.1;
    }
    // Rounding waits until the resolution is settled. With the 16-bit limit, 344446 mm becomes
    // 34444.6 cm, then 3444.46 dm, and rounds to 3444; rounding at each step would give 3445.
    for (int i = 0; i < 3; ++i)
        v[i] = RoundHalfAway(v[i]);
    return bits;
}
} // namespace

double RoundHalfAway(double v)
{
    // Halves move away from zero, so 2.5 gives 3 and -2.5 gives -3. NaN passes through, which is
    // why the integer versions test for it.
    return v >= 0.0 ? std::floor(v + 0.5) : std::ceil(v - 0.5);
}

int32_t RoundToInt32(double v)
{
    const double r = RoundHalfAway(v);
    if (std::isnan(r))
        return 0;
    // The range is symmetric, so the lowest int32 value is never returned. NaN has to be gone by
    // now, since clamp would let it through and converting it to an integer is undefined.
    return int32_t(std::clamp(r, -2147483647.0, 2147483647.0));
}

int16_t RoundToInt16(double v)
{
    const double r = RoundHalfAway(v);
    if (std::isnan(r))
        return 0;
    return int16_t(std::clamp(r, -32767.0, 32767.0));
}

// Vertical-only bits and unknown bits get 1.0, the same factor as metres.
double PackingScale(uint32_t bits)
{
    switch (bits)
    {
    case kMillimetres: return 1000.0;
    case kCentimetres: return 100.0;
    case kDecimetres: return 10.0;
    default: return 1.0;
    }
}

// Returns the resolution actually used, which may be coarser than the one asked for, so callers
// must store it with the offsets. Values too large even in metres are clamped with their sign,
// 40000 m becoming 32767, and NaN becomes 0.
uint32_t EncodeFootPrintOffsets(double x, double y, double z, uint32_t bits, int16_t out[3])
{
    double v[3] = {x, y, z};
    bool atMetres = false;
    bits = PackScaled(v, bits, 32767.0, atMetres);
    for (int i = 0; i < 3; ++i)
        out[i] = std::isnan(v[i]) ? int16_t(0) : int16_t(std::clamp(v[i], -32767.0, 32767.0));
    return atMetres ? uint32_t(kMetres) : bits;
}

// NaN fails the range test below as well, so it is stored as the saturated value, whereas the
// 16-bit form stores 0.
uint32_t pack_position(double x, double y, double z, uint32_t mode, int32_t out[3])
{
    double v[3] = {x, y, z};
    bool atMetres = false;
    mode = PackScaled(v, mode, 2147483647.0, atMetres);
    // A value that does not fit even in metres has no integer; it becomes the
    // most negative stored value, which readers know as saturated.
    for (int i = 0; i < 3; ++i)
        out[i] = (v[i] >= -2147483647.0 && v[i] <= 2147483647.0) ? int32_t(v[i]) : -2147483647;
    return atMetres ? uint32_t(kMetres) : mode;
}

Position unpack_position(const int32_t packed[3], uint32_t mode)
{
    return DecodePacked(packed, mode);
}

void sRawFootPrint::SetVerticalOffset(int32_t v)
{
    resolution = 5;
    offset[0] = 0;
    // Splits v into a multiple of 32767 and a remainder: 100000 gives 3 and 1699, and 3 * 32767 +
    // 1699 restores it. Division truncates toward zero, so -100000 gives -3 and -1699. The
    // quotient fits 16 bits while v stays within 1073709055 either way.
    offset[1] = int16_t(v / 32767);
    offset[2] = int16_t(v - (v / 32767) * 32767);
}

// Takes offsets that are already packed; bits must be the resolution they were packed with, as
// nothing is rescaled here.
void sRawFootPrint::SetOffsets(const int16_t offsets[3], uint32_t bits)
{
    resolution = ResolutionCodeFromBits(bits);
    for (int i = 0; i < 3; ++i)
        offset[i] = offsets[i];
}

void sRawFootPrint::SetOffsetsFromMetres(double dx, double dy, double dz, uint32_t bits)
{
    resolution = ResolutionCodeFromBits(EncodeFootPrintOffsets(dx, dy, dz, bits, offset));
}

bool sRawFootPrint::operator==(const sRawFootPrint& o) const
{
    return resolution == o.resolution && offset[0] == o.offset[0] && offset[1] == o.offset[1] &&
           offset[2] == o.offset[2] && beam_angle == o.beam_angle && tilt_angle == o.tilt_angle && roll == o.roll &&
           travel_time == o.travel_time;
}

void sValidatedFootPrint::SetOffsets(double dx, double dy, double dz)
{
    const uint32_t bits = EncodeFootPrintOffsets(dx, dy, dz, Resolution(), offset);
    // The resolution may have been coarsened, so it replaces the old packing bits; the other
    // status bits stay.
    status = (status & ~kPackingMask) | bits;
}

void sValidatedFootPrint::SetVerticalOffset(int32_t v)
{
    status = (status & ~uint32_t(kMillimetres)) | kVerticalOnly;
    offset[0] = 0;
    offset[1] = int16_t(v / 32767);
    offset[2] = int16_t(v - (v / 32767) * 32767);
}

bool sValidatedFootPrint::operator==(const sValidatedFootPrint& o) const
{
    return beam_id == o.beam_id && offset[0] == o.offset[0] && offset[1] == o.offset[1] && offset[2] == o.offset[2] &&
           status == o.status && status_ex == o.status_ex && quality == o.quality && intensity == o.intensity;
}

bool InterpolateFootPrint(sValidatedFootPrint& target, const sValidatedFootPrint& a, const sValidatedFootPrint& b,
                          double t_a, double t_b, double t)
{
    // The offsets are interpolated as stored integers, without unpacking. Status holds their
    // resolution, so equal status guarantees that both ends use the same unit.
    if (a.status != b.status)
        return false;
    // Set before the beam test: when the beams differ, the function returns false with the
    // target's status already changed.
    target.SetStatus(a.status);
    if (a.beam_id != b.beam_id)
        return false;
    target.beam_id = a.beam_id;
    for (int i = 0; i < 3; ++i)
    {
        // Halfway between 100 and 201 the value is 150.5, which is stored as 150.
        const double v = InterpolateLinear(t_a, t_b, a.offset[i], b.offset[i], t, true);
        // Truncated toward zero, low 16 bits kept; a value past the int64 range
        // (a wild extrapolation) has no bits to keep and becomes 0.
        const int64_t whole = std::isfinite(v) && std::fabs(v) < 9.2e18 ? int64_t(v) : 0;
        target.offset[i] = int16_t(uint16_t(uint64_t(whole) & 0xFFFF));
    }
    return true;
}

// Call this before allocating for a count read from a file. A negative count is refused for any
// archive, but the size test needs a ByteVectorArchive, which knows how much is left. Dividing
// avoids an overflowing product: with 100 bytes left and 17 per record, 5 pass and 6 raise the
// error.
void CheckRecordCount(IArchive& archive, int64_t count, uint64_t bytesEach, const char* tag)
{
    if (count < 0)
        archive.raise_error(kArchiveErrorCode, tag);
    if (const auto* bytes = dynamic_cast<const ByteVectorArchive*>(&archive))
        if (bytesEach != 0 && uint64_t(count) > bytes->remaining() / bytesEach)
            archive.raise_error(kArchiveErrorCode, tag);
}

void WriteFootPrintRecord(IArchive& archive, const sValidatedFootPrint& validated, const sRawFootPrint& raw)
{
    archive.write_uint8(4);
    // The unsigned id travels as a signed word: 40000 is written as -25536, and the cast on
    // reading brings 40000 back.
    archive.write_int16(int16_t(validated.beam_id));
    archive.write_bytes(raw.offset, 6);
    archive.write_bytes(validated.offset, 6);
    archive.write_uint32(validated.status);
    archive.write_uint8(validated.quality);
    archive.write_int16(raw.beam_angle);
    archive.write_int16(raw.tilt_angle);
    archive.write_int16(raw.roll);
    archive.write_uint32(raw.travel_time);
}

void ReadFootPrintRecord(IArchive& archive, sValidatedFootPrint& validated, sRawFootPrint& raw)
{
    uint8_t version = 0;
    archive.read_uint8(version);
    if (version < 1 || version > 4)
        archive.raise_error(kArchiveErrorCode, kFootPrintRecordTag);
    int16_t id = 0;
    archive.read_int16(id);
    validated.beam_id = uint16_t(id);
    archive.read_bytes(raw.offset, 6);
    archive.read_bytes(validated.offset, 6);
    archive.read_uint32(validated.status);
    validated.status_ex = 0;
    // The record has no code for the raw offsets; it is derived from the validated status. Both
    // sets of offsets must therefore share one resolution to survive a save and load.
    raw.resolution = ResolutionCodeFromBits(validated.status & kPackingMask);
    // Fields a version lacks keep whatever the caller's objects held: quality for version 1,
    // angles and travel time for versions 1 to 3.
    if (version >= 2)
        archive.read_uint8(validated.quality);
    if (version == 4)
    {
        archive.read_int16(raw.beam_angle);
        archive.read_int16(raw.tilt_angle);
        archive.read_int16(raw.roll);
        archive.read_uint32(raw.travel_time);
    }
}

namespace
{
// One stored raw footprint: code, three offsets, three angle words, travel time.
void PutFootprint(const sRawFootPrint& f, char* e)
{
    // The fields are packed without padding into 17 bytes, so most sit at unaligned addresses and
    // need memcpy. Numbers keep the machine's byte order. GetFootprint must use the same offsets.
    std::memcpy(e, &f.resolution, 1);
    std::memcpy(e + 1, f.offset, 6);
    std::memcpy(e + 7, &f.beam_angle, 2);
    std::memcpy(e + 9, &f.tilt_angle, 2);
    std::memcpy(e + 11, &f.roll, 2);
    std::memcpy(e + 13, &f.travel_time, 4);
}

void GetFootprint(const char* e, sRawFootPrint& f)
{
    std::memcpy(&f.resolution, e, 1);
    std::memcpy(f.offset, e + 1, 6);
    std::memcpy(&f.beam_angle, e + 7, 2);
    std::memcpy(&f.tilt_angle, e + 9, 2);
    std::memcpy(&f.roll, e + 11, 2);
    std::memcpy(&f.travel_time, e + 13, 4);
}
} // namespace

void CRawFootPrintCollection::serialize_to(IArchive& archive, int32_t) const
{
    archive.write_uint8(1);
    archive.write_double(time);
    archive.write_uint32(ping_id);
    archive.write_int32(int32_t(footprints.size()));
    std::vector<char> block(footprints.size() * kStoredFootprintSize);
    for (size_t i = 0; i < footprints.size(); ++i)
        PutFootprint(footprints[i], block.data() + i * kStoredFootprintSize);
    archive.write_bytes(block.data(), block.size());
}

void CRawFootPrintCollection::serialize_from(IArchive& archive)
{
    uint8_t version = 0;
    archive.read_uint8(version);
    // Error 7 like every other record of a ping, so readers that skip unknown
    // records by that code skip this one too.
    if (version != 1)
        archive.raise_error(kArchiveErrorCode, kTag);
    // Everything is read into locals and moved into the members at the end, so an error on the way
    // leaves the collection unchanged.
    double readTime = 0.0;
    uint32_t readId = 0;
    archive.read_double(readTime);
    archive.read_uint32(readId);
    int32_t n = 0;
    archive.read_int32(n);
    // Must come before the block is sized, because n is straight from the file and a negative one
    // would turn into a huge size_t.
    CheckRecordCount(archive, n, kStoredFootprintSize, kTag);
    std::vector<char> block(size_t(n) * kStoredFootprintSize);
    archive.read_bytes(block.data(), block.size());
    std::vector<sRawFootPrint> read(static_cast<size_t>(n));
    for (size_t i = 0; i < read.size(); ++i)
        GetFootprint(block.data() + i * kStoredFootprintSize, read[i]);
    time = readTime;
    ping_id = readId;
    footprints = std::move(read);
}

void CRawFootPrintCollection::Clear()
{
    time = 0.0;
    ping_id = 0;
    footprints.clear();
}

void CRawFootPrintCollection::Remove(size_t i)
{
    // An index past the end is ignored. Later footprints move down by one, so indexes held by a
    // caller shift too.
    if (i < footprints.size())
        footprints.erase(footprints.begin() + std::ptrdiff_t(i));
}

bool CRawFootPrintCollection::operator==(const CRawFootPrintCollection& o) const
{
    return time == o.time && ping_id == o.ping_id && footprints == o.footprints;
}

} // namespace Rux::KVT2
