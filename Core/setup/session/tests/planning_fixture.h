#pragma once
// A small planning fixture: twelve lines in two line databases (a line
// planning file and a project file), the first eight selected in line
// order, and a history with a Surveyed, a Replayed and a Re-Planned line.
// The figures the tests expect are worked out by hand from these values.
#include "Core/session/History.h"
#include "Core/session/Session.h"
#include "libraries/geometry/SurveyLine.h"

#include <string>

namespace Rux::SessionSetup::Testing
{
inline const std::string kPlanFile = "/p/LineData/Survey.ylmline";
inline const std::string kProjectFile = "/p/LineData/Extra.pro";

struct sFixtureLine
{
    const char* name;
    int type; // 0 point, 1 single line, 2 route
    int record;
    bool inPlanFile;
    bool selected;
};
// Single lines run 100 m east at northing 10 * record; odd records run
// east, even ones west.
inline const sFixtureLine kFixtureLines[12] = {
    {"L9", 1, 1, true, true},   {"L10", 1, 2, true, true},  {"L100", 1, 3, true, true}, {"Line", 1, 4, true, true},
    {"X-5", 1, 5, true, true},  {"X3", 1, 6, true, true},   {"A", 0, 7, true, true},    {"7", 1, 8, true, true},
    {"P1", 0, 1, false, false}, {"R1", 2, 2, false, false}, {"Q2", 1, 3, false, false}, {"Q1", 1, 4, false, false},
};

inline SYSTEMTIME At(int hour, int minute, int second)
{
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 3;
    t.wDay = 14;
    t.wDayOfWeek = 6;
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    t.wSecond = static_cast<WORD>(second);
    return t;
}

inline void BuildPlanningSession(CSession& session)
{
    for (const sFixtureLine& f : kFixtureLines)
    {
        CSurveyLine line(sLineInfo{f.inPlanFile ? kPlanFile : kProjectFile, f.name, f.type, f.record, 0});
        const double y = 10.0 * f.record;
        if (f.type == 0)
            line.SetPoint(500.0, y, 0.0, 0.0, 0.0);
        else if (f.type == 1)
        {
            const bool east = f.record % 2 == 1;
            line.SetSection(east ? 0.0 : 100.0, y, 0.0, east ? 100.0 : 0.0, y, 0.0, 0.0, 100.0, 0.0, 0.0, 0.0);
        }
        else
        {
            line.AppendVertex(0.0, y, 0.0, 0.0, 0.0);
            line.AppendVertex(30.0, y, 0.0, 0.0, 0.0);
            line.AppendVertex(30.0, y + 40.0, 0.0, 0.0, 0.0);
        }
        session.AddLineCopy(line, f.selected);
    }
    session.LineDatabases[kPlanFile] = 0;
    session.LineDatabases[kProjectFile] = 0;
}

// L9 surveyed for 50 s over 100 m, L10 replayed, L100 surveyed (20 s over
// 40 m) and then re-planned.
inline void BuildPlanningHistory(const CSession& session, SessionHistory::CHistory& history)
{
    SessionHistory::CMetaData surveyed;
    surveyed.Action = SessionHistory::Surveyed;
    surveyed.Sequence = 1;
    surveyed.Start.Time = At(10, 0, 0);
    surveyed.End.Time = At(10, 0, 50);
    surveyed.Start.Easting = 5.0;
    surveyed.Start.Northing = 10.0;
    surveyed.End.Easting = 105.0;
    surveyed.End.Northing = 10.0;
    surveyed.Start.Fix = 11;
    surveyed.End.Fix = 15;
    surveyed.Comment = "first pass";
    history.AddLineEntry(session.GetLine(0), surveyed);

    SessionHistory::CMetaData replayed = surveyed;
    replayed.Action = SessionHistory::Replayed;
    replayed.Comment.Empty();
    history.AddLineEntry(session.GetLine(1), replayed);

    SessionHistory::CMetaData short_pass = surveyed;
    short_pass.Start.Easting = 10.0;
    short_pass.Start.Northing = 30.0;
    short_pass.End.Easting = 50.0;
    short_pass.End.Northing = 30.0;
    short_pass.End.Time = At(10, 0, 20);
    short_pass.Comment.Empty();
    history.AddLineEntry(session.GetLine(2), short_pass);
    SessionHistory::CMetaData replanned;
    replanned.Action = SessionHistory::RePlanned;
    history.AddLineEntry(session.GetLine(2), replanned);
    history.SetState(0);
}
} // namespace Rux::SessionSetup::Testing
