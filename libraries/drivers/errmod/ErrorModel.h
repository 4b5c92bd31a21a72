#pragma once
// The multibeam error model: for every sounding of a ping, the variance of its
// depth and of its position. The simple form applies the fixed limits of an IHO
// survey order; the full form propagates the sonar's beam-angle and range
// uncertainties (per device type), sound speed, attitude, heading and lever-arm
// uncertainties through the beam geometry. A workspace is created once, used for
// any number of pings and freed. Messages go to the diagnostic stream with the
// tags "errmod", "errmod_iho", "errmod_full" and "device".
#include "libraries/core/Progress.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Rux::ErrMod
{
// One sounding as the ping hands it over; the model fills the two variances only.
struct sSounding
{
    uint8_t reserved0[2];
    uint8_t beam; // index into the beam-angle table
    uint8_t reserved3[21];
    float depth;
    float range;
    float verticalVariance;
    float horizontalVariance;
    uint32_t detection; // bit 0 phase detection; bits 1 to 8 the number of phase samples
    uint8_t reserved44[4];
};
static_assert(sizeof(sSounding) == 48);
static_assert(offsetof(sSounding, beam) == 2);
static_assert(offsetof(sSounding, depth) == 24);
static_assert(offsetof(sSounding, range) == 28);
static_assert(offsetof(sSounding, verticalVariance) == 32);
static_assert(offsetof(sSounding, horizontalVariance) == 36);
static_assert(offsetof(sSounding, detection) == 40);

struct sIhoWorkspace
{
    int32_t order;
    float a2;
    float b2;
    float h2; // (h / 1.96)^2
};
static_assert(sizeof(sIhoWorkspace) == 16);

struct sFullWorkspace
{
    double W[18] = {}; // W0 to W12 fixed at creation, W14 to W17 of the last call
    double cosA = 1.0, sinA = 0.0, cosB = 1.0, sinB = 0.0;
    int32_t beamCount = 0;
    std::vector<double> beamAngles; // radians, one per beam
};

struct sDevice
{
    const char* name;
    const char* shortName;
    uint32_t flags;
    int32_t beams;
    double frequency; // kHz
    double secondFrequency;
    double maxAngle;    // degrees
    double acrossWidth; // degrees
    double alongWidth;  // degrees
    double phaseAngle;  // degrees
};
constexpr int kDeviceCount = 27;
constexpr uint32_t kDeviceFlagPhaseModel = 0x200;
// (pi / 180)^2: variances of angles in degrees into radians.
constexpr double kDegVarToRad = 0.00030461741978670857;

const sDevice* GetDevice(int type);
int GetDeviceBeamCount(int type);
uint32_t GetDeviceFlags(int type);
double GetDevicePhaseAngle(int type);
int GetDeviceBeamWidths(int type, double& across, double& along);
double GetBeamAngle(int type, double soundSpeed, int beam);
int BuildBeamAngleLut(int type, double soundSpeed, double offset, sFullWorkspace& workspace);
double GetBeamAngleVariance(int type, const float* state, const sSounding& sounding, double angle);
double GetRangeVariance(int type, const float* state, const sSounding& sounding);

int GetIhoOrderParameters(int order, double& a, double& b, double& further1, double& further2, double& h);

sIhoWorkspace* ErrModCreateIho();
int ErrModComputeIho(const void* unused1, const void* unused2, const void* unused3, sSounding* soundings, int count,
                     const sIhoWorkspace* workspace);
void ErrModFreeIho(sIhoWorkspace* workspace);

// parameters: 36 values P0 to P35; state: at least 13 values S0 to S12.
sFullWorkspace* ErrModCreateFull(int type, const double* parameters);
int ErrModComputeFull(int type, const double* parameters, const float* state, sSounding* soundings, int count,
                      sFullWorkspace* workspace);
void ErrModFreeFull(sFullWorkspace* workspace);

// The module's table of entry points.
struct sModule
{
    int32_t version;
    Rux::IProgress* progress;
    const char* tag;
    sIhoWorkspace* (*createIho)();
    sFullWorkspace* (*createFull)(int, const double*);
    void (*freeIho)(sIhoWorkspace*);
    void (*freeFull)(sFullWorkspace*);
    int (*computeIho)(const void*, const void*, const void*, sSounding*, int, const sIhoWorkspace*);
    int (*computeFull)(int, const double*, const float*, sSounding*, int, sFullWorkspace*);
};
const sModule& GetModule();
} // namespace Rux::ErrMod
