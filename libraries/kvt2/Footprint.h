#pragma once
// Footprints: one sounding per beam, kept twice in a ping: validated (the
// position after processing, with its status words) and raw (as first
// computed, with the beam geometry and travel time). Both store a position as
// three 16-bit offsets from a reference at a resolution chosen per footprint,
// so that large swaths stay small; positions of pings and node data use the
// same resolutions with 32-bit integers. This file holds the resolutions, the
// offset encoding, the two footprint types, the per-beam sub-record of the
// older ping bodies and the raw footprint collection record.
#include <cstdint>
#include <vector>

#include "libraries/core/Archive.h"
#include "libraries/kvt2/FootprintStatus.h"
#include "libraries/util/vertex.h"

namespace Rux::KVT2
{

using Position = Rux::vertex3d<double, double>;

// Resolution of packed positions, held in the bits 0x11800000 of a status or
// flags word (the packing mode).
enum PackingMode : uint32_t
{
    kCentimetres = 0x00000000,
    kDecimetres = 0x00800000,
    kMetres = 0x01000000,
    kMillimetres = 0x10000000,
    kVerticalOnly = 0x01800000,
};
inline constexpr uint32_t kPackingMask = 0x11800000;

// Raw footprints name the resolution by a code: 1 mm, 2 cm, 3 dm, 4 m, 5 vertical only.
uint32_t ResolutionBitsFromCode(uint8_t code);
uint8_t ResolutionCodeFromBits(uint32_t bits);

// Packs metres into three 16-bit offsets starting from the given resolution,
// coarsening while a value does not fit; returns the resolution used. At metres
// the values are rounded and clamped to -32767..32767.
uint32_t EncodeFootPrintOffsets(double x, double y, double z, uint32_t bits, int16_t out[3]);
// The metres of three packed integers; an unknown resolution gives (0, 0, 0).
// Always inlined: readers decode one per footprint, and the compiler's own
// choice left a call in the loop.
template <class T> [[gnu::always_inline]] inline Position DecodePacked(const T packed[3], uint32_t bits)
{
    const double a = packed[0], b = packed[1], c = packed[2];
    switch (bits)
    {
    case kCentimetres: return {a * 0.01, b * 0.01, c * 0.01};
    case kDecimetres: return {a * 0.1, b * 0.1, c * 0.1};
    case kMetres: return {a, b, c};
    case kMillimetres: return {a * 0.001, b * 0.001, c * 0.001};
    case kVerticalOnly: return {a * 0.01, 0.0, (c + b * 32767.0) * 0.01};
    default: return {};
    }
}
// The metres of three 16-bit offsets.
inline Position DecodeFootPrintOffsets(const int16_t offset[3], uint32_t bits)
{
    return DecodePacked(offset, bits);
}

// The same with three 32-bit integers (ping references, reference shifts, node
// positions). At metres a value still out of range becomes -2147483647.
uint32_t pack_position(double x, double y, double z, uint32_t mode, int32_t out[3]);
Position unpack_position(const int32_t packed[3], uint32_t mode);
// Rounds half away from zero (NaN stays NaN).
double RoundHalfAway(double v);
// Rounded half away from zero and held inside the stored range: values from
// outside or from extrapolation may not fit, and must never wrap.
int32_t RoundToInt32(double v);
int16_t RoundToInt16(double v);
// Integers per metre of a resolution (1 for metres and the other forms).
double PackingScale(uint32_t bits);

struct sRawFootPrint
{
    uint8_t resolution = 2;
    int16_t offset[3] = {0, 0, 0};
    int16_t beam_angle = 0;
    int16_t tilt_angle = 0;
    int16_t roll = 0;
    // One-way travel time in units of 100 ns.
    uint32_t travel_time = 0;

    // Vertical-only form of v centimetres (code 5).
    void SetVerticalOffset(int32_t v);
    // The offsets of a validated footprint with its resolution bits.
    void SetOffsets(const int16_t offsets[3], uint32_t bits);
    void SetOffsetsFromMetres(double dx, double dy, double dz, uint32_t bits);
    Position Offsets() const { return DecodeFootPrintOffsets(offset, ResolutionBitsFromCode(resolution)); }
    bool operator==(const sRawFootPrint& o) const;
};

struct sValidatedFootPrint
{
    uint16_t beam_id = 0;
    int16_t offset[3] = {0, 0, 0};
    uint32_t status = 0;
    uint32_t status_ex = 0;
    uint8_t quality = 0;
    float intensity = 0.0f;

    void Clear() { *this = sValidatedFootPrint(); }
    uint32_t Resolution() const { return status & kPackingMask; }
    Position Offsets() const { return DecodeFootPrintOffsets(offset, Resolution()); }
    // Metres relative to the reference, packed from the current resolution.
    void SetOffsets(double dx, double dy, double dz);
    void SetVerticalOffset(int32_t v);
    // Through the status update rule; true when a word changed.
    bool SetStatus(uint32_t s) { return FootprintStatusUpdate(status, status_ex, s, status_ex); }
    bool SetStatusEx(uint32_t e) { return FootprintStatusUpdate(status, status_ex, status, e); }
    bool SetStatusPair(uint32_t s, uint32_t e) { return FootprintStatusUpdate(status, status_ex, s, e); }
    bool SetStatusPair(const StatusPair& p) { return SetStatusPair(p.status, p.extended); }
    bool ApplyStatusMask(const StatusMask& mask) { return mask.Apply(status, status_ex); }
    // A NaN intensity is never equal.
    bool operator==(const sValidatedFootPrint& o) const;
};

// The footprint between a and b at t (a at t_a, b at t_b), extrapolating;
// false when their status words or beam ids differ.
bool InterpolateFootPrint(sValidatedFootPrint& target, const sValidatedFootPrint& a, const sValidatedFootPrint& b,
                          double t_a, double t_b, double t);

// The per-beam sub-record of ping bodies up to version 5 ("KVT FOOTPRINT RAW"),
// written as version 4 (30 bytes).
void WriteFootPrintRecord(IArchive& archive, const sValidatedFootPrint& validated, const sRawFootPrint& raw);
void ReadFootPrintRecord(IArchive& archive, sValidatedFootPrint& validated, sRawFootPrint& raw);
inline constexpr const char* kFootPrintRecordTag = "KVT FOOTPRINT RAW";
inline constexpr size_t kFootPrintRecordSize = 30;

// The raw footprints of one ping (record type 20, "KVT PING RAW FOOTPRINT").
class CRawFootPrintCollection : public ISerializable
{
public:
    static constexpr const char* kTag = "KVT PING RAW FOOTPRINT";
    static constexpr size_t kStoredFootprintSize = 17;

    // Stands in for a validated footprint without a raw counterpart.
    sRawFootPrint default_footprint;
    double time = 0.0;
    uint32_t ping_id = 0;
    std::vector<sRawFootPrint> footprints;

    void serialize_to(IArchive& archive, int32_t version) const override;
    void serialize_from(IArchive& archive) override;

    void Clear();
    void Remove(size_t i);
    // New entries are default footprints.
    void Resize(size_t n) { footprints.resize(n); }
    // Footprint i, or the default one past the end.
    const sRawFootPrint& At(size_t i) const { return i < footprints.size() ? footprints[i] : default_footprint; }
    sRawFootPrint& At(size_t i) { return i < footprints.size() ? footprints[i] : default_footprint; }
    bool operator==(const CRawFootPrintCollection& o) const;
};

// Counts read from a record are checked against the bytes left before anything
// is sized by them: a negative count, or one that needs more bytes than a byte
// block still holds, raises archive error 7 with the record's tag.
void CheckRecordCount(IArchive& archive, int64_t count, uint64_t bytesEach, const char* tag);

} // namespace Rux::KVT2
