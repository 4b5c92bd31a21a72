// Takes arbitrary bytes as one call of the full error model: the device type,
// the 36 parameters, the 13 state values and the soundings of a ping with
// their beam numbers. A workspace is created, used for the ping twice (the
// second call reuses its beam-angle table) and freed. No beam number, device
// type or count may index past a table. Layout, little-endian:
//   int32 type, 36 doubles, 13 floats, then soundings of 48 bytes each.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "libraries/drivers/errmod/ErrorModel.h"

using namespace Rux::ErrMod;

namespace
{
constexpr size_t kParameters = 36;
constexpr size_t kState = 13;
constexpr size_t kHeaderSize = 4 + kParameters * sizeof(double) + kState * sizeof(float);
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeaderSize)
        return 0;
    int32_t type = 0;
    double parameters[kParameters];
    float state[kState];
    std::memcpy(&type, data, sizeof type);
    std::memcpy(parameters, data + 4, sizeof parameters);
    std::memcpy(state, data + 4 + sizeof parameters, sizeof state);
    const size_t count = (size - kHeaderSize) / sizeof(sSounding);
    std::vector<sSounding> soundings(count);
    if (count)
        std::memcpy(soundings.data(), data + kHeaderSize, count * sizeof(sSounding));

    sFullWorkspace* workspace = ErrModCreateFull(type, parameters);
    if (!workspace)
        return 0;
    for (int pass = 0; pass < 2; ++pass)
        ErrModComputeFull(type, parameters, state, soundings.data(), static_cast<int>(count), workspace);
    ErrModFreeFull(workspace);

    double a = 0.0, b = 0.0, f1 = 0.0, f2 = 0.0, h = 0.0;
    GetIhoOrderParameters(type, a, b, f1, f2, h);
    return 0;
}
