#pragma once
// The archive bytes of the document's anchor-handling setup and barge track,
// as the worker hands them to the pre-processor module.
#include <cstdint>
#include <vector>

class CAnchors;
class CBargetrack;

namespace Rux::App
{
std::vector<uint8_t> AnchorSettingsBytes(const CAnchors& anchors);
std::vector<uint8_t> BargeTrackBytes(const CBargetrack& bargetrack);
} // namespace Rux::App
