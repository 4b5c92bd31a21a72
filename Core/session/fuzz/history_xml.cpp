// Reads arbitrary bytes as the session history XML file; what loads is saved
// and must load again to the same history, at the precision the file keeps:
// a pass's grid and line positions to the project's decimals, its geographic
// position to nine and the set speed to six.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

#include "Core/session/ProjectSettings.h"
#include "Core/session/SessionHistoryXml.h"
#include "fuzz/TempFolder.h"

namespace
{
// The folder and both variables are set up once per process. The first call must come before any
// CProjectSettings is made, so that a lookup through HOME or XDG_CONFIG_HOME ends in this folder.
const std::string& Folder()
{
    static const RuxFuzzTempFolder folder("histxml");
    static const bool configured =
        setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1) == 0 && setenv("HOME", folder.Path().c_str(), 1) == 0;
    (void)configured;
    return folder.Path();
}

// Prints and parses the value again, which gives what a reader of the file would get: 1.23456 with
// three decimals becomes 1.235.
double AsWritten(double value, const char* format)
{
    // Room for the largest double at nine decimals: 309 digits, the point, nine more and a sign.
    char text[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, format, value);
#pragma GCC diagnostic pop
    return std::atof(text);
}

void ToWrittenPrecision(SessionHistory::CHistory& history, const CString& projectFormat)
{
    // Works on copies, so SetLineHistory does not alter the entries while they are being walked.
    std::vector<std::pair<CString, SessionHistory::CLineHistory>> lines;
    for (const auto& [key, line] : history.GetEntries())
        lines.emplace_back(key, *line);
    for (auto& [key, line] : lines)
    {
        for (SessionHistory::CMetaData& pass : line.Entries)
            for (SessionHistory::CLineEvent* end : {&pass.Start, &pass.End})
            {
                for (double* grid : {&end->Easting, &end->Northing, &end->MP, &end->Across})
                    *grid = AsWritten(*grid, projectFormat.GetString());
                for (double* geographic : {&end->Latitude, &end->Longitude})
                    *geographic = AsWritten(*geographic, "%.9lf");
            }
        history.SetLineHistory(key, line);
    }
    SessionHistory::CStats stats = history.GetStats();
    stats.Values[SessionHistory::CStats::SetSpeed] = AsWritten(stats.Values[SessionHistory::CStats::SetSpeed], "%.6lf");
    history.SetStats(stats);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = Folder();
    // Static, so it is constructed on the first input only, after Folder has redirected the
    // environment.
    static CProjectSettings settings(false);
    const std::string path = folder + "/in.xml";
    {
        // The block closes the stream, and so flushes it, before Load opens the path. Truncating
        // drops the rest of a longer earlier input.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CSessionHistoryXml history(&settings);
    // Input that does not load is an expected outcome and ends the run quietly; only what loaded
    // has to survive the round trip.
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
    // Rounded only after saving, so Save still gets the full values. The reloaded history has just
    // the written decimals, and unrounded values would differ from it.
    ToWrittenPrecision(history, settings.GetNumberFormat());
    // Takes the state from the reloaded history, which leaves it out of the comparison.
    history.SetState(again.GetState());
    // The casts choose the comparison of the CHistory part.
    if (!(static_cast<SessionHistory::CHistory&>(again) == static_cast<SessionHistory::CHistory&>(history)))
    {
        std::fprintf(stderr, "the history loaded again differs\n");
        std::abort();
    }
    return 0;
}
