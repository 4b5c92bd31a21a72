// Reads arbitrary bytes as the echosounder definitions of a template's
// settings block, brings them in line with a fixed set of systems, and writes
// and reads them back: the result must be stable and hold one definition per
// sounding system.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Core/app/EchosounderSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSysDefList systems;
    const int types[] = {1, 11, 20, 29};
    for (int i = 0; i < 4; ++i)
    {
        auto s = CSysDefList::NewRecord();
        s->id = i + 1;
        s->type = types[i];
        std::strncpy(s->name, "Fuzz system name", sizeof s->name - 1);
        systems.AddTail(s.release());
    }
    CHdrList header;
    CObsDefList observations;
    CEsDtmDefList defs;
    Rux::App::ReadEchosounderBlock(std::vector<BYTE>(data, data + size), defs);
    Rux::App::BuildEchosounderDefinitions(defs, systems, header, observations, 0, nullptr);
    if (defs.GetCount() != 3)
    {
        std::fprintf(stderr, "expected one definition per sounding system, got %d\n", defs.GetCount());
        std::abort();
    }
    const std::vector<BYTE> once = Rux::App::WriteEchosounderBlock(defs);
    CEsDtmDefList again;
    Rux::App::ReadEchosounderBlock(once, again);
    if (Rux::App::WriteEchosounderBlock(again) != once)
    {
        std::fprintf(stderr, "echosounder block does not read back\n");
        std::abort();
    }
    return 0;
}
