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

#include "Core/shell/LineProjectFile.h"
#include "Core/shell/fuzz/input_file.h"
#include "fuzz/TempFolder.h"
#include "libraries/geometry/SurveyLine.h"

namespace
{
// A private install folder holding the attribute definitions, made once.
void PrepareInstallFolder()
{
    static RuxFuzzTempFolder install("line-project-install");
    static const bool ready = [] {
        std::error_code ec;
        std::filesystem::copy_file(RUX_LINE_PROJECT_ADF, std::filesystem::path(install.Path()) / "Varnoskel.adf", ec);
        ::setenv("RUX_INSTALL_DIR", install.Path().c_str(), 1);
        return !ec;
    }();
    (void)ready;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PrepareInstallFolder();
    static RuxFuzzTempFolder folder("line-project");
    const std::string path = folder.Path() + "/input.pro";
    if (WriteFuzzInput(path, data, size))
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
    folder.Clear();
    return 0;
}
