#pragma once
// The rules of the additional main lines page without its grid: the choice
// lists of lines (with the decorations that tell equal names apart), the
// offset sources, and what an edit of a row stores in the session's raw
// 312-byte main line record. A record is read whole, changed in the edited
// field and written back whole, so bytes the page does not edit stay as read.
#include "Core/session/Session.h"

#include <string>
#include <vector>

class CSysDefList;
class CObsDefList;

namespace Rux::SessionSetup
{
inline constexpr int kMainLineRecords = 10;
inline constexpr int kMainLineDescriptionChars = 14;
inline constexpr int kMsgManualOffsetTooLarge = 5157;

// One entry of a combo list: text and item data.
struct sMainLineChoice
{
    CString text;
    std::int32_t data = 0;
};

// The line lists by type (0 points, 1 single lines, 2 routes), each sorted
// without case and led by "<none>" (0). The data of a line is its session
// index + 1.
struct sMainLineChoices
{
    std::vector<sMainLineChoice> byType[3];
    bool fileDecoration = false;
    bool recordDecoration = false;
};
sMainLineChoices BuildMainLineChoices(const CSession& session);
// The line of a choice's data, null for "<none>" or a stale value.
CSurveyLine* MainLineChoiceLine(const CSession& session, std::int32_t data);
// The list of a record's type: points for 0, single lines for 1, routes otherwise.
const std::vector<sMainLineChoice>& ChoicesOfType(const sMainLineChoices& choices, int type);

// "<none>" (0), "[Manual]" (-1), then every "Generic" observation of a
// "Miscellaneous System" whose name contains "OFFSET": "system - observation".
std::vector<sMainLineChoice> BuildOffsetSources(const CSysDefList* systems, const CObsDefList* observations);

// The texts and states of one row.
struct sMainLineRow
{
    CString description;
    std::int32_t lineData = 0;     // the found line's choice data, 0 "<none>"
    std::int32_t offsetSource = 0; // 0 for record 0 and for points
    CString manual;                // "%.2lf" of the offset, or "---"
    bool readOnly = true;          // columns 1 to 3
    bool offsetReadOnly = true;    // column 4
    bool manualReadOnly = true;    // column 5
};
sMainLineRow MainLineRow(const CSession& session, int record);

enum class eMainLineField
{
    Type,
    Name,
    Description,
    Offset,
    Manual,
};
struct sMainLineEdit
{
    eMainLineField field = eMainLineField::Type;
    std::int32_t itemData = 0; // Type, Name, Offset
    std::string text;          // Description, Manual
};
struct sMainLineEditResult
{
    bool refill = false;
    int message = 0; // kMsgManualOffsetTooLarge when the offset was refused
};
// Applies one edit to record (1 to 9; record 0 is never written).
sMainLineEditResult ApplyMainLineEdit(CSession& session, int record, const sMainLineEdit& edit);
} // namespace Rux::SessionSetup
