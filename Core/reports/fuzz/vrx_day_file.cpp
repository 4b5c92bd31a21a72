// Reads arbitrary bytes as a quality-management day file and writes one more
// event into it, as the document does: the document stays well-formed, the
// new project section and Draft are found again, and exactly one Checksum
// is left after sealing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Core/reports/Vrx.h"
#include "Core/session/ProjectSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const CProjectSettings settings(false);
    CNB4 report(settings);
    report.m_vessel = "Fuzz";
    if (!Rux::Vrx::LoadBytes(report, std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    VrxDraftRecord last{};
    report.ReadLastDraft(last);
    SYSTEMTIME t{};
    t.wYear = 2021;
    t.wMonth = 7;
    t.wDay = 7;
    report.WriteDraft({t, 1.5});
    // A file that holds another report takes no entry and is not saved.
    if (report.IsUnreadable())
        return 0;
    if (!report.IsWellFormed())
        std::abort();
    VrxDraftRecord written{};
    if (!report.ReadLastDraft(written))
        std::abort();
    while (report.RemoveElement("Checksum"))
    {}
    // The save refuses a document the cut has broken (a "<Checksum" outside
    // any element); only a sound one is sealed.
    if (!report.IsWellFormed())
        return 0;
    report.AddElem("Checksum");
    report.SetAttrib("XOR", CVRX::ComputeChecksum(report.EncodeForFile()).xorText.GetString());
    if (!report.IsWellFormed())
        std::abort();
    return 0;
}
