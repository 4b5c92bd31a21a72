#include "libraries/util/SoundVelocityFileName.h"

#include <array>

bool IsSoundVelocityProfileFile(const std::string& fileName)
{
    static const std::array<const char*, 12> extensions = {".asvp", ".bin", ".bsvp", ".csv", ".log", ".svp",
                                                          ".txt",  ".vel", ".vp2",  ".vpd", ".xbt", ".000"};
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string ext = fileName.substr(dot);
    for (const char* e : extensions)
        if (ext == e)
            return true;
    return false;
}
