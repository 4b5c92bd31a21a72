// Stores arbitrary bytes as the binary values of a session's registry section
// (the counts, selection entries, reversed flags and main-line records) and
// reads the session from it: the read must finish without a fault.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "Core/session/Session.h"
#include "fuzz/TempFolder.h"
#include "libraries/core/RUXRegistry.h"

namespace
{
// Points both configuration variables at the temporary folder. The function-local statics run on
// the first call only, and folder is declared ahead of configured because the setenv calls use its
// path. It has to run before the first registry access below.
void Prepare()
{
    static const RuxFuzzTempFolder folder("sessreg");
    static const bool configured =
        setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1) == 0 && setenv("HOME", folder.Path().c_str(), 1) == 0;
    (void)configured;
}

// Takes the next `size` bytes of the input (fewer at its end).
struct Input
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    // Points out at the unread bytes and returns how many of the wanted ones exist. at never
    // passes size, so size - at cannot wrap. With 3 bytes left a want of 8 returns 3; the next
    // call returns 0 with out at the end of the input, so callers must go by the count.
    size_t Take(const uint8_t*& out, size_t want)
    {
        out = data + at;
        const size_t n = std::min(want, size - at);
        at += n;
        return n;
    }
    uint32_t Small()
    {
        const uint8_t* p = nullptr;
        // p is read only if a byte was taken. A byte of 50 gives 2, used-up input gives 0.
        return Take(p, 1) ? p[0] % 24 : 0;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Prepare();
    const char* section = "Projects\\SessionFuzz";
    // Removes what the previous input stored, so a result depends on this input alone.
    DeleteRegistrySettings(section, 0, 0);
    {
        CRUXRegistry settings(section, 0, 0);
        Input in{data, size};
        // Gives the versions 4 to 7, and 4 once the input is used up.
        settings.WriteDWord("Version", 4 + in.Small() % 4);
        const uint32_t selected = in.Small();
        settings.WriteDWord("SelectedCount", selected);
        char name[32];
        for (uint32_t i = 0; i < selected; ++i)
        {
            const uint8_t* p = nullptr;
            const size_t n = in.Take(p, sizeof(CSession::PRIORITY));
            std::snprintf(name, sizeof name, "Sel %3u", i);
            // The value may be shorter than the record, down to no bytes at all, while the count
            // stored above still promises it.
            settings.WriteBinary(name, p, static_cast<UINT>(n));
            std::snprintf(name, sizeof name, "Rev %3u", i);
            settings.WriteBool(name, (in.Small() & 1) != 0);
        }
        const uint32_t mainLines = in.Small();
        settings.WriteDWord("MainLinesCount", mainLines);
        for (uint32_t i = 0; i < mainLines; ++i)
        {
            const uint8_t* p = nullptr;
            const size_t n = in.Take(p, sizeof(CSession::sAddMainLine));
            std::snprintf(name, sizeof name, "MainLine %2u", i);
            settings.WriteBinary(name, p, static_cast<UINT>(n));
        }
        settings.WriteDWord("AdditionalTerrainCount", in.Small());
        settings.WriteDWord("MRUCount", in.Small());
    }
    CRUXRegistry settings(section, 0, 0);
    CSession session;
    session.ReadRegistry(settings);
    for (const CSession::sAddMainLine& record : session.MainLines)
        if (std::strlen(record.File) >= sizeof record.File || std::strlen(record.Label) >= sizeof record.Label)
            std::abort();
    return 0;
}
