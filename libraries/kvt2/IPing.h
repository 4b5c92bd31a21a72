#pragma once
// The read interface of a ping that every consumer uses (iterators, spatial
// index, exporters, surfaces). Two implementations answer it alike: the
// decoded ping and the view over a ping's stored bytes. Index means the
// footprint's position in the ping; positions are metres.
#include <array>
#include <cstdint>

#include "libraries/core/RUXTime.h"
#include "libraries/kvt2/Footprint.h"

namespace Rux::KVT2
{

class CKVTNodeData;

class IPing
{
public:
    virtual ~IPing() = default;
    virtual int32_t GetFileIndex() const = 0;
    // Where the ping's first record lies in its file.
    virtual uint32_t GetRecordIndex() const = 0;
    virtual int32_t GetSystemId() const = 0;
    virtual int32_t GetTransducerId() const = 0;
    virtual uint32_t GetPingId() const = 0;
    virtual uint32_t GetPingNumber() const = 0;
    virtual CRUXTime GetTime() const = 0;
    // Seconds since Modified Julian Day 0.
    virtual double GetTimeSeconds() const = 0;
    // Seconds since 1970-01-01.
    virtual double GetUnixTime() const = 0;
    // Sound velocity used by the echo sounder, m/s.
    virtual float GetAuxTenths1() const = 0;
    virtual float GetAuxTenths2() const = 0;
    virtual Position GetRawReferencePosition(int32_t index) const = 0;
    virtual Position GetRawPosition() const = 0;
    virtual Position GetValidatedReferencePosition(int32_t index) const = 0;
    virtual Position GetValidatedPosition() const = 0;
    // Sound velocity, horizontal and vertical uncertainty, roll, pitch, heading.
    virtual std::array<double, 6> GetTpuInput() const = 0;
    // Transducer depth, metres.
    virtual float GetAuxFloat() const = 0;
    virtual uint32_t GetStatus() const = 0;
    virtual float GetTide() const = 0;
    virtual const CKVTNodeData* GetNodeData() const = 0;
    virtual int32_t GetFootprintCount() const = 0;
    virtual Position GetRawFootprintOffset(int32_t index) const = 0;
    virtual Position GetFootprintOffset(int32_t index) const = 0;
    // The transducer's position: the validated reference less the vertical offset.
    virtual Position GetCorrectedReferencePosition(int32_t index) const = 0;
    virtual Position GetRawFootprintPosition(int32_t index) const = 0;
    virtual Position GetFootprintPosition(int32_t index) const = 0;
    virtual uint16_t GetBeamId(int32_t index) const = 0;
    // The status word, followed in memory by the extended status.
    virtual uint32_t* GetFootprintStatus(int32_t index) = 0;
    virtual uint8_t GetQuality(int32_t index) const = 0;
    virtual float GetIntensity(int32_t index) const = 0;
    // One-way travel time, seconds.
    virtual double GetTravelTime(int32_t index) const = 0;
    virtual bool HasTpu() const = 0;
    virtual float GetHorizontalTpu(int32_t index) const = 0;
    virtual float GetVerticalTpu(int32_t index) const = 0;
    virtual bool HasLaunchAngles() const = 0;
    // Degrees.
    virtual float GetLaunchAzimuth(int32_t index) const = 0;
    virtual float GetLaunchDepression(int32_t index) const = 0;
    virtual double GetMeanDepth(int32_t step) const = 0;
    virtual bool SetFootprintStatus(int32_t index, uint32_t status, uint32_t extended) = 0;
    virtual void ApplyStatusMask(const StatusMask& mask) = 0;
    virtual void SetFootprintPosition(int32_t index, double x, double y, double z, bool verticalOnly) = 0;
    virtual void SetFootprintOffset(int32_t index, double dx, double dy, double dz, bool verticalOnly) = 0;
};

} // namespace Rux::KVT2
