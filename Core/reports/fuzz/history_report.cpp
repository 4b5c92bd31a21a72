// Reads arbitrary bytes as a history file for its reports: the text summary
// and the stored settings lists of every settings record. Nothing is read
// outside the bytes, a list read is whole or refused, and the summary lists
// no more events than the file holds.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Core/reports/HistoryReports.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/HeightDefList.h"
#include "libraries/database/ObjDefList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Rux::Reports::CHistoryReport report;
    report.SetBytes("fuzz.his", std::vector<uint8_t>(data, data + size));
    if (report.Listed().size() > report.Contents().events.size())
        std::abort();
    const std::string text = report.TextSummary(0, -1, {}, {"Controller", "1.0", "Company"});
    if (text.empty())
        std::abort();
    const auto& settings = report.Contents().settings;
    for (size_t i = 0; i < settings.size(); ++i)
    {
        if (settings[i].payload > size || size - settings[i].payload < settings[i].payloadSize)
            std::abort();
        CObsFiltDefList filters;
        if (report.ReadObservationFilters(i, filters) &&
            uint64_t(filters.GetCount()) * sizeof(sObsFiltDef) > settings[i].payloadSize)
            std::abort();
        CEsDtmDefList echosounders;
        report.ReadEchosounders(i, echosounders);
        CFiltDefList positionFilters;
        if (report.ReadPositionFilters(i, positionFilters) &&
            uint64_t(positionFilters.GetCount()) * sizeof(sFiltDef) > settings[i].payloadSize)
            std::abort();
        CObjDefList objects;
        report.ReadObjects(i, objects);
        CHeightDefList heights;
        report.ReadHeights(i, heights);
        CAdjDefList computations;
        if (!report.ReadComputations(i, computations, nullptr, nullptr) && computations.GetCount() != 0)
            std::abort();
        computations.RemoveAll();
    }
    return 0;
}
