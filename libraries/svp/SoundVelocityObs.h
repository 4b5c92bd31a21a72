#pragma once
// The sound velocity of a sound-velocity sensor that the survey defines as an
// observation: its records are read from the observation's shared buffer into
// a navigation ring buffer and interpolated to any requested time. The bracket
// of the last interpolation is kept, so requests inside it need no search.
#include "libraries/core/RUXTime.h"
#include "libraries/database/DefRecords.h"

#include <memory>

class CIpcBuffer;
class CNavRingBuffer;

namespace Rux::Es
{
class ISoundVelocityObs
{
public:
    virtual ~ISoundVelocityObs() = default;
    virtual bool IsValid() const = 0;
    virtual double GetLastVelocity() const = 0;
    virtual double GetVelocityAt(const CRUXTime& time) = 0;
    virtual double GetScaledStdDev() const = 0;
};
} // namespace Rux::Es

class CSoundVelocityObs : public Rux::Es::ISoundVelocityObs
{
public:
    static constexpr int kRingCapacity = 500;

    CSoundVelocityObs();
    ~CSoundVelocityObs() override;
    CSoundVelocityObs(const CSoundVelocityObs&) = delete;
    CSoundVelocityObs& operator=(const CSoundVelocityObs&) = delete;

    void Reset();
    // Follows the observation of def (none detaches); unitFactor is the survey's linear unit in metres.
    void Attach(const sObsDef* def, double unitFactor);
    // Fills the ring buffer from the shared buffer, invalid records included.
    bool Refresh();
    void UpdateRingBuffer();

    bool IsValid() const override;
    double GetLastVelocity() const override;
    double GetVelocityAt(const CRUXTime& time) override;
    double GetScaledStdDev() const override;

    const sObsDef& GetDefinition() const { return m_def; }
    double GetUnitFactor() const { return m_unitFactor; }
    CNavRingBuffer* GetRingBuffer() { return m_ring.get(); }

private:
    std::unique_ptr<CIpcBuffer> m_client;
    sObsDef m_def{};
    double m_startTime = 0.0; // seconds since 1970
    double m_endTime = 0.0;
    double m_startVelocity = 0.0;
    double m_endVelocity = 0.0;
    std::unique_ptr<CNavRingBuffer> m_ring;
    double m_unitFactor = 1.0;
    double m_lastVelocity = 0.0;
};
