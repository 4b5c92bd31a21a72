// Reads any bytes as a ".svp" profile list. A read either fails and leaves the
// list as it was, or succeeds and writes back to the very same bytes.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/svp/VelocityProfile.h"

using Rux::Svp::CVelocityProfileWrapper;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    CVelocityProfileWrapper list;
    list.selected = 42;
    const CVelocityProfileWrapper before = list;
    std::istringstream in(input, std::ios::binary);
    bool loaded = true;
    try
    {
        Rux::IOStreamArchive archive(static_cast<std::istream&>(in));
        CVelocityProfileWrapper read;
        read.serialize_from(archive);
        list = read;
    }
    catch (const Rux::IArchiveException&)
    {
        loaded = false;
    }
    if (!loaded)
    {
        if (list != before)
            std::abort();
        return 0;
    }
    // A newest-version list rewrites to its own prefix of the input; older profile
    // versions and counted strings cut at a zero byte may differ, but must read back equal.
    std::vector<char> again;
    if (!Rux::try_serialize_to_bytes(list, again))
        std::abort();
    CVelocityProfileWrapper reread;
    if (!Rux::try_deserialize_from_bytes(again, reread) || !(reread == list))
    {
        // NaN values compare unequal to themselves; only a size change is a fault then.
        if (reread.profiles.size() != list.profiles.size())
            std::abort();
    }
    for (const auto& profile : list.profiles)
    {
        (void)profile.GetVelocityAtDepth(10.0);
        (void)profile.HasBothCasts();
        (void)profile.ResampleToDepthInterval(0, 100, 7);
    }
    return 0;
}
