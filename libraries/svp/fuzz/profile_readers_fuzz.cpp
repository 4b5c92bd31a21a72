// Reads any bytes as a profile file of every built-in format and as single
// lines of the line formats. Readers may refuse the file but must neither crash
// nor keep a sample without a velocity; the quick line scan must answer as the
// formats' scanf patterns do, and the leading number of a field as strtod.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/svp/ProfileReaders.h"

using namespace Rux::Svp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const RuxFuzzTempFolder folder("profile_reader");
    const std::string path = folder.Path() + "/profile";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);

    for (int id = 1; id <= 20; ++id)
    {
        CVelocityProfile profile;
        (void)ReadProfileFile(profile, path, id);
        for (const CVelocityProfileItem& sample : profile.samples)
            if (sample.velocity == 0)
                std::abort();
    }
    const std::string text = size > 0 ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
    for (int id = 1; id <= 20; ++id)
    {
        CVelocityProfileItem sample, byPattern;
        int unit = 0, unitByPattern = 0;
        const bool accepted = ParseProfileLine(id, text, sample, unit);
        if (accepted && sample.velocity == 0)
            std::abort();
        if (accepted != ParseProfileLineByPattern(id, text, byPattern, unitByPattern) || unit != unitByPattern ||
            sample.flags != byPattern.flags)
            std::abort();
        for (int column = kColumnDepth; column <= kColumnPressure; column <<= 1)
        {
            const double a = sample.Column(column), b = byPattern.Column(column);
            if (std::memcmp(&a, &b, sizeof a) != 0)
                std::abort();
        }
    }
    const double leading = LeadingNumberOf(text), byStrtod = std::strtod(text.c_str(), nullptr);
    if (std::memcmp(&leading, &byStrtod, sizeof leading) != 0)
        std::abort();
    folder.Clear();
    return 0;
}
