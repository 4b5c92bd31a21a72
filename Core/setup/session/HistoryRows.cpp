/*
 * Turns the lines' recorded history into what a table needs: columns, headers, rows and cell
 * texts. The column functions all read one table, kKinds, which ties a column kind to its menu
 * bit, header and image. BuildHistoryRows yields pairs of line index and entry index rather than
 * texts, and HistoryCellText later formats one entry for one column kind. SetHistoryComment is the
 * one function here that changes the history.
 */
#include "Core/setup/session/HistoryRows.h"

#include "Core/session/History.h"
#include "Core/session/ProjectSettings.h"
#include "Core/session/Session.h"
#include "Core/setup/session/SessionSetupData.h"
#include "libraries/core/UnitFrontEnd.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/util/DateTimeText.h"
#include "libraries/util/Paths.h"
#include "platform/suite/UnitLibrary.h"

#include <ctime>

namespace Rux::SessionSetup
{
namespace
{
// One column: its kind, the menu bit that shows it, its header (a format when it holds %s) and its
// image index, -1 for none.
struct sKind
{
    int kind;
    std::uint32_t bit;
    const char* header;
    int image;
};
// The order of this table is the order in which HistoryColumns returns the columns. The bits don't
// follow that order, and the four MP and offtrack kinds share 0x40000, so they appear and vanish
// together. A new kind needs a row here, or it gets no bit, no header and no image.
const sKind kKinds[] = {
    {kHistLineName, 0x1, "  Line Name", -1},
    {kHistAction, 0x2, "Action", -1},
    {kHistSequence, 0x4, "Sequence", -1},
    {kHistStartDate, 0x8, "Start Date", -1},
    {kHistStartTime, 0x10, "Start Time", -1},
    {kHistEndDate, 0x20, "End Date", -1},
    {kHistEndTime, 0x40, "End Time", -1},
    {kHistDuration, 0x80, "Duration", 4},
    {kHistDistance, 0x8000, "Distance (%s)", -1},
    {kHistSpeed, 0x10000, "Speed (%s)", -1},
    {kHistFirstFix, 0x100, "First Fix", -1},
    {kHistLastFix, 0x200, "Last Fix", -1},
    {kHistStartMP, 0x40000, "Start MP", -1},
    {kHistEndMP, 0x40000, "End MP", -1},
    {kHistStartOfftrack, 0x40000, "Start Offtrack", -1},
    {kHistEndOfftrack, 0x40000, "End Offtrack", -1},
    {kHistTemplateDb, 0x400, "Template Db", 9},
    {kHistStorageDb, 0x800, "Raw Db", 8},
    {kHistDtmFile, 0x1000, "DTM", 6},
    {kHistSoundingGrid, 0x2000, "Sounding Grid", 7},
    {kHistUser, 0x20000, "User", -1},
    {kHistComment, 0x4000, "Comment", 5},
};

const sKind* Find(int kind)
{
    for (const sKind& k : kKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

CString FileNameOf(const CString& path)
{
    return GetFileNameFromPath(path);
}

// mktime works out the day of the week from the date, which strftime then prints in short form.
// SYSTEMTIME counts years from 0 and months from 1, std::tm years from 1900 and months from 0,
// hence the two subtractions. The hour is set to noon so that a daylight-saving shift of an hour
// cannot move the result to the neighbouring day.
CString Weekday(const SYSTEMTIME& t)
{
    std::tm tm{};
    tm.tm_year = t.wYear - 1900;
    tm.tm_mon = t.wMonth - 1;
    tm.tm_mday = t.wDay;
    tm.tm_hour = 12;
    std::mktime(&tm);
    char text[16] = {};
    std::strftime(text, sizeof text, "%a", &tm);
    return text;
}
} // namespace

std::uint32_t HistoryColumnBit(int kind)
{
    const sKind* k = Find(kind);
    return k ? k->bit : 0;
}

// The first two kinds pass whatever the bits say. For example, 0x80 gives kinds 1, 2 and 8: Line
// Name, Action and Duration.
std::vector<int> HistoryColumns(std::uint32_t columnBits)
{
    std::vector<int> kinds;
    for (const sKind& k : kKinds)
        if (k.kind <= kHistAction || (columnBits & k.bit))
            kinds.push_back(k.kind);
    return kinds;
}

// Only the distance and speed headers hold a %s, so only they go through Format; the others are
// copied as they stand. An unknown kind gives an empty text.
CString HistoryHeaderText(int kind)
{
    const sKind* k = Find(kind);
    if (!k)
        return CString();
    CString text;
    const CProjectSettings& project = CProjectSettings::Instance();
    // The headers are the table's own formats.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    if (kind == kHistDistance)
        text.Format(k->header, project.GetDirectionReferenceName(project.GetDistanceReference()).GetString());
    else if (kind == kHistSpeed)
    {
        const int unit = project.GetSpeedUnit();
        // A rate kind has a label of its own; otherwise the label is the length unit's
        // abbreviation with "/s" added.
        const CString label = IsRateKind(unit) ? GetUnitLabel(unit, true) : CString(GetUnitAbbr()) + "/s";
        text.Format(k->header, label.GetString());
    }
    else
        text = k->header;
#pragma GCC diagnostic pop
    return text;
}

int HistoryHeaderImage(int kind)
{
    const sKind* k = Find(kind);
    return k ? k->image : -1;
}

// Lines that are unselected (unless showAll is set), not found in the session or without entries
// give no rows. Two lines with 2 and 1 entries, at indexes 0 and 1, give (0,0), (0,1), (-1,-1),
// (1,0).
std::vector<sHistoryRow> BuildHistoryRows(const CSession& session, const SessionHistory::CHistory& history,
                                          const std::vector<sHistoryLine>& lines, bool showAll)
{
    std::vector<sHistoryRow> rows;
    for (const sHistoryLine& element : lines)
    {
        if (!element.selected && !showAll)
            continue;
        const CSurveyLine* line = session.GetLine(element.index);
        SessionHistory::CLineHistory lh;
        if (!line || !history.GetLineHistory(line, lh) || lh.Entries.empty())
            continue;
        // The separator goes in before a block, and only once that block is known to have entries,
        // so the list neither starts nor ends with one and two never meet.
        if (!rows.empty())
            rows.push_back({});
        for (size_t i = 0; i < lh.Entries.size(); ++i)
            rows.push_back({element.index, static_cast<int>(i)});
    }
    return rows;
}

CString HistoryCellText(const CSessionSetupData& data, const CSurveyLine& line, const SessionHistory::CMetaData& e,
                        int kind)
{
    // A replanned entry shows "n/a" for every kind from Sequence to End Offtrack. This test relies
    // on the order of eHistoryColumn: a kind inserted between those two falls under it as well.
    if (kind >= kHistSequence && kind <= kHistEndOfftrack && e.Action == SessionHistory::RePlanned)
        return "n/a";
    CString text;
    double duration = 0.0, distance = 0.0, speed = 0.0;
    // Builds the format first, then the text: with 2 decimals the format is "%10.2lf ", and 12.5
    // is padded to ten characters and followed by a space.
    auto number = [&](double value) {
        CString format;
        format.Format("%%10.%dlf ", CProjectSettings::Instance().GetDecimals());
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        text.Format(format.GetString(), value);
#pragma GCC diagnostic pop
        return text;
    };
    switch (kind)
    {
    case kHistLineName: return CString(line.GetLineName().c_str());
    case kHistAction: return SessionHistory::GetActionName(e.Action);
    case kHistSequence: text.Format("%d", e.Sequence); return text;
    case kHistStartDate:
        text.Format("%s %s", Weekday(e.Start.Time).GetString(), FormatDateTime(&e.Start.Time, false).c_str());
        return text;
    case kHistStartTime: return CString(FormatTimeDate(&e.Start.Time, false).c_str());
    case kHistEndDate: return CString(FormatDateTime(&e.End.Time, false).c_str());
    case kHistEndTime: return CString(FormatTimeDate(&e.End.Time, false).c_str());
    case kHistDuration: return CString(FormatTimeSpan(e.Start.Time, e.End.Time, 0).c_str());
    case kHistDistance:
        return data.FormatEventDistance({e.Start.Easting, e.Start.Northing, e.End.Easting, e.End.Northing});
    case kHistSpeed:
        // GetFigures fills all three values, but only the speed is used; zero or less is shown as
        // "n/a".
        e.GetFigures(duration, distance, speed);
        return speed > 0.0 ? data.FormatSpeed(speed, false) : CString("n/a");
    case kHistFirstFix: text.Format("%d", e.Start.Fix); return text;
    case kHistLastFix: text.Format("%d", e.End.Fix); return text;
    case kHistStartMP: return number(e.Start.MP);
    case kHistEndMP: return number(e.End.MP);
    case kHistStartOfftrack: return number(e.Start.Across);
    case kHistEndOfftrack: return number(e.End.Across);
    case kHistTemplateDb: return FileNameOf(e.TemplateDb);
    case kHistStorageDb: return FileNameOf(e.StorageDb);
    case kHistDtmFile: return FileNameOf(e.DtmFile);
    case kHistSoundingGrid: return FileNameOf(e.SoundingGrid);
    case kHistUser: return e.User;
    case kHistComment: return e.Comment;
    default: return CString();
    }
}

// The entry is changed in the local lh, so the edit counts only once SetLineHistory has stored it
// under its key. An equal comment returns false before that, which lets a caller take true as a
// real change.
bool SetHistoryComment(SessionHistory::CHistory& history, const CSurveyLine* line, int entry, const CString& comment)
{
    SessionHistory::CLineHistory lh;
    if (!line || !history.GetLineHistory(line, lh) || entry < 0 || entry >= static_cast<int>(lh.Entries.size()))
        return false;
    if (lh.Entries[static_cast<size_t>(entry)].Comment == comment)
        return false;
    lh.Entries[static_cast<size_t>(entry)].Comment = comment;
    history.SetLineHistory(lh.GetKey(), lh);
    return true;
}
} // namespace Rux::SessionSetup
