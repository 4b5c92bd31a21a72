// The user's formats file may hold anything: it is read whole or keeps the
// layouts before the damage, and every layout read can be judged usable or
// not and drive the decoder over a small cast without harm.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/svp/ProfileReaders.h"
#include "libraries/svp/UserFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("user-formats");
    static const std::filesystem::path home = folder.Path();
    static const bool once = [] {
        ::setenv("XDG_DATA_HOME", home.c_str(), 1);
        std::filesystem::create_directories(home / "RUX/DORVu");
        std::ofstream(home / "cast.txt") << "1.0,1500.1\n2.0,1500.4\n3.5,1501.0\n";
        return true;
    }();
    (void)once;
    const std::string path = Rux::Svp::UserDefinedSvpFormatsPath();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    std::vector<Rux::Format::ASCII::CLayout> layouts;
    Rux::Svp::LoadUserDefinedSvpFormats(layouts);
    for (const auto& layout : layouts)
    {
        if (Rux::Svp::IsUserFormatUsable(layout))
        {
            Rux::Svp::CVelocityProfile profile;
            Rux::Svp::ReadUserFormatFile(profile, (home / "cast.txt").string(), layout);
        }
    }
    std::filesystem::remove(path);
    return 0;
}
