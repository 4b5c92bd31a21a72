// Merges arbitrary bytes as a calibration file ("gyrocal.*.xml",
// "posfixcal.xml", "mbecal.*.xml") into a report, with and without a database
// name: the report stays well-formed and keeps its sections.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Core/reports/WsaVrx.h"
#include "Core/session/ProjectSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const CProjectSettings settings(false);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const char* database : {"", "Line 1.db"})
    {
        CWSAVRX report(settings, CWSVTable("/nonexistent/", "/nonexistent/"));
        report.m_kinds = CWSAVRX::kMultibeam;
        if (!report.OpenReport())
            std::abort();
        report.MergeCalibrationBytes(bytes, database);
        report.MergeCalibrationBytes(bytes, database);
        if (!report.IsWellFormed() || !report.OpenReport())
            std::abort();
        const std::string& text = report.GetDocText();
        if (text.find("PLAUSIBILITY_CHECK") == std::string::npos || text.find("CALIBRATION_CHECK") == std::string::npos)
            std::abort();
    }
    return 0;
}
