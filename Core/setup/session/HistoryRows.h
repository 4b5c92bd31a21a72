#pragma once
// The rules of the line history dialog without its grid: which columns a
// column word shows, which rows a line list gives (one per history entry,
// a separator between two lines' blocks), the text of a cell, and the
// edits (comment, delete) on the working history.
#include "platform/mfc/CString.h"

#include <cstdint>
#include <vector>

class CSession;
class CSurveyLine;
namespace SessionHistory
{
class CHistory;
struct CMetaData;
} // namespace SessionHistory

namespace Rux::SessionSetup
{
class CSessionSetupData;

// Column kinds, in display order.
enum eHistoryColumn : int
{
    kHistLineName = 1,
    kHistAction,
    kHistSequence,
    kHistStartDate,
    kHistStartTime,
    kHistEndDate,
    kHistEndTime,
    kHistDuration,
    kHistDistance,
    kHistSpeed,
    kHistFirstFix,
    kHistLastFix,
    kHistStartMP,
    kHistEndMP,
    kHistStartOfftrack,
    kHistEndOfftrack,
    kHistTemplateDb,
    kHistStorageDb,
    kHistDtmFile,
    kHistSoundingGrid,
    kHistUser,
    kHistComment,
};
inline constexpr std::uint32_t kHistoryFitColumns = 0x100000;

// The menu bit of a column kind (the four offsets share one).
std::uint32_t HistoryColumnBit(int kind);
// Line Name and Action, then every kind whose bit is set.
std::vector<int> HistoryColumns(std::uint32_t columnBits);
// The header text and image (-1 none) of a kind.
CString HistoryHeaderText(int kind);
int HistoryHeaderImage(int kind);

struct sHistoryLine
{
    int index = -1;
    bool selected = false;
};
// A row: a history entry (line, entry index) or a separator (-1, -1).
struct sHistoryRow
{
    int line = -1;
    int entry = -1;
    bool IsSeparator() const { return line < 0; }
};
std::vector<sHistoryRow> BuildHistoryRows(const CSession& session, const SessionHistory::CHistory& history,
                                          const std::vector<sHistoryLine>& lines, bool showAll);

CString HistoryCellText(const CSessionSetupData& data, const CSurveyLine& line, const SessionHistory::CMetaData& entry,
                        int kind);

// Replaces the comment of an entry; false when there is no such entry or
// the comment is the same.
bool SetHistoryComment(SessionHistory::CHistory& history, const CSurveyLine* line, int entry, const CString& comment);
} // namespace Rux::SessionSetup
