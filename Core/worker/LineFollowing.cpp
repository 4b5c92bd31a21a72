/*
 * Resolves a line index to a pointer into the session, which keeps the line, and measures a
 * position against a line according to the rule type.
 */
#include "Core/worker/LineFollowing.h"

#include "Core/session/Session.h"
#include "libraries/geometry/SurveyLine.h"

namespace Rux::Worker
{
CSurveyLine* FollowedLine(CSession& session, int index)
{
    if (index == 0)
        return session.GetCurrentLine();
    // Tested before the subscript, so an index the session has no geometry for ends in null.
    if (session.GetMainLineGeometry(index))
        return &session.MainLineGeometry[size_t(index)];
    return nullptr;
}

IWorkerLineFollowing::sAutoSurveyLineAnswers MeasureAutoSurveyLine(CSurveyLine* line, int ruleType, double e, double n)
{
    IWorkerLineFollowing::sAutoSurveyLineAnswers a;
    a.hasLine = line != nullptr;
    // A line without sections is reported as present but is not measured.
    a.hasGeometry = line && line->GetSectionCount() > 0;
    if (!a.hasGeometry)
        return a;
    if (ruleType == 2)
    {
        a.distanceFromStart = line->GetDistanceFromStart(e, n);
        a.distanceToEnd = line->GetDistanceToEnd(e, n);
    }
    else if (ruleType == 3)
    {
        a.kp = line->GetKP(e, n);
        a.increasingKP = line->HasFlag(CSurveyLine::FlagIncreasingKP);
    }
    // Types 2 and 3 come through here too: type 2 ends with both distances, offset and direction.
    if (ruleType != 5) // the area rules ask nothing of the line
    {
        a.offset = line->GetOffset(e, n);
        a.direction = line->GetDirectionAt(e, n);
    }
    return a;
}
} // namespace Rux::Worker
