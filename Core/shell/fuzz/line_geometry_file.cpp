// Arbitrary bytes as a geometry block file that the session reads as a line
// database: the bytes are written to a private file and turned into survey
// lines by the session's line-database reader, one per named point, line and
// area of a layer, geographic layers through a transformation. A file that
// cannot be read whole gives no lines; every line it gives is walked, so that
// what it made from the bytes is used.
// Seeds: a file of a plain and a geographic layer holding named points, an
// arc, areas, a line and a label (the reader's unit-test model), and its first
// 500 bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Core/session/SurveyLineTransformation.h"
#include "Core/shell/LineProjectFile.h"
#include "Core/shell/fuzz/input_file.h"
#include "Core/shell/tests/scale_helper.h"
#include "fuzz/TempFolder.h"
#include "libraries/geometry/SurveyLine.h"

namespace
{
CSurveyLineTransformation& Transformation()
{
    static CSurveyLineTransformation transformation;
    static const bool ready = transformation.SetHelper(std::make_unique<shell_test::ScaleHelper>(), nullptr);
    (void)ready;
    return transformation;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("line-geometry");
    const std::string path = folder.Path() + "/input.ylm";
    if (WriteFuzzInput(path, data, size))
    {
        Rux::Shell::CLineProjectReader reader;
        std::vector<CSurveyLine> lines;
        std::string error;
        const bool read = reader.ReadGeometryBlockFile(path, &Transformation(), lines, error);
        // All or nothing: a file read in part gives no line, and says why.
        if (!read && (!lines.empty() || error.empty()))
            std::abort();
        double length = 0.0;
        for (CSurveyLine& line : lines)
            length += line.GetTotalLength() + static_cast<double>(line.GetSections().size());
        (void)length;
    }
    folder.Clear();
    return 0;
}
