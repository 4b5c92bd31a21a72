// The document's side of the worker's operations that do more than set one
// member: the session images the modules read, the line the worker follows
// and a device's reported settings. The worker holds the document mutex.
#include "Core/app/ControllerDoc.h"
#include "Core/worker/ArchiveImage.h"
#include "Core/worker/LineOffsetInfo.h"

namespace Rux::App
{
bool CControllerDoc::SessionImage(std::vector<uint8_t>& bytes)
{
    // The modules always receive every section of the session.
    m_session.SectionFlags = 0xFFFF;
    return Worker::ArchiveImage(m_session, bytes, "CWorker::SendSessionSettings");
}

bool CControllerDoc::SessionHistoryImage(std::vector<uint8_t>& bytes)
{
    return Worker::ArchiveImage(m_sessionHistory, bytes, "CWorker::SendSessionSettings");
}

namespace
{
// The current line (0) or an additional main line's geometry.
CSurveyLine* LineAt(CSession& session, int index)
{
    if (index == 0)
        return session.GetCurrentLine();
    if (session.GetMainLineGeometry(index))
        return &session.MainLineGeometry[size_t(index)];
    return nullptr;
}
} // namespace

bool CControllerDoc::MeasureFollowedLine(int index, const Results::sPositionResult& at, double searchDistance,
                                         float (&values)[8])
{
    CSurveyLine* line = LineAt(m_session, index);
    if (!line)
        return false;
    Worker::ComputeLineValues(*line, at, searchDistance, values);
    if (line->GetLineType() == CSurveyLine::Route && line->GetCurrentSectionIndex() != LineRecord(index).currentSection)
        UpdateLineRecord(index, false);
    return true;
}

Worker::IWorkerDocument::sAutoSurveyLineAnswers CControllerDoc::MeasureAutoSurveyLine(int ruleType, double e, double n)
{
    sAutoSurveyLineAnswers a;
    CSurveyLine* line = LineAt(m_session, 0);
    a.hasLine = line != nullptr;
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
    if (ruleType != 5) // the area rules ask nothing of the line
    {
        a.offset = line->GetOffset(e, n);
        a.direction = line->GetDirectionAt(e, n);
    }
    return a;
}
} // namespace Rux::App
