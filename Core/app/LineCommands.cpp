// The line commands: see LineCommands.h.
#include <cctype>
#include <cstdlib>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <filesystem>

#include "Core/app/LineCommands.h"

#include "Core/app/DocumentMessages.h"
#include "Core/app/SessionSetupRun.h"
#include "Core/session/SurveyLineLoader.h"
#include "Core/session/SurveyLineTransformation.h"
#include "Core/worker/FrameNotifications.h"
#include "libraries/cad/file_kinds.h"
#include "libraries/core/QLog.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "platform/win32/MessageBox.h"

namespace Rux::App
{
namespace
{
// Quality-log code for a change of line; both directions use it, so the log entry alone doesn't
// tell next from previous.
constexpr int kLinesQualityNextLine = 9;
constexpr int32_t kLinesRouteOffsetFlag = 8;

// The field may fill its whole size without a closing zero; strnlen stops at `size`, so such a
// field comes back whole and nothing past it is read.
std::string LinesText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

// The error_code overload makes an unreadable path count as missing instead of throwing. A folder
// of that name counts as missing too.
bool LinesFileExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// The record's path, cut to what the record holds.
void LinesPutPath(sSteeredLine& record, const std::string& path)
{
    // Clearing the whole field first supplies the closing zero and leaves no tail of a longer,
    // older path. At most size - 1 bytes are then copied.
    std::memset(record.path, 0, sizeof record.path);
    std::memcpy(record.path, path.data(), std::min(path.size(), sizeof record.path - 1));
}

// Index isn't compared, only record and file, so two orders still match after the lines were read
// again and moved to other indices. Lists of different length are unequal.
bool LinesSameOrder(const std::vector<CSession::PRIORITY>& a, const std::vector<CSession::PRIORITY>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CSession::PRIORITY& x, const CSession::PRIORITY& y) {
                          return x.Record == y.Record && strncmp(x.File, y.File, sizeof x.File) == 0;
                      });
}

// Record numbers are compared together with the file, since two line files can use the same
// number.
bool LinesSameLine(const CSurveyLine& a, const CSurveyLine& b)
{
    return a.GetRecordNumber() == b.GetRecordNumber() && a.GetFileName() == b.GetFileName();
}
} // namespace

sLineOffsetResetChoice CLineCommands::s_lineOffsetChoice;

CLineCommands::CLineCommands(ILineCommandsHost& host, IDocumentPort& port, CSession& session,
                             SessionHistory::CHistory& history, CDocumentMutex& mutex, CDocumentBoxes& boxes,
                             const CObjDefList& objects, const CNodeDefList& nodes)
    : m_host(host), m_port(port), m_session(session), m_sessionHistory(history), m_docMutex(mutex), m_boxes(boxes),
      m_objects(objects), m_nodes(nodes)
{}

// An index outside 0 to 9 is ignored. For index 0 the label and type stay zeroed, as only
// additional main lines carry them; a null line is passed on to FillLineRecord as it is.
void CLineCommands::UpdateLineRecord(int index, bool refreshRouteTexts)
{
    if (index < 0 || index >= 10)
        return;
    if (index == 0 && refreshRouteTexts)
        m_session.UpdateCurrentRouteInfo();
    CSurveyLine* line = nullptr;
    CSession::sAddMainLine mainLine{};
    if (index == 0)
    {
        line = m_session.GetCurrentLine();
        // The flag is written to the session's own line, not just to the record, and is cleared
        // again when the offset is off.
        if (line && line->GetLineType() == CSurveyLine::Route)
            line->SetFlag(kLinesRouteOffsetFlag, m_routeOffsetOn);
    }
    else
    {
        mainLine = m_session.GetAdditionalMainLine(index);
        line = const_cast<CSurveyLine*>(m_session.GetMainLineGeometry(index));
    }
    FillLineRecord(m_lineRecords[index], index, line, mainLine.Label, sizeof mainLine.Label, mainLine.Type,
                   m_host.RunMode() == RunModeOnline);
}

// The route texts are refreshed once, with record 0, before the other nine records are filled.
void CLineCommands::UpdateLineRecords()
{
    for (int i = 0; i < 10; ++i)
        UpdateLineRecord(i, i == 0);
}

// The distance is at least 1.0: the initial 0.0 gives 1.0, while 25.0 stays 25.0.
double CLineCommands::RouteOffsetDistance() const
{
    return std::max(m_routeOffsetDistance, 1.0);
}

// Null means the line can be reversed. The missing line is tested first because the later checks
// use the pointer, and ReverseLineHeading relies on null implying that there is a current line.
const char* CLineCommands::ReverseRefusal()
{
    // Measuring along the line moves its section search: not const.
    CSurveyLine* line = m_session.GetCurrentLine();
    const int bearingRule = m_session.AutoSurvey.LineBearingType;
    if (!line)
        return DocText::kNoLineToReverse;
    // The view names no current line then: the session's would be reversed
    // unseen.
    if (!UnfollowedReplayLineNote().empty())
        return DocText::kReverseUnfollowedReplay;
    if (line->GetLineType() == CSurveyLine::Point)
        return DocText::kPointNotReversed;
    if (bearingRule == 1)
        return DocText::kReverseByHeading;
    // Rule 2 allows reversal only while both distances are zero or more. With 1005 from the start
    // and -5 to the end the answer is a refusal. Because the whole test is negated, a distance
    // that isn't a number refuses as well.
    if (bearingRule == 2 && !(line->GetAlongFromStart(m_steeredPosition.easting, m_steeredPosition.northing) >= 0.0 &&
                              line->GetAlongToEnd(m_steeredPosition.easting, m_steeredPosition.northing) >= 0.0))
        return DocText::kReverseOutsideLine;
    return nullptr;
}

// An empty text means no objection. The checks run from settings to content, so a session that
// forbids manual selection says so even when it also has no lines.
std::string CLineCommands::AdjacentLineRefusal() const
{
    if (m_session.AutoSurvey.NextLineSelType == 2)
        return DocText::kNoManualLineSelection;
    if (m_host.IsBatchRun())
        return DocText::kNoLineChangeInBatch;
    if (m_session.GetSelectionCount() == 0)
    {
        // The lines may be missing because their database could not be read.
        std::string unread = m_session.UnreadLineDatabases();
        if (unread.empty())
            return DocText::kNoLinesSelected;
        // The reason becomes a sentence of its own after the first text, hence the capital. The
        // cast is needed because toupper is undefined for a negative char, and the empty test
        // above makes unread[0] valid.
        unread[0] = char(std::toupper(static_cast<unsigned char>(unread[0])));
        return std::string(DocText::kNoLinesSelected) + " " + unread + ".";
    }
    return {};
}

// With `ask` false a refusal is silent and a route is reversed without a question. The question
// comes before the mutex is taken, so the worker isn't held up while the box is open.
bool CLineCommands::ReverseLineHeading(bool ask)
{
    if (const char* why = ReverseRefusal())
    {
        // Asked from a key or the menu: the operator hears why nothing happens.
        if (ask)
            m_boxes.Show(why, MB_ICONINFORMATION | MB_OK);
        return false;
    }
    CSurveyLine* line = m_session.GetCurrentLine();
    // Only routes are confirmed; any answer but Yes leaves the line as it was.
    if (ask && line->GetLineType() == CSurveyLine::Route &&
        m_boxes.Show(DocText::FormatText(DocText::kReverseRoute, {line->GetLineName()}), MB_ICONQUESTION | MB_YESNO) !=
            IDYES)
        return false;
    {
        // The lock covers the reversal alone and is gone before the worker is asked and the views
        // are updated.
        CDocumentLock lock(m_docMutex);
        if (!lock)
            return false;
        line->Reverse(true);
    }
    m_port.RequestWorker(WorkerRequest::StorageAndSession);
    m_host.Tools().UpdateAllViews(Worker::HintValue(Worker::eViewHint::LinesChanged));
    m_host.Tools().WriteHistoryEvent(110, "Reverse Line", m_session.GetCurrentLineName().str());
    m_host.WriteRecordingHistory(110, m_session.GetCurrentLineName().str());
    return true;
}

// Shared path of the next and previous commands. A refusal is logged even when no box is shown; a
// failure inside PrepareNextLine, such as a mutex that can't be had, returns false without a
// message.
bool CLineCommands::SelectAdjacentLine(bool forward, bool ask)
{
    if (const std::string why = AdjacentLineRefusal(); !why.empty())
    {
        QLog::Log(QLog::Info, "%s not selected: %s", forward ? "Next line" : "Previous line", why.c_str());
        if (ask)
            m_boxes.Show(why, MB_ICONINFORMATION | MB_OK);
        return false;
    }
    if (!PrepareNextLine(forward))
        return false;
    m_port.RequestWorker(WorkerRequest::StorageAndSession);
    m_host.Tools().UpdateAllViews(Worker::HintValue(Worker::eViewHint::LinesChanged));
    SYSTEMTIME now{};
    GetSystemTime(&now);
    m_host.Tools().AddQualityLogEntry(kLinesQualityNextLine, now);
    // The name is read after the switch, so both histories record the line changed to, not the one
    // left.
    m_host.Tools().WriteHistoryEvent(forward ? 109 : 108, forward ? "Next Line" : "Previous Line",
                                     m_session.GetCurrentLineName().str());
    m_host.WriteRecordingHistory(forward ? 109 : 108, m_session.GetCurrentLineName().str());
    return true;
}

bool CLineCommands::SelectNextLine(bool ask)
{
    return SelectAdjacentLine(true, ask);
}

bool CLineCommands::SelectPreviousLine(bool ask)
{
    return SelectAdjacentLine(false, ask);
}

// Unlike SelectAdjacentLine this sends no worker request, updates no view and writes no history; a
// caller that needs those does them itself.
bool CLineCommands::SelectNearestLine(double easting, double northing)
{
    if (!m_session.SelectNearestLine(easting, northing))
        return false;
    if (m_host.RunMode() == RunModeOnline)
    {
        // The line is turned by the last steered position and heading, not by the point passed in,
        // which only served to pick the line.
        m_session.AutoDirectCurrentLine(m_steeredPosition.easting, m_steeredPosition.northing, m_vesselHeading);
        m_host.SetRecordingCounter(1);
    }
    m_host.SettleRecordingFileNames();
    return true;
}

// A line already in the session is reused, so repeated calls add no duplicates. Takes no mutex
// itself.
void CLineCommands::AddAndSelectMainLine(const CSurveyLine& line)
{
    int index = -1;
    for (int i = 0; i < m_session.GetLineCount() && index < 0; ++i)
        if (LinesSameLine(*m_session.GetLine(i), line))
            index = i;
    if (index < 0)
    {
        // The copy is taken to be the last line of the session, hence count - 1 as its index.
        m_session.AddLineCopy(line, false);
        index = m_session.GetLineCount() - 1;
    }
    // The line is taken out of the selection first, so that SelectLine enters it afresh even when
    // it was selected already.
    m_session.DeselectLine(index);
    m_session.SelectLine(index, true);
}

// Looks for the file of record 0 in turn at its own path, in the project's line folder and, for an
// old project file, under the converted extension. A hit corrects the record's path and ends the
// search. Failing all three, the line is rebuilt from the record's own values. The result is true
// on every path, so it tells the caller nothing about success.
bool CLineCommands::LocateLineDatabase()
{
    sSteeredLine& record = m_lineRecords[0];
    sLineReference reference{};
    // The reference starts zeroed and its last byte is left alone, which keeps both texts
    // terminated. The name copy is also limited by the source field; the path copy relies on
    // record.path being at least that long.
    std::memcpy(reference.FileName, record.path, sizeof reference.FileName - 1);
    std::memcpy(reference.LineName, record.name, std::min(sizeof reference.LineName - 1, sizeof record.name));
    reference.LineType = record.kind;
    reference.StartEasting = record.startEasting;
    reference.StartNorthing = record.startNorthing;
    reference.EndEasting = record.endEasting;
    reference.EndNorthing = record.endNorthing;
    reference.Value1 = record.value1;
    reference.Value2 = record.value2;
    reference.Radius = record.radius;
    reference.StartKPkm = record.startKPkm;
    reference.EndKPkm = record.endKPkm;
    reference.Colour = record.colour;
    reference.RecordNumber = record.recordNumber;
    CSurveyLine line;
    // Nothing else here fills `line`, so the section count tested further down shows whether the
    // record's values gave a usable line.
    CSurveyLineLoader loader(line, reference, true, false, CSurveyLineLoader::ProjectSectionReader());

    const std::string database = LinesText(record.path, sizeof record.path);
    const std::string lineName = LinesText(record.name, sizeof record.name);
    if (LinesFileExists(database))
    {
        // Clearing the flag lets a later loss of the file be reported again.
        m_lineDatabaseMissing = false;
        return true;
    }
    const std::filesystem::path name = std::filesystem::path(database).filename();
    const std::string lineData = m_port.ProjectFolders()->GetFolder(kProjectFolderLineData, true).str();
    if (!name.empty())
    {
        // Only the file name is kept from the old path. Folder and name are joined as they are, so
        // the folder has to end in a separator.
        const std::string moved = lineData + name.string();
        if (LinesFileExists(moved))
        {
            LinesPutPath(record, moved);
            m_lineDatabaseMissing = false;
            return true;
        }
        std::string extension = name.extension().string();
        // The comparison ignores case, so ".PRO" is treated alike. The extension is replaced on a
        // copy, because `name` is still needed for the message.
        if (strcasecmp(extension.c_str(), ".pro") == 0)
        {
            // An old project file whose lines now live in a geometry-block
            // file of the same name.
            const std::string converted =
                lineData + std::filesystem::path(name)
                               .replace_extension(Rux::ylm::file_extension(Rux::ylm::kind_line_planning))
                               .string();
            if (LinesFileExists(converted))
            {
                LinesPutPath(record, converted);
                m_lineDatabaseMissing = false;
                return true;
            }
            if (!m_lineDatabaseMissing)
            {
                QLog::LogEx(QLog::MaskMessageBox, QLog::Warning, "%s",
                            DocText::FormatText(DocText::kLineDatabaseNotFound, {name.string(), lineName}).c_str());
                // Set before the rebuilding step below, this also suppresses the route message
                // there, so one call shows at most one box.
                m_lineDatabaseMissing = true;
            }
        }
    }
    // The rebuilt line needs something to identify it, a record number or a name, and at least one
    // section; otherwise the session is left as it is.
    if ((record.recordNumber > 0 || !lineName.empty()) && line.GetSectionCount() > 0)
    {
        AddAndSelectMainLine(line);
        const std::string surveyDatabase = m_host.DatabasePath();
        if (line.GetLineType() == CSurveyLine::Route && !surveyDatabase.empty() && !m_lineDatabaseMissing)
        {
            // getenv gives null for an unset variable, and a std::string must not be made from
            // null. Any value other than "Process" or "Batch" gets the shorter text without the
            // survey database.
            const char* mode = std::getenv("Mode");
            const std::string runMode = mode ? mode : "";
            std::string text;
            if (runMode == "Process")
                text = DocText::FormatText(DocText::kReplayRouteDatabaseNotFound, {surveyDatabase, database, lineName});
            else if (runMode == "Batch")
                text = DocText::FormatText(DocText::kBatchRouteDatabaseNotFound, {surveyDatabase, database, lineName});
            else
                text = DocText::FormatText(DocText::kRouteDatabaseNotFound, {database, lineName});
            QLog::LogEx(QLog::MaskMessageBox, QLog::Fatal, "%s", text.c_str());
        }
        // Set for every rebuilt line, also for one that isn't a route and so raised no message.
        m_lineDatabaseMissing = true;
    }
    return true;
}

// Goes through the selected lines, marks each as surveyed or not, and sums lengths, times and
// distances into the history's statistics. With lengths 1000, 2000 and 500 and only the first
// done, LinesToDo is 2 and LengthToDo 2500.
void CLineCommands::UpdateLineHistoryStatistics()
{
    double total = 0.0, doneLength = 0.0, surveyedTime = 0.0, surveyedDistance = 0.0;
    int done = 0;
    const int selected = m_session.GetSelectionCount();
    CSurveyLineTransformation* transformation = m_session.GetLineTransformation();
    for (int i = 0; i < selected; ++i)
    {
        CSession::PRIORITY entry{};
        CSurveyLine* line = m_session.GetLine(m_session.GetSelection(entry, i).Index);
        // A selection without a line adds no length, but still counts in Lines and LinesToDo,
        // which come from the selection count.
        if (!line)
            continue;
        // The length comes through the line transformation when the session has one, so all
        // lengths in a total are measured the same way.
        const double length = transformation ? transformation->GetLineMeasure(line, CSurveyLine::WholeLine)
                                             : line->GetLength(CSurveyLine::WholeLine);
        total += length;
        SessionHistory::CLineHistory history;
        const bool found = m_sessionHistory.GetLineHistory(line, history) && !history.Entries.empty();
        bool surveyed = false;
        if (found)
        {
            const int action = history.Entries.back().Action;
            // The last entry decides: work after planning sets the mark, and a later RePlanned
            // entry takes it away. `found` requires at least one entry, so back() is valid.
            surveyed = action != SessionHistory::Planned && action != SessionHistory::RePlanned;
        }
        // Done before lines without history are skipped, so that an old mark on such a line is
        // cleared.
        line->SetFlag(CSurveyLine::FlagSurveyed, surveyed);
        if (!found)
            continue;
        // Done: worked on (surveyed or replayed) and not planned again since.
        history.UpdateFlags();
        const int32_t flags = history.GetLine().Flags;
        if (flags != 0 && !(flags & SessionHistory::CLine::HasRePlanned))
        {
            ++done;
            doneLength += length;
        }
        // Time and distance are added for each line with history, also for one that isn't counted
        // as done.
        double time = 0.0, distance = 0.0, speed = 0.0;
        history.GetTotals(time, distance, speed);
        surveyedTime += time;
        surveyedDistance += distance;
    }
    // A copy is changed and put back. The values must be in place before Update, which works from
    // them.
    SessionHistory::CStats stats = m_sessionHistory.GetStats();
    double* v = stats.Values;
    v[SessionHistory::CStats::Lines] = selected;
    v[SessionHistory::CStats::LinesToDo] = selected - done;
    v[SessionHistory::CStats::LinesDone] = done;
    v[SessionHistory::CStats::Length] = total;
    v[SessionHistory::CStats::LengthToDo] = total - doneLength;
    v[SessionHistory::CStats::LengthDone] = doneLength;
    // The statistics derive the percentages (0 for a total that is not
    // positive) and the time figures.
    stats.Update(surveyedTime, surveyedDistance);
    m_sessionHistory.SetStats(stats);
    // CheckLineDatabaseFiles clears the StateStatsCurrent bit again when the line files change.
    m_sessionHistory.SetState(m_sessionHistory.GetState() | SessionHistory::CHistory::StateChanged |
                              SessionHistory::CHistory::StateStatsCurrent);
}
// Does the switch itself without boxes, log or worker request; SelectAdjacentLine adds those.
bool CLineCommands::PrepareNextLine(bool next)
{
    if (m_host.IsBatchRun())
        return false;
    CDocumentLock lock(m_docMutex);
    if (!lock)
        return false;
    // The selection turns round so that the new first selection is the main
    // line; a session in automatic next-line mode or without a selection refuses.
    if (m_session.CycleSelections(next) == 0)
        return false;
    // Still under the mutex, so a worker that reads the lines under it doesn't meet the new main
    // line before it is turned.
    FollowNewMainLine();
    return true;
}

// The counter is reset before the file names are settled, because the names follow it. Takes no
// mutex; PrepareNextLine already holds it here.
void CLineCommands::FollowNewMainLine()
{
    if (m_host.RunMode() != RunModeOnline)
        return;
    m_session.AutoDirectCurrentLine(m_steeredPosition.easting, m_steeredPosition.northing, m_vesselHeading);
    m_host.SetRecordingCounter(1);
    m_host.SettleRecordingFileNames();
}

void CLineCommands::FollowLinesIntoDatabase()
{
    LocateLineDatabase();
    std::error_code ec;
    if (!m_lastLineFile.empty() && std::filesystem::exists(m_lastLineFile, ec))
    {
        const CString file(m_lastLineFile.c_str());
        // The database must be added first, since the record is then looked up among its lines.
        m_session.AddLineDatabase(file, false, false);
        m_session.SelectLineByRecord(m_lastLineRecord, file, true);
    }
}

// Old entries go before the current line is tested, so a header without a current line ends up
// with none rather than with a stale one.
void CLineCommands::RecordSailedLine(CHdrList& header)
{
    CDocumentLock lock(m_docMutex, true);
    if (!lock)
        return;
    // Each call removes one record; the loop runs until none is left, so the header holds at most
    // one afterwards.
    while (header.RemoveRecord(HdrId::LineName_iH0000, 1))
    {}
    const CSurveyLine* line = m_session.GetCurrentLine();
    if (!line)
        return;
    // Zeroed because the record is stored as raw bytes, unused ones included. snprintf cuts a long
    // name and still terminates it.
    sHdrLineNameRecord record{};
    std::snprintf(record.name, sizeof record.name, "%s", line->GetLineName().c_str());
    record.lineNumber = line->GetRecordNumber();
    header.AddRecord(HdrId::LineName_iH0000, int(sizeof record), &record, -1);
}

void CLineCommands::ForgetSailedLine(CHdrList& header)
{
    CDocumentLock lock(m_docMutex, true);
    if (!lock)
        return;
    while (header.RemoveRecord(HdrId::LineName_iH0000, 1))
    {}
}

// Reads the recorded name and number, undoes the order left by the previous replay, then makes the
// matching line current. False means no line was followed; when there is a current line, it is
// then remembered for UnfollowedReplayLineNote.
bool CLineCommands::SelectSailedLine(const CHdrList& header)
{
    std::string name;
    int32_t number = 0;
    const sHdrEntry* entry = header.FindEntry(HdrId::LineName_iH0000, 1);
    // The size test covers the name field and the number after it, so a shorter record is treated
    // as naming no line. The number is copied bytewise because the data need not be aligned.
    if (entry && entry->data() && entry->Size >= sHdrLineNameRecord::kNameReadLength + sizeof(int32_t))
    {
        // Outside input: the name ends inside its field.
        const char* text = reinterpret_cast<const char*>(entry->data());
        name.assign(text, strnlen(text, sizeof sHdrLineNameRecord::name - 1));
        std::memcpy(&number, text + offsetof(sHdrLineNameRecord, lineNumber), sizeof number);
    }
    CDocumentLock lock(m_docMutex, true);
    if (!lock)
        return false;
    // Each replay starts from the plan, not from where the last one turned
    // the order to.
    if (!m_replayOrder.empty() && LinesSameOrder(m_session.Selections, m_replayOrder))
        RestoreOrder(m_plannedOrder);
    // Both orders belong to the previous replay and are dropped even when the operator's changes
    // kept them from being restored.
    m_plannedOrder.clear();
    m_replayOrder.clear();
    m_unfollowed = false;
    // Stored even when empty: the note uses it to tell "nothing recorded" from "not in this
    // session".
    m_recordedLineName = name;
    if (!name.empty())
        for (int i = 0; i < m_session.GetLineCount(); ++i)
        {
            const CSurveyLine* line = m_session.GetLine(i);
            // Name and number must both agree. The header holds no file name, so the first match
            // in session order is taken.
            if (!line || line->GetLineName() != name || line->GetRecordNumber() != number)
                continue;
            // A copy, because MakeCurrentLine can change Selections itself.
            const std::vector<CSession::PRIORITY> planned = m_session.Selections;
            if (!m_session.MakeCurrentLine(CString(line->GetFileName().c_str()), number, true))
                break;
            // Without a change the two orders stay empty, which RestorePlannedOrder reads as
            // nothing to undo.
            if (!LinesSameOrder(planned, m_session.Selections))
            {
                m_plannedOrder = planned;
                m_replayOrder = m_session.Selections;
            }
            return true;
        }
    // The line the replay cannot follow: the view says so while the session's
    // current line is the one it would otherwise name.
    if (const CSurveyLine* current = m_session.GetCurrentLine())
    {
        m_unfollowed = true;
        // File and record are kept instead of the pointer, so the comparison still works after the
        // lines have been read again.
        m_unfollowedFile = current->GetFileName();
        m_unfollowedRecord = current->GetRecordNumber();
    }
    return false;
}

// The note depends on which line is current: it disappears when another is chosen and returns if
// the same one becomes current again, until the next SelectSailedLine. ReverseRefusal uses it to
// block reversal.
std::string CLineCommands::UnfollowedReplayLineNote() const
{
    const CSurveyLine* current = m_session.GetCurrentLine();
    if (!m_unfollowed || m_host.RunMode() == RunModeOnline || !current ||
        current->GetRecordNumber() != m_unfollowedRecord || current->GetFileName() != m_unfollowedFile)
        return {};
    if (m_recordedLineName.empty())
        return DocText::kReplayLineNotRecorded;
    return DocText::FormatText(DocText::kReplayLineNotInSession, {m_recordedLineName});
}

void CLineCommands::RestorePlannedOrder()
{
    CDocumentLock lock(m_docMutex, true);
    if (!lock)
        return;
    if (!m_replayOrder.empty() && LinesSameOrder(m_session.Selections, m_replayOrder))
        RestoreOrder(m_plannedOrder);
    // Cleared whether or not the order was restored, so a second call does nothing.
    m_plannedOrder.clear();
    m_replayOrder.clear();
}

// Takes no mutex; both callers hold it, and they clear the saved order only after this call
// because `order` refers to it.
void CLineCommands::RestoreOrder(const std::vector<CSession::PRIORITY>& order)
{
    m_session.Selections = order;
    // The lines may have been read again since: the entries find theirs.
    m_session.ValidateSelections();
}

// An early return sends no request, so the worker is only disturbed when a line database was
// really refreshed.
void CLineCommands::CheckLineDatabaseFiles()
{
    if (m_host.RunMode() != RunModeOnline || m_doNotAutoCheckSessionFileChange)
        return;
    {
        // The worker reads the session's lines under the document mutex while
        // it follows them; a check that cannot have it waits for the next.
        CDocumentLock lock(m_docMutex, false);
        if (!lock || m_session.RefreshLineDatabases(false, false) == 0)
            return;
        // The statistics were worked out from the lines as they were before the refresh.
        m_sessionHistory.SetState(m_sessionHistory.GetState() & ~SessionHistory::CHistory::StateStatsCurrent);
    }
    m_port.RequestWorker(WorkerRequest::StorageAndSession);
}

void CLineCommands::UpdateSteeredNode()
{
    // Forgetting first means that each early return below leaves both references 0.
    ForgetSteeredNode();
    // One pass for the lowest number: the numbers come from the database.
    const sObjDef* object = nullptr;
    // Negative priorities don't take part, and the strict comparison keeps the first of equals:
    // from -1, 3 and 0 the object with 0 is chosen.
    for (const sObjDef* o : m_objects)
        if (o->priority >= 0 && (object == nullptr || o->priority < object->priority))
            object = o;
    if (object == nullptr)
        object = m_objects.FindVesselObject();
    if (object == nullptr)
        return;
    // Object and node are set together or not at all, so a missing reference node leaves no
    // half-set pair.
    if (const sNodeDef* node = m_nodes.FindById(object->referenceNode))
    {
        m_steeredObject = object->id;
        m_steeredNode = node->id;
    }
}

// The settings are copied out under the mutex, edited in the dialog without it, and applied under
// it again, so the worker can go on while the dialog is open. Cancelling changes nothing.
void CLineCommands::OnResetLineOffset()
{
    // A second reset from the same thread while the dialog is up is dropped.
    static bool busy = false;
    if (busy)
        return;
    busy = true;
    // The destructor frees the command on every way out, including the early returns; otherwise
    // one cancelled dialog would block it for the rest of the run.
    struct BusyReset
    {
        ~BusyReset() { busy = false; }
    } reset;

    {
        const CSurveyLine* line = m_session.GetCurrentLine();
        if (line == nullptr || line->GetLineType() != 2)
            return;
    }
    sLineOffsetResetDialog dialog;
    {
        CDocumentLock lock(m_docMutex);
        if (!lock)
            return;
        dialog.settings = m_lineOffset;
        dialog.choice = s_lineOffsetChoice;
    }
    if (!m_host.Tools().RunResetLineOffset(dialog))
        return;
    {
        CDocumentLock lock(m_docMutex);
        if (!lock)
            return;
        // Fetched anew because the current line may have changed or gone while the dialog was
        // open. Without one, the dialog's settings are dropped too.
        CSurveyLine* line = m_session.GetCurrentLine();
        if (line == nullptr)
            return;
        m_lineOffset = dialog.settings;
        s_lineOffsetChoice = dialog.choice;
        // The window on the line is at least 1.0: an entry of 0.4 gives 1.0, while m_lineOffset
        // keeps the 0.4 for the next dialog.
        line->SetSearchWindow(dialog.settings.narrowSearchDistance > 1.0 ? dialog.settings.narrowSearchDistance : 1.0);
        if (dialog.choice.resetSwitch)
        {
            const int last = line->GetSectionCount() - 1;
            // With 12 sections, restartAt 1 gives index 0, 2 gives 11 and any other value -1. A
            // line without sections gives -1 for 2 as well.
            const int index = dialog.choice.restartAt == 1 ? 0 : dialog.choice.restartAt == 2 ? last : -1;
            line->SetCurrentSectionIndex(index);
        }
    }
    m_port.RequestWorker(WorkerRequest::StorageAndSession);
}

// Only stores the settings. The current line's search window isn't touched here; OnResetLineOffset
// is what passes it on.
void CLineCommands::TakeSessionSetup(const sSessionSetupRun& run)
{
    SetLineOffsetSettings(run.lineOffset);
}
} // namespace Rux::App
