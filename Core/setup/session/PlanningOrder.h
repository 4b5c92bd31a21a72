#pragma once
// The rules of the planning pages without their lists and grids: moving a
// line in the selection (locked order rotates the whole list, unlocked
// order exchanges two places, the line being recorded stays first), the
// status of a line from its history, re-planning, the planning statistics,
// highlighting every n-th row and the waypoint file that "Send" writes.
#include "platform/mfc/CString.h"

#include <functional>
#include <string>
#include <vector>

class CSession;
class CSurveyLine;
namespace SessionHistory
{
class CHistory;
}

namespace Rux::SessionSetup
{
enum class ePlanningMove
{
    First,
    Up,
    Down,
};

struct sMoveRules
{
    bool locked = false; // the priority order is locked
    // The line planning page rotates at the ends of the list ("Up" on the
    // first row, "Down" on the last); the overview page swaps there.
    bool rotateAtEnds = true;
    // A recording is running: its line (the current line) stays first.
    bool recording = false;
};

// Moves the selection entry at position c; returns the position the moved
// line ends at (the row to select), or -1 when nothing moved.
int MoveSelectedLine(CSession& session, ePlanningMove move, int c, const sMoveRules& rules);
// Sorts the selection (key 0 name, 1 file, 2 type, 3 number in the name,
// 4 bearing, 5 status); with a recording its line is put back first.
void SortSelectedLines(CSession& session, int key, bool ascending, bool recording);

// The action of the line's last history entry, 0 without history.
int LineStatus(const SessionHistory::CHistory& history, const CSurveyLine* line);
// Sets or clears the surveyed flag of every selected line from its status.
void UpdateSurveyedFlags(CSession& session, const SessionHistory::CHistory& history);

// Adds a Re-Planned entry to each line whose status is neither Planned nor
// Re-Planned; returns how many were added.
int ReplanLines(const CSession& session, SessionHistory::CHistory& history, const std::vector<int>& lineIndexes);

// Recomputes the statistics block of the history from the selection: the
// length of a line is given by the caller (0 for a point); nominal speed
// and speed mode are kept. Marks the history modified.
void UpdatePlanningStatistics(const CSession& session, SessionHistory::CHistory& history,
                              const std::function<double(CSurveyLine*)>& lineLength);

// "Highlight every n-th line": from the first highlighted row (or row 0
// when that is row 0 or none) every n-th row is highlighted and the rows
// between are not; rows above the start keep their state.
void HighlightEveryNth(std::vector<bool>& highlighted, int n);

// The waypoint file "Send" writes. Its folder is the working folder of the
// program and the driver processes it starts, taken once when the program
// starts (the first call), so a later change of the current folder cannot
// move it; the frame removes the file there when it closes.
const std::string& LineCoordinatesPath();
// Writes the selected lines into that file (atomically); false when it
// could not be written or there is nothing to send.
bool SendLineCoordinates(const CSession& session);
} // namespace Rux::SessionSetup
