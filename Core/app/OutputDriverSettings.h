#pragma once
// The output settings of the systems whose drivers can output data, as the
// driver settings dialog edits them row by row, and the interface through
// which the document takes them over.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Rux::App
{
// Output setting values of a system (byte 692 of its system record).
inline constexpr int32_t kOutputRedundancyBased = 0;
inline constexpr int32_t kOutputEnabled = 1;
inline constexpr int32_t kOutputDisabled = 2;

#pragma pack(push, 4)
struct sOutputSetting
{
    int32_t systemId;
    int32_t outputSetting; // kOutput...
    int32_t outputNode;    // node of the system's output definition, 0 none
    bool operator==(const sOutputSetting&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(sOutputSetting) == 12);
static_assert(offsetof(sOutputSetting, outputSetting) == 4);
static_assert(offsetof(sOutputSetting, outputNode) == 8);

class OutputDriverSettingsApplier
{
public:
    virtual ~OutputDriverSettingsApplier() = default;
    virtual void Apply(const std::vector<sOutputSetting>& settings) = 0;
};
} // namespace Rux::App
