// Reads arbitrary bytes as a daily session log, restores its context and
// logs one more event: the document stays well-formed and the event is in it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Core/reports/DailyXml.h"
#include "Core/reports/Vrx.h"
#include "Core/session/ProjectSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const CProjectSettings settings(false);
    Rux::Vrx::CDailyXml log;
    if (!Rux::Vrx::LoadBytes(log, std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    log.ReadState();
    log.SetGeneral(settings, "Fuzz", false);
    log.SetStorage("a/b.db", "", "c", "");
    SYSTEMTIME t{};
    log.WriteAction(3, t);
    // A file that holds another document takes no action and is not saved.
    if (log.IsUnreadable())
        return 0;
    if (!log.IsWellFormed() || log.GetDocText().find("Start recording") == std::string::npos)
        std::abort();
    return 0;
}
