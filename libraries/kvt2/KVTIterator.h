#pragma once
// What every walk over the pings of a collection shares: which optional parts
// of a ping are read, the attributes asked for and the ones a point then
// carries, a filter on systems and progress reporting; and the two forms one
// footprint is handed out in, a fixed point record or a record of the
// effective attributes.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "libraries/core/Progress.h"
#include "libraries/kvt2/Attribute.h"
#include "libraries/kvt2/Footprint.h"

namespace Rux::GenBin2
{
class CFileIterator;
}

namespace Rux::KVT2
{

class IPing;
class KVTFileCollection;

struct PointRecord
{
    double PositionValidated[3] = {0, 0, 0};
    double PositionRaw[3] = {0, 0, 0};
    double TransducerPosition[3] = {0, 0, 0};
    double Time = 0.0;
    double TravelTime = 0.0;
    int32_t FileIndex = 0;
    int32_t FileOffset = 0;
    int32_t SystemId = 0;
    int32_t TransducerId = 0;
    int32_t PingId = 0;
    int32_t PingNumber = 0;
    int32_t BeamIndex = 0;
    uint16_t BeamId = 0;
    uint32_t FootprintStatus[2] = {0, 0};
    float Intensity = 0.0f;
    float HorizontalTpu = 0.0f;
    float VerticalTpu = 0.0f;
    int32_t PositionMode = 0;
    float Tide = 0.0f;
    float LaunchAzimuth = 0.0f;
    float LaunchDepression = 0.0f;
    float TransducerDepth = 0.0f;
    float SoundVelocity = 0.0f;
    float Heading = 0.0f;
    float Pitch = 0.0f;
    float Roll = 0.0f;
    uint8_t Quality = 0;
    uint8_t Classification = 0;
};

// One point as a record of attributes: the tables hold an entry per built-in
// attribute, -1 where the record has none.
struct AttributeBuffer
{
    std::vector<int32_t> Index;
    std::vector<int32_t> Offset;
    std::vector<const Attribute*> Attributes;
    int32_t Size = 0;
    // Twice Size; the record is the first Size bytes.
    std::vector<uint8_t> Values;
    std::vector<uint8_t> Defaults;

    void Recompute();
    // The value of an attribute in the record; null when it has none.
    const uint8_t* Find(const Attribute* attribute) const;
};

class KVTIterator
{
public:
    KVTIterator(KVTFileCollection& collection, Rux::IProgress& progress);
    virtual ~KVTIterator() = default;
    KVTIterator(const KVTIterator&) = delete;
    KVTIterator& operator=(const KVTIterator&) = delete;

    // Back to the first ping.
    virtual void Restart() = 0;

    void Configure(bool readRaw, bool readTpu, bool buildBeamIndex, bool readLaunchAngles,
                   const std::vector<const Attribute*>& attributes);
    void SetAttributes(const std::vector<const Attribute*>& attributes);
    void SetReadMotion(bool on);
    void SetReadTransducerPosition(bool on);
    void SetBuildBeamIndex(bool on) { m_buildBeamIndex = on; }
    void SetSystem(int32_t id) { m_systemFilter = {id}; }
    void SetSystems(const std::vector<int32_t>& ids) { m_systemFilter = std::set<int32_t>(ids.begin(), ids.end()); }
    const std::vector<const Attribute*>& GetRequestedAttributes() const { return m_requested; }
    const std::vector<const Attribute*>& GetEffectiveAttributes() const { return m_effective; }
    void RebuildEffectiveAttributes();

    void FillPointRecord(IPing& ping, int32_t beam, PointRecord& record) const;
    void FillAttributeBuffer(IPing& ping, int32_t beam, AttributeBuffer& buffer) const;

    void ResetProgress();
    void UpdateProgress(const GenBin2::CFileIterator& fileIterator);

    bool ReadsRaw() const { return m_readRaw; }
    bool ReadsTpu() const { return m_readTpu; }
    bool ReadsLaunchAngles() const { return m_readLaunchAngles; }
    bool ReadsMotion() const { return m_readMotion; }
    bool ReadsTransducerPosition() const { return m_readTransducerPosition; }
    bool BuildsBeamIndex() const { return m_buildBeamIndex; }
    const std::set<int32_t>& GetSystemFilter() const { return m_systemFilter; }
    bool SystemWanted(int32_t id) const { return m_systemFilter.empty() || m_systemFilter.count(id) != 0; }
    double GetProgressFraction() const { return m_progressFraction; }
    KVTFileCollection& GetCollection() const { return m_collection; }

    // The sixteen attributes every point carries, in their order.
    static const std::vector<const Attribute*>& DefaultAttributes();

protected:
    void Report();

    bool m_readRaw = false;
    bool m_readTpu = false;
    bool m_readLaunchAngles = false;
    bool m_buildBeamIndex = false;
    bool m_readMotion = false;
    bool m_readTransducerPosition = false;
    std::vector<const Attribute*> m_requested;
    std::vector<const Attribute*> m_effective;
    std::set<int32_t> m_systemFilter;
    KVTFileCollection& m_collection;
    Rux::IProgress& m_progress;
    double m_progressFraction = 0.0;
    uint32_t m_progressPercent = 0;
    // The visited count at which the share next changes, for the total it
    // was worked out for.
    uint32_t m_progressTotal = 0;
    uint32_t m_progressNext = 0;
    std::string m_progressText;
    std::string m_progressDetail;
};

} // namespace Rux::KVT2
