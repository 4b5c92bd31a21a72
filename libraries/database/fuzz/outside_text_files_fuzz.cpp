// Small text files a user or another program writes: the batch list, the
// moon-pool angle table (CSV) and the geoid model list (XML), and the lines of
// a text file read one by one. The bytes are written to a scratch file that
// each reader opens by name, as it would in use.
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/core/GeoidModelList.h"
#include "libraries/database/BatchList.h"
#include "libraries/ipc/MonitorSettings.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/File.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const RuxFuzzTempFolder folder("textfiles");
    const std::string path = folder.Path() + "/input.txt";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try
    {
        Rux::db::CBatch batch;
        batch.LoadFrom(CString(path.c_str()));
    }
    catch (const CException&)
    {}
    {
        Rux::Monitor::CDynamicMoonPoolSettings moonPool;
        Rux::Monitor::CDynamicMoonPoolCsvFile::LoadFile(path, moonPool);
    }
    try
    {
        const Rux::geoid_model_file models(path);
        for (const auto& record : models)
            (void)record;
    }
    catch (const std::exception&)
    {}
    try
    {
        CStdioFile file(path.c_str(), CFile::modeRead);
        CString line;
        for (int i = 0; i < 65536 && file.ReadString(line); ++i)
        {}
    }
    catch (const CException&)
    {}
    folder.Clear();
    return 0;
}
