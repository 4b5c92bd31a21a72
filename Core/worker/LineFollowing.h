#pragma once
// The session's lines as the worker follows them: which line a line record's
// index stands for, and what the automatic survey asks of the current line.
// Whoever answers the worker's line following from a session (the document,
// the tests' fakes) answers with these, so the answers are the same.
#include "Core/worker/WorkerDocument.h"

class CSession;
class CSurveyLine;

namespace Rux::Worker
{
// The current line (0) or an additional main line's geometry; null when the
// session has none at index.
CSurveyLine* FollowedLine(CSession& session, int index);

// The automatic survey's answers for a line (null: none) at a position. Only
// the answers of the rule type are measured.
IWorkerLineFollowing::sAutoSurveyLineAnswers MeasureAutoSurveyLine(CSurveyLine* line, int ruleType, double easting,
                                                                   double northing);
} // namespace Rux::Worker
