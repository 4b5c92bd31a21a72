// Arbitrary bytes as a line-database project file: the bytes are written to
// a private file and read by the session's line-database reader; every line
// it gives back is walked, so that what it made from the bytes is used.
// Seeds: the demonstration project's Demo.pro (rux-demo-project) and its first
// 512 bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "Core/shell/LineProjectFile.h"
#include "libraries/geometry/SurveyLine.h"

namespace
{
// A private install folder holding the attribute definitions, made once.
void PrepareInstallFolder()
{
    static const bool ready = [] {
        char folder[] = "/tmp/rux-fuzz-line-project-install-XXXXXX";
        if (!::mkdtemp(folder))
            return false;
        std::error_code ec;
        std::filesystem::copy_file(RUX_LINE_PROJECT_ADF, std::filesystem::path(folder) / "Varnoskel.adf", ec);
        ::setenv("RUX_INSTALL_DIR", folder, 1);
        return !ec;
    }();
    (void)ready;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PrepareInstallFolder();
    char path[] = "/tmp/rux-fuzz-line-project-XXXXXX.pro";
    const int fd = ::mkstemps(path, 4);
    if (fd < 0)
        return 0;
    const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
    ::close(fd);
    if (written)
    {
        Rux::Shell::CLineProjectReader reader;
        std::vector<CSurveyLine> lines;
        if (reader.ReadProjectFile(path, lines))
        {
            double length = 0.0;
            for (CSurveyLine& line : lines)
                length += line.GetTotalLength() + static_cast<double>(line.GetSections().size());
            (void)length;
        }
    }
    std::remove(path);
    return 0;
}
