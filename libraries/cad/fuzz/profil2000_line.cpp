// Arbitrary text as the lines of a Profil2000 file, imported in geoid mode
// into a scratch project. A short data line may only raise
// std::invalid_argument; nothing may crash or overrun a field.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/cad/Profil2000.h"
#include "platform/win32/MessageBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("profil2000_line");
    static const bool ready = [] {
        Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>([](const auto&) {}));
        ::setenv("XDG_CONFIG_HOME", (folder.Path() + "/config").c_str(), 1);
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto project = CTMProjectFile::NewInMemory(FALSE);
    if (project->m_nStatus != 0)
        return 0;
    CProfil2000 importer(project.get(), true);
    importer.m_strSourceFile = "fuzz.txt";
    size_t start = 0;
    // At most a few hundred lines: each may add records to the project.
    for (int lines = 0; start <= text.size() && lines < 300; ++lines)
    {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        try
        {
            importer.ParseLine(line.c_str());
        }
        catch (const std::invalid_argument&)
        {
            break;
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return 0;
}
