/*
 * Reorders the session's selected lines, brings their surveyed flags and the statistics in line
 * with the history, and exports them to the waypoint file. The selection and lines belong to the
 * session, while the history is passed in by the caller. Moving and sorting follow the same three
 * steps: note the recorded line, change the order, put that line back first. LineStatus is the
 * reading of a line's state that both the surveyed flags and re-planning rely on. ReplanLines
 * touches the history alone, so flags and statistics need their own calls afterwards.
 */
#include "Core/setup/session/PlanningOrder.h"

#include "Core/session/History.h"
#include "Core/session/Session.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/util/StdPath.h"

#include <algorithm>

namespace Rux::SessionSetup
{
namespace
{
// The line being recorded, remembered before a change so that it can be
// put back at the head of the list after it.
struct sRecordedLine
{
    bool valid = false;
    CString file;
    int record = 0;
};

// The line is noted by file name and record number because its position in the selection may
// change before it is put back. The result stays invalid without a recording or a current line,
// and PutRecordedLineFirst then does nothing.
sRecordedLine RecordedLine(const CSession& session, bool recording)
{
    sRecordedLine r;
    if (!recording)
        return r;
    if (const CSurveyLine* current = session.GetCurrentLine())
    {
        r.valid = true;
        r.file = current->GetFileName().c_str();
        r.record = current->GetRecordNumber();
    }
    return r;
}

void PutRecordedLineFirst(CSession& session, const sRecordedLine& r)
{
    if (r.valid)
        session.MakeCurrentLine(r.file, r.record, false);
}
} // namespace

int MoveSelectedLine(CSession& session, ePlanningMove move, int c, const sMoveRules& rules)
{
    const int n = session.GetSelectionCount();
    // An empty selection also ends here, since no c is below 0 entries.
    if (c < 0 || c >= n)
        return -1;
    const sRecordedLine recorded = RecordedLine(session, rules.recording);
    int target = 0;
    switch (move)
    {
    case ePlanningMove::First:
        if (c == 0)
            return -1;
        target = 0;
        // Both ways bring row c to the top but differ for the rest. With A B C D and c = 2, the
        // locked order becomes C D A B and the unlocked one C B A D.
        if (rules.locked)
            session.RotateSelections(c);
        else
            session.SwapSelections(c, 0);
        break;
    case ePlanningMove::Up:
        target = c == 0 ? n - 1 : c - 1;
        // Row 0 belongs to the recorded line, so a swap with it would be undone at the end. Row 1
        // goes to the last place instead: of five rows, it trades with row 4.
        if (recorded.valid && c == 1)
            target = n - 1;
        // Rotating by 1 moves each row up one place and the first row to the end, which agrees
        // with the target worked out above.
        if (rules.locked || (rules.rotateAtEnds && c == 0))
            session.RotateSelections(1);
        else
            session.SwapSelections(c, target);
        break;
    case ePlanningMove::Down:
        target = c == n - 1 ? 0 : c + 1;
        // Coming round from the last row, the line lands on row 1, below the recorded line.
        if (recorded.valid && target == 0)
            target = 1;
        if (rules.locked || (rules.rotateAtEnds && c == n - 1))
            session.RotateSelections(-1);
        else
            session.SwapSelections(c, std::min(target, n - 1));
        // With a single row and a recording, target is 1 although only row 0 exists; the limit
        // brings it back to 0, here and in the returned row.
        break;
    }
    // This has to follow the rotation or swap, either of which can move the recorded line off the
    // top.
    PutRecordedLineFirst(session, recorded);
    return std::min(target, n - 1);
}

void SortSelectedLines(CSession& session, int key, bool ascending, bool recording)
{
    if (session.GetSelectionCount() < 2)
        return;
    const sRecordedLine recorded = RecordedLine(session, recording);
    session.SortSelections(key, ascending);
    PutRecordedLineFirst(session, recorded);
}

int LineStatus(const SessionHistory::CHistory& history, const CSurveyLine* line)
{
    SessionHistory::CLineHistory lh;
    // The test for empty entries must come before back() is called below, which is undefined on an
    // empty list.
    if (!line || !history.GetLineHistory(line, lh) || lh.Entries.empty())
        return SessionHistory::Planned;
    return lh.Entries.back().Action;
}

void UpdateSurveyedFlags(CSession& session, const SessionHistory::CHistory& history)
{
    CSession::PRIORITY entry{};
    for (int i = 0; i < session.GetSelectionCount(); ++i)
        if (CSurveyLine* line = session.GetLine(session.GetSelection(entry, i).Index))
        {
            const int status = LineStatus(history, line);
            // A surveyed line that is planned again loses the flag, because only its last action
            // counts.
            line->SetFlag(CSurveyLine::FlagSurveyed,
                          status != SessionHistory::Planned && status != SessionHistory::RePlanned);
        }
}

int ReplanLines(const CSession& session, SessionHistory::CHistory& history, const std::vector<int>& lineIndexes)
{
    int added = 0;
    for (int index : lineIndexes)
    {
        const CSurveyLine* line = session.GetLine(index);
        if (!line)
            continue;
        const int status = LineStatus(history, line);
        // Lines that are already planned are passed over, so the returned count can be lower than
        // the number of indexes given.
        if (status == SessionHistory::Planned || status == SessionHistory::RePlanned)
            continue;
        SessionHistory::CMetaData entry;
        entry.Action = SessionHistory::RePlanned;
        history.AddLineEntry(line, entry);
        ++added;
    }
    return added;
}

void UpdatePlanningStatistics(const CSession& session, SessionHistory::CHistory& history,
                              const std::function<double(CSurveyLine*)>& lineLength)
{
    using S = SessionHistory::CStats;
    double total = 0.0, remainingLength = 0.0, surveyTime = 0.0, surveyDistance = 0.0;
    int remaining = 0;
    const int selected = session.GetSelectionCount();
    CSession::PRIORITY entry{};
    for (int i = 0; i < selected; ++i)
    {
        CSurveyLine* line = session.GetLine(session.GetSelection(entry, i).Index);
        // A selection entry without a line still counts as a selected and remaining line, with
        // length 0.
        const double length = line ? lineLength(line) : 0.0;
        total += length;
        SessionHistory::CLineHistory lh;
        const bool found = line && history.GetLineHistory(line, lh);
        // The flags are worked out on the local copy and must be up to date before they are read
        // below.
        if (found)
            lh.UpdateFlags();
        const std::int32_t flags = found ? lh.GetLine().Flags : 0;
        // Remaining: nothing done on it yet, or planned again since.
        if (flags == 0 || (flags & SessionHistory::CLine::HasRePlanned))
        {
            ++remaining;
            remainingLength += length;
        }
        // Time and distance are summed for remaining lines too: a line planned again has its
        // length to do, yet its earlier survey work stays in the totals.
        if (found)
        {
            double time = 0.0, distance = 0.0, speed = 0.0;
            lh.GetTotals(time, distance, speed);
            surveyTime += time;
            surveyDistance += distance;
        }
    }
    // Starting from the stored block keeps the values that are not assigned here.
    S stats = history.GetStats();
    double* v = stats.Values;
    v[S::Lines] = selected;
    v[S::LinesToDo] = remaining;
    // The done figures are differences, so the parts add up to the whole: 10 selected with 4
    // remaining gives 6 done.
    v[S::LinesDone] = selected - remaining;
    v[S::Length] = total;
    v[S::LengthToDo] = remainingLength;
    v[S::LengthDone] = total - remainingLength;
    stats.Update(surveyTime, surveyDistance);
    history.SetStats(stats);
    history.SetState((history.GetState() | SessionHistory::CHistory::StateChanged) &
                     ~SessionHistory::CHistory::StateStatsCurrent);
}

void HighlightEveryNth(std::vector<bool>& highlighted, int n)
{
    // A step of 0 would divide by zero in the remainder below; with 1, all rows from the start on
    // are highlighted.
    if (n < 1)
        n = 1;
    // The start has to be found before the second loop overwrites the marks it is read from.
    int start = 0;
    for (size_t i = 0; i < highlighted.size(); ++i)
        if (highlighted[i])
        {
            start = static_cast<int>(i);
            break;
        }
    // With 8 rows, row 2 the first highlighted and n = 3, rows 2 and 5 end up highlighted and 3,
    // 4, 6 and 7 do not.
    for (size_t i = static_cast<size_t>(start); i < highlighted.size(); ++i)
        highlighted[i] = (static_cast<int>(i) - start) % n == 0;
}

const std::string& LineCoordinatesPath()
{
    // A local static is set up once, even with several threads, and the returned reference stays
    // valid while the program runs.
    static const std::string path = [] {
        std::string folder = Rux::get_current_path();
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        return folder + "DpCoordinates.rux";
    }();
    return path;
}

bool SendLineCoordinates(const CSession& session)
{
    // An empty selection returns before the export, so a file from an earlier send is not
    // overwritten with an empty one.
    if (session.GetSelectionCount() == 0)
        return false;
    return session.ExportSelectedLines(CString(LineCoordinatesPath().c_str()));
}
} // namespace Rux::SessionSetup
