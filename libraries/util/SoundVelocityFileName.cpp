#include "libraries/util/SoundVelocityFileName.h"

#include <array>

namespace Rux::Svp
{
bool IsProfileFileName(const std::string& path)
{
    static const std::array<const char*, 12> extensions = {".asvp", ".bin", ".bsvp", ".csv", ".log", ".svp",
                                                           ".txt",  ".vel", ".vp2",  ".vpd", ".xbt", ".000"};
    // A dot in a folder name is no extension.
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    const std::string ext = path.substr(dot);
    for (const char* e : extensions)
        if (ext == e)
            return true;
    return false;
}
} // namespace Rux::Svp
