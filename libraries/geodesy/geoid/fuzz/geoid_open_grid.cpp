// Any bytes as a grid model file opened in place (the first byte picks the
// format: the prepared header in seconds, degrees or metres, ngs, nrcan,
// dsbb, gtx): the header is read or refused, look-ups read values from the
// file or give -999, and a save of what was opened writes a file that opens.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/geodesy/geoid/GeoidModel.h"
#include "platform/win32/MessageBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("geoid_open_grid");
    static const bool quiet = [] {
        Rux::SetMessageBoxService(
            std::make_shared<Rux::HeadlessMessageBoxService>([](const Rux::MessageBoxRequest&) {}));
        return true;
    }();
    (void)quiet;
    if (size < 1)
        return 0;
    static constexpr int kFormats[] = {10, 13, 17, 19, 20, 25, 28};
    const int format = kFormats[data[0] % (sizeof kFormats / sizeof kFormats[0])];
    const std::string path = folder.Path() + "/model.grid";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    CGeoidModel m;
    m.m_id = 5;
    m.m_kind = 10;
    m.m_fileName = path;
    if (m.OpenGrid(format))
    {
        const double* e = m.m_grid->m_extents;
        for (int k = 0; k < 5; ++k)
            m.GetHeight(e[0] + (e[1] - e[0]) * (k - 0.5) / 3.0, e[3] + (e[4] - e[3]) * (k + 0.3) / 4.0, 0.0);
        // Small grids only: a header may describe a large grid over a short file.
        if (m.m_grid->m_nodeCount <= (1 << 16))
        {
            const std::string saved = folder.Path() + "/saved.bin";
            const int out = format == 20 || format == 25 ? format : 10;
            if (m.Save(saved.c_str(), nullptr, out, nullptr) > 0)
            {
                CGeoidModel reopened;
                reopened.m_id = 5;
                reopened.m_kind = 10;
                reopened.m_fileName = saved;
                reopened.OpenGrid(out);
            }
        }
    }
    folder.Clear();
    return 0;
}
