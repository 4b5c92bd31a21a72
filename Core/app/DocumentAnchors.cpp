// The archive bytes of the anchor-handling setup and the barge track.
#include "Core/app/DocumentAnchors.h"

#include "libraries/marine/Anchors.h"
#include "libraries/marine/Bargetrack.h"
#include "platform/mfc/ByteArray.h"

namespace Rux::App
{
namespace
{
std::vector<uint8_t> Bytes(const CByteArray& a)
{
    return std::vector<uint8_t>(a.GetData(), a.GetData() + a.GetSize());
}
} // namespace

// Storing stamps the schema, so a copy is stored; the copy is small.
std::vector<uint8_t> AnchorSettingsBytes(const CAnchors& anchors)
{
    CAnchors copy;
    copy.Copy(anchors);
    CByteArray bytes;
    copy.SerializeToBytes(bytes);
    return Bytes(bytes);
}

std::vector<uint8_t> BargeTrackBytes(const CBargetrack& bargetrack)
{
    CBargetrack copy;
    copy.Copy(bargetrack);
    CByteArray bytes;
    copy.SerializeToBytes(bytes);
    return Bytes(bytes);
}
} // namespace Rux::App
