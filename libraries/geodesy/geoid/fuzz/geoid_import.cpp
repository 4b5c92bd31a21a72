// Any bytes as a provider's geoid grid in one of the import's layouts (the
// first byte picks it): the import reads it into memory or fails, never
// crashes or allocates beyond what the file can describe; an imported grid
// answers look-ups and is saved as the prepared model file, which opens.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/core/QLog.h"
#include "libraries/geodesy/geoid/GeoidCodes.h"
#include "libraries/geodesy/geoid/GeoidModel.h"
#include "platform/win32/MessageBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("geoid_import");
    static const bool quiet = [] {
        Rux::SetMessageBoxService(
            std::make_shared<Rux::HeadlessMessageBoxService>([](const Rux::MessageBoxRequest&) {}));
        return true;
    }();
    (void)quiet;
    if (size < 1)
        return 0;
    static constexpr int kLayouts[] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
    const int layout = kLayouts[data[0] % (sizeof kLayouts / sizeof kLayouts[0])];
    const std::string path = folder.Path() + "/data.grid";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));

    CGeoidModel m;
    m.m_id = 5;
    m.m_kind = 10;
    m.m_fileName = path;
    m.m_lineBufferLength = 256;
    m.m_definition.DataOption = layout;
    m.m_definition.DataUnit = layout >= 20 && layout <= 26 ? kGeoidUnitMeters : kGeoidUnitDegrees;
    m.m_definition.Mask = -999.0;
    m.m_definition.GeoidFile = folder.Path() + "/model.bin";
    if (m.ImportGrid(nullptr))
    {
        const double* e = m.m_grid->m_extents;
        for (int k = 0; k < 4; ++k)
            m.GetHeight(e[0] + (e[1] - e[0]) * (k + 0.3) / 4.0, e[3] + (e[4] - e[3]) * (k + 0.6) / 4.0, 0.0);
        // What was imported saves, and the saved file opens.
        const int format = layout >= 25 && layout <= 26 ? 25 : layout >= 20 && layout <= 24 ? 20 : 10;
        const std::string saved = folder.Path() + "/saved.bin";
        if (m.Save(saved.c_str(), nullptr, format, nullptr) > 0)
        {
            CGeoidModel reopened;
            reopened.m_id = 5;
            reopened.m_kind = 10;
            reopened.m_fileName = saved;
            if (!reopened.OpenGrid(format))
                std::abort();
        }
    }
    folder.Clear();
    return 0;
}
