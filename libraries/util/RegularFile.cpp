// Whether a path is a regular file to read: see RegularFile.h.
#include "libraries/util/RegularFile.h"

#include "platform/win32/FileOpen.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace Rux
{
std::string RegularFileProblem(const std::string& path, bool* absent)
{
    if (absent)
        *absent = false;
    struct stat st
    {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
    {
        const int error = path.empty() ? ENOENT : errno;
        // A file standing where a folder of the path should be leaves
        // nothing at the path either.
        if (error == ENOENT || error == ENOTDIR)
        {
            if (absent)
                *absent = true;
            return "it is not there";
        }
        return std::strerror(error);
    }
    if (S_ISDIR(st.st_mode))
        return "it is a folder";
    if (!S_ISREG(st.st_mode))
        return std::string("it is not a regular file (") + FileKindName(KindOfFile(path)) + ")";
    return {};
}
} // namespace Rux
