// Reads arbitrary bytes as the session history XML file; what loads is saved
// and must load again to the same history.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "Core/session/ProjectSettings.h"
#include "Core/session/SessionHistoryXml.h"
#include "fuzz/TempFolder.h"

namespace
{
const std::string& Folder()
{
    static const RuxFuzzTempFolder folder("histxml");
    static const bool configured =
        setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1) == 0 && setenv("HOME", folder.Path().c_str(), 1) == 0;
    (void)configured;
    return folder.Path();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = Folder();
    static CProjectSettings settings(false);
    const std::string path = folder + "/in.xml";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CSessionHistoryXml history(&settings);
    if (!history.Load(path.c_str()))
        return 0;
    const std::string saved = folder + "/out.xml";
    if (!history.Save(saved.c_str()))
    {
        std::fprintf(stderr, "a loaded history could not be saved\n");
        std::abort();
    }
    CSessionHistoryXml again(&settings);
    if (!again.Load(saved.c_str()))
    {
        std::fprintf(stderr, "a saved history could not be loaded\n");
        std::abort();
    }
    history.SetState(again.GetState());
    if (!(static_cast<SessionHistory::CHistory&>(again) == static_cast<SessionHistory::CHistory&>(history)))
    {
        std::fprintf(stderr, "the history loaded again differs\n");
        std::abort();
    }
    return 0;
}
