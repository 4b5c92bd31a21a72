// Opens arbitrary bytes as a line-database project the way the session does,
// and walks every record, set segment and point of what opened. A damaged or
// foreign file may only show as a status; nothing may crash or read out of bounds.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/cad/TMProjectFile.h"
#include "platform/win32/MessageBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("tm_project");
    // Runs once, on the first input, and after folder is set up because it uses the folder's path.
    // The environment variable is thus in place before the first project is constructed.
    static const bool ready = [] {
        // Quiet boxes, and the attribute definitions the program ships.
        Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>([](const auto&) {}));
        // Comes first because an ofstream does not create missing directories.
        std::filesystem::create_directories(folder.Path() + "/install");
        std::ofstream(folder.Path() + "/install/Varnoskel.adf")
            << "Point raw 48\nLine raw 24\nPointTML kp:d radius1:d radius2:d setrec:i attr1:d attr2:d\n"
               "LineTML kpscalefactor:d radiuspoints:i\nComments comment1:s\nHyperLink hyperlink:s\n";
        ::setenv("RUX_INSTALL_DIR", (folder.Path() + "/install").c_str(), 1);
        return true;
    }();
    (void)ready;
    const std::string path = folder.Path() + "/input.pro";
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // project opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        CTMProjectFile project(path.c_str(), TRUE, TRUE, TRUE);
        if (project.m_nStatus == 0)
        {
            // Bounds the time one input can take: a count of 5000 walks records 1 to 2000, and a
            // count of zero or less walks none.
            const int count = std::min(project.GetObjectCount(), 2000);
            for (int record = 1; record <= count; ++record)
            {
                sTMRecInfo info{};
                if (!project.GetRecInfo(record, info))
                    continue;
                // Reset for each record, so the delete[] below does nothing if a call leaves the
                // pointer alone.
                sTMSegment* segments = nullptr;
                if (info.type == Rux::tm::TM_SET)
                {
                    const int n = project.GetRecordPoints(record, &segments);
                    // A positive count promises an array, which the caller owns and frees; a null
                    // one here is a broken promise.
                    if (n > 0 && !segments)
                        std::abort();
                    delete[] segments;
                    sTMLineInfo line{};
                    project.GetLineInfo(record, line);
                }
                else if (info.type == Rux::tm::TM_PLINE)
                {
                    project.GetPlinePoints(record, &segments);
                    delete[] segments;
                }
                else if (info.type == Rux::tm::TM_POINT)
                {
                    sTMPoint point{};
                    project.GetPointRecord(record, info, point);
                }
            }
            sTMLayerInfo layer{};
            // The loop counter is the struct's own field, which tells GetLayerInfo the layer
            // wanted; indices start at 0 and stop at 49 at the latest.
            for (layer.layer = 0; layer.layer < std::min(project.GetNumLayers(), 50); ++layer.layer)
                project.GetLayerInfo(layer);
        }
    }
    // Runs after the inner block has destroyed the project, so its file is no longer in use by it.
    folder.Clear();
    return 0;
}
