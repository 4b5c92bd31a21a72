#pragma once
// The flat lists older processed-data files kept per system instead of pings:
// one timed transducer position per measurement and one timed sounding point
// with its raw and validated position. Positions are whole centimetres, times
// seconds since Modified Julian Day 0. A system turns them into a transducer
// with pings when asked.
#include <cstdint>

#include "libraries/core/Archive.h"

namespace Rux::KVT2
{

// Metres to whole centimetres, truncated toward zero; values beyond the int32
// range saturate and NaN becomes 0 (a corrupt double never overflows).
int32_t ToCentimetres(double metres);

class CTransducerData : public ISerializable
{
public:
    static constexpr const char* kTag = "KVT Transducer Data";

    double time = 0.0;
    uint8_t code_1 = 0; // system id
    uint8_t code_2 = 0; // transducer id
    int32_t scaled_values[3] = {0, 0, 0};

    // Always version 2.
    void serialize_to(IArchive& archive, int32_t version) const override;
    // Versions 1 and 2.
    void serialize_from(IArchive& archive) override;

    void SetPosition(double x, double y, double z);
    void Clear() { *this = CTransducerData(); }
    bool operator==(const CTransducerData& o) const;
    bool operator!=(const CTransducerData& o) const { return !(*this == o); }
};

class CPointData : public ISerializable
{
public:
    static constexpr const char* kTag = "KVT Point data";
    static constexpr uint32_t kValid = 0x40000;
    static constexpr uint32_t kRejected = 0x30000;
    static constexpr uint32_t kTideApplied = 0x80000;

    double time = 0.0;
    uint8_t code_1 = 0; // system id
    uint8_t code_2 = 0; // transducer id
    int16_t short_value = 0;
    int32_t first_scaled[3] = {0, 0, 0};  // raw position
    int32_t second_scaled[3] = {0, 0, 0}; // validated position
    int16_t short_value_2 = 0;            // tide, centimetres
    uint32_t flags = 0;                   // status

    void serialize_to(IArchive& archive, int32_t version) const override;
    void serialize_from(IArchive& archive) override;

    // which: bit 1 the raw position, bit 2 the validated one; metres.
    void SetPosition(int32_t which, double x, double y, double z);
    void UpdateValidity();
    void Clear() { *this = CPointData(); }
    bool operator==(const CPointData& o) const;
    bool operator!=(const CPointData& o) const { return !(*this == o); }
};

} // namespace Rux::KVT2
