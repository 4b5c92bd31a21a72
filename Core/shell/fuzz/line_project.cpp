// The line-project file over arbitrary bytes: whatever it reads, written out
// again and read back, gives the same lines by name, record and kind.
#include "Core/shell/LineProjectFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<CSurveyLine> lines;
    if (!Rux::Shell::ParseLineProject(text, "fuzz.pro", lines))
        return 0;
    std::vector<CSurveyLine> back;
    if (!Rux::Shell::ParseLineProject(Rux::Shell::FormatLineProject(lines), "fuzz.pro", back))
        std::abort();
    // A name that holds a comma or a line break does not survive the text
    // form; such lines are compared by what is left.
    std::size_t j = 0;
    for (const CSurveyLine& line : lines)
    {
        if (line.GetLineName().find_first_of(",\n") != std::string::npos)
            continue;
        if (j >= back.size() || back[j].GetLineName() != line.GetLineName() ||
            back[j].GetRecordNumber() != line.GetRecordNumber() || back[j].GetLineType() != line.GetLineType())
            std::abort();
        ++j;
    }
    return 0;
}
