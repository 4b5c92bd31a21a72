// Reads arbitrary bytes as "wsvheader.bin" and writes its order header into a
// report: texts stay inside their fields and the report stays well-formed.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Core/reports/WsaVrx.h"
#include "Core/session/ProjectSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const CProjectSettings settings(false);
    WsvHeaderRecord header{};
    if (!Rux::Vrx::ReadWsvHeader(std::string(reinterpret_cast<const char*>(data), size), header))
        return 0;
    CWSAVRX report(settings, CWSVTable("/nonexistent/", "/nonexistent/"));
    report.m_kinds = CWSAVRX::kSinglebeam;
    report.WriteHeader(&header);
    if (!report.IsWellFormed())
        std::abort();
    // A single-byte text of the field: at most three UTF-8 bytes per field
    // byte (the code page's punctuation lies beyond U+07FF).
    if (Rux::Vrx::HeaderText(header.orderName, sizeof header.orderName).GetLength() > 3 * 84)
        std::abort();
    return 0;
}
