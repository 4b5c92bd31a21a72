// The quality-management entries (see QualityReports.h).
#include "Core/app/QualityReports.h"

#include <cstring>
#include <filesystem>

#include "Core/app/ComputationLists.h"
#include "Core/app/OpenPass.h"
#include "Core/app/DocumentMessages.h"
#include "Core/session/CtrlBatch.h"
#include "Core/app/StorageChecks.h"
#include "Core/worker/DocumentMutex.h"
#include "Core/worker/WorkerRequestData.h"
#include "Core/worker/WorkerResults.h"
#include "Core/session/Session.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HisList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "Core/app/RecordingNames.h"
#include "Core/reports/DailyXml.h"
#include "Core/session/ProjectSettings.h"
#include "Core/session/SessionHistoryXml.h"
#include "libraries/core/QLog.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/util/DateTimeText.h"
#include "libraries/database/DbMetaInfo.h"
#include "libraries/database/RUXDatabase.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/svp/VelocityProfile.h"
#include "libraries/util/Paths.h"
#include "platform/win32/FileStream.h"

namespace Rux::App
{
namespace
{
// WriteAcquisitionReportEntry compares the host's run mode with this to choose between its live
// and its replay branch.
constexpr int kQualityOnline = 2;
// Set on the survey line when a pass starts, online or in replay.
constexpr int32_t kLineSurveyedFlag = 0x100;
constexpr int kHeaderProjectName = 2;
// Systems of this type have their own calibration file merged into the per-DTM report when the
// line ends.
constexpr int kSystemGyroCompass = 5;
// Bit in an echosounder definition's options; without it the definition's calibration file is not
// looked for at the line's end.
constexpr int32_t kEsDtmCalibrationOption = 0x4000;
constexpr int kObservationPitch = 46;
constexpr int kObservationRoll = 47;
constexpr int kObservationHeave = 48;
// An attitude source id counts as an observation only above this value: 1000012 is looked up,
// while 0 or 1000000 itself is passed over.
constexpr int32_t kObservationIdBase = 1000000;
// The water-column header's extents and the bytes zeroed before use.
constexpr size_t kWsvKpMin = 312, kWsvKpMax = 320, kWsvEastMin = 328, kWsvNorthMin = 336, kWsvEastMax = 344,
                 kWsvNorthMax = 352;
// A half-open range: 212 - 188 = 24 bytes are zeroed, the last of them at offset 211.
constexpr size_t kWsvClearFrom = 188, kWsvClearTo = 212;

// The computer's clock in UTC. It differs from the epoch in fixInformation, which is the time of
// the data being processed and in a replay lies in the past.
SYSTEMTIME UtcNow()
{
    SYSTEMTIME now{};
    GetSystemTime(&now);
    return now;
}

// An empty path gives an empty name, so a file that is not in use shows as a blank field in the
// reports.
CString FileNameOf(const std::string& path)
{
    return path.empty() ? CString() : GetFileNameFromPath(CString(path.c_str()));
}

// Copies the bytes because the offset need not be aligned for a double. There is no length to
// check against, so the caller must hold at least at + 8 bytes: the largest offset used here, 352,
// needs 360.
double ReadDouble(const uint8_t* bytes, size_t at)
{
    double value = 0.0;
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
}

// The daily log's text of a line type.
const char* LineTypeText(int type)
{
    // A value outside 0 to 2 still gives a text, so the log entry is written for it too.
    switch (type)
    {
    case 0: return "Point";
    case 1: return "Single Line";
    case 2: return "Route";
    default: return "Unknown";
    }
}

// The project settings the report files are named by: the document's
// folders when they are a project's settings (the program installs the
// shared ones); without a project there is nowhere to write them.
const CProjectSettings* ReportSettings(const Rux::IProjectFolders* folders)
{
    // Gives null both for no folders and for folders of another kind, so callers test one thing.
    // The pointer is borrowed: callers keep the object returned by ProjectFolders() in a local for
    // as long as they use the settings.
    return dynamic_cast<const CProjectSettings*>(folders);
}
} // namespace

CQualityReports::CQualityReports(IQualityReportsHost& host, CDocumentMutex& mutex, const sQualityReportLists& lists,
                                 const sWorkerRequestData& requests, const sWorkerResults& results,
                                 const CStorageChecks& storage)
    : m_host(host), m_mutex(mutex), m_lists(lists), m_requests(requests), m_results(results), m_storage(storage)
{}

CQualityReports::~CQualityReports() = default;

// Creates the state on first use. The methods that only look (PendingDailyEvents, PassOpen,
// CompleteReplayPassStart) test m_state for null instead of calling this, so asking creates
// nothing.
sQualityReportState& CQualityReports::State()
{
    if (!m_state)
        m_state = std::make_unique<sQualityReportState>();
    return *m_state;
}

// Writes nothing itself: the entry is posted through the host, and the work of an entry is done in
// QualityReportEntryNow.
void CQualityReports::WriteQualityReportEntry(int entry)
{
    m_host.PostQualityEntry(entry);
}

// Oldest first, in the order LogDailyQualityEvent will write them. Before any state exists the
// list is empty.
std::vector<int32_t> CQualityReports::PendingDailyEvents() const
{
    std::vector<int32_t> kinds;
    if (m_state)
        for (const sDailyEvent& event : m_state->pendingDailyEvents)
            kinds.push_back(event.kind);
    return kinds;
}

// Takes the return value of the history writers as it is: an empty path means there is nothing to
// tell.
void TellSessionHistoryNotWritten(const std::string& path)
{
    if (path.empty())
        return;
    // A file that could not be read was kept, not written over: that is
    // what the operator acts on, not the folder.
    const char* text = CSessionHistoryXml::IsUnreadable(CString(path.c_str())) ? DocText::kHistoryFileUnreadable
                                                                               : DocText::kHistoryFileNotWritten;
    QLog::LogEx(QLog::MaskMessageBox, QLog::Error, "%s", DocText::FormatText(text, path).c_str());
}

// The record's Action doubles as the mark of an open pass. WriteLineHistoryEntry sets it once a
// start has all it needs, and clears the record when the pass ends.
bool CQualityReports::PassOpen() const
{
    return m_state && m_state->lineHistory.Action != 0;
}

// Handles one entry completely: first the pass history, then at most one of the two report
// families, chosen by the project's report kind. The path of a history file that could not be
// written is carried out of the locked block, because the message box would otherwise hold the
// mutex until the operator answers.
void CQualityReports::QualityReportEntryNow(int kind)
{
    // The entries read the session, the positions and the lists the worker
    // writes: they are taken under the document mutex (recursive, so a caller
    // that holds it keeps it).
    std::string historyNotWritten;
    {
        // If the mutex is not obtained the entry is dropped; it is not queued for later.
        CDocumentLock lock(m_mutex, true);
        if (!lock.Owns())
            return;
        // The history gets the kind as it was asked, since it must tell a split's end from a Stop;
        // only the reports below take the two as one.
        historyNotWritten = WriteLineHistoryEntry(kind);
        // The reports end the line at a split's request as at a Stop.
        const int reportKind = kind == kQualityEntrySplitEnd ? int(kQualityEntryLineEnd) : kind;
        // Held to the end of the block, because settings points into it.
        const auto folders = m_host.ProjectFolders();
        const CProjectSettings* settings = ReportSettings(folders.get());
        // Without a project the kind is none and neither report is written, but the history entry
        // above has been handled by then.
        const int report = settings ? settings->GetQualityReportKind() : kQualityReportNone;
        if (report == kQualityReportDaily)
            WriteAcquisitionReportEntry(reportKind);
        else if (report == kQualityReportPerDtm)
            WriteCalibrationReportEntry(reportKind);
    }
    // Told once the worker may have the document again.
    TellSessionHistoryNotWritten(historyNotWritten);
}

// A start fills the record in the state and leaves it there; the matching end completes it, adds
// it to the session history and the history file, and clears it. Returns the path of the history
// file when a pass could not be written to it, otherwise an empty string.
std::string CQualityReports::WriteLineHistoryEntry(int kind)
{
    // Called for its effect: m_state is used directly from here on and must exist.
    State();
    if (m_lineHistoryOff)
        return {};
    // A split asked for ends its part's pass only once it is made: until then
    // the part is written on (the split waits for space, or for the recorder),
    // and a split that is not made leaves the pass to end at the Stop.
    if (kind == kQualityEntrySplitEnd)
        return {};
    // Relies on the start and end kinds lying next to each other in the enum. Whatever passes this
    // test and is not one of the two starts is handled below as an end, so a kind added inside the
    // range would end the pass.
    if (kind < kQualityEntryLineStart || kind > kQualityEntryReplayEnd)
        return {};
    CSurveyLine* line = m_host.Session().GetCurrentLine();
    // A pass belongs to a line and a vessel; without either, none is opened or ended.
    if (!m_lists.objects.FindVesselObject() || !line)
        return {};
    SessionHistory::CMetaData& record = m_state->lineHistory;
    // The next part's start ends the pass of the part the split left.
    std::string notWritten;
    // The inner call takes the end branch, so the recursion goes one level deep. It clears the
    // record this start is about to fill, and its failure is kept and returned although the new
    // pass starts normally.
    if (kind == kQualityEntryLineStart && record.Action != 0 && m_host.RunMode() == RunModeOnline)
        notWritten = WriteLineHistoryEntry(kQualityEntryLineEnd);
    const sQualityRecordingFiles files = m_host.RecordingFiles();
    const auto fill = [&](SessionHistory::CLineEvent& event) { FillLineEvent(event, *line); };
    // A replay pass that never had a position of its own ends without one.
    const bool noPassPosition = m_state->replayStartPending;
    // Taken and reset at each start and end, so a pending position cannot leak into the next pass.
    // A replay start without an epoch sets it again below.
    m_state->replayStartPending = false;
    if (kind == kQualityEntryLineStart || kind == kQualityEntryReplayStart)
    {
        line->SetFlag(kLineSurveyedFlag, true);
        record.Clear();
        const auto folders = m_host.ProjectFolders();
        if (const CProjectSettings* settings = ReportSettings(folders.get()))
            record.User = settings->GetUser();
        record.Sequence = files.prefixSequence;
        // Comes before the branches below because they overwrite parts of it: the time in both
        // modes, and in a replay the fix and possibly the position.
        fill(record.Start);
        if (m_host.RunMode() == RunModeOnline)
        {
            // Until the part's end gives its first recorded heartbeat.
            record.Start.Time = UtcNow();
            record.Action = SessionHistory::Surveyed;
            record.TemplateDb = FileNameOf(files.database);
            // Remembered for the end of the pass. When the next part's start ends this one, the
            // host may already name the new part's storage.
            m_state->passStorage = files.storage;
        }
        else
        {
            // Without a batch entry the pass is not opened: Action has been cleared and is not
            // set, so a later end finds nothing to close.
            const CBatchEntry* entry = m_host.CurrentBatchEntry();
            if (!entry)
                return {};
            record.Start.Time = m_requests.fixInformation.epoch;
            // Before the replay's first epoch the time has no date: the pass
            // starts when the replayed database does, and where its first
            // position will be (the steered node's position is none yet, or
            // the pass before's last).
            if (record.Start.Time.wYear == 0 && record.Start.Time.wMonth == 0 && record.Start.Time.wDay == 0)
            {
                record.Start.Time = CRUXTimeToSystemTime(entry->GetStartTime());
                const sSteeredPosition steered = m_host.SteeredPosition();
                // Hands the start position over to CompleteReplayPassStart. The position seen now
                // is kept only for comparison, so that it is not taken for the new pass's own, and
                // the record shows zeros until a fresh one arrives.
                m_state->replayStartPending = true;
                m_state->staleEasting = steered.easting;
                m_state->staleNorthing = steered.northing;
                record.Start.Easting = record.Start.Northing = 0.0;
                record.Start.Latitude = record.Start.Longitude = 0.0;
                record.Start.MP = record.Start.Across = 0.0;
            }
            // Replaces the fix number filled in above, which belongs to whatever was processed
            // last, with the first fix of the replayed database.
            record.Start.Fix = entry->m_firstFix;
            // Exactly one entry in the batch list gives Replayed; a list of three, or no list at
            // all, gives Replayed2.
            record.Action = m_host.BatchList() && m_host.BatchList()->GetCount() == 1 ? SessionHistory::Replayed
                                                                                      : SessionHistory::Replayed2;
            record.TemplateDb = CString();
        }
        record.StorageDb = FileNameOf(files.storage);
        // A storage type of 0 means that no DTM is stored, so a name the host may still hold is
        // not recorded.
        record.DtmFile = files.dtmStorageType != 0 ? FileNameOf(files.dtm) : CString();
        // Only a first grid of kind 1 is named; for other kinds the field stays empty.
        record.SoundingGrid = m_storage.GridKind(0) == 1 ? FileNameOf(m_storage.GetSoundingFile(0)) : CString();
        // Kept until it ends: a run that does not live to end it leaves it
        // to the next start.
        if (const CProjectSettings* settings = ReportSettings(folders.get());
            settings && m_host.RunMode() == RunModeOnline)
            KeepOpenPass(CSessionHistoryXml(const_cast<CProjectSettings*>(settings)).GetDefaultFileName().str(),
                         files.storage, SessionHistory::CLine(line), record);
        // Empty unless the previous part's pass, ended at the top of this call, did not get into
        // the file.
        return notWritten;
    }
    // An end without an open pass is ignored, such as a second Stop or the end of a replay whose
    // start found no batch entry.
    if (record.Action == 0)
        return {};
    // The end takes the epoch of the data, not the clock. Online it is only the fallback for the
    // recorded span read below.
    record.End.Time = m_requests.fixInformation.epoch;
    fill(record.End);
    if (noPassPosition && m_host.RunMode() != RunModeOnline)
    {
        // The steered position is still the one from before this pass, so it must not be recorded
        // as its end.
        record.End.Easting = record.End.Northing = 0.0;
        record.End.Latitude = record.End.Longitude = 0.0;
        record.End.MP = record.End.Across = 0.0;
    }
    if (m_host.RunMode() == RunModeOnline)
    {
        // An online pass spans what its part holds, from its first recorded
        // heartbeat to its last, as its replay plays it: the processing may
        // lag the recorder (a stalled module) or run ahead of a part that is
        // written on (a split that waits), and the start is told after the
        // part's first epoch. A part that holds none keeps the times seen.
        CRUXTime first, last;
        // Both times are replaced together or not at all, so a pass does not mix a recorded start
        // with an end that was merely seen.
        if (!m_state->passStorage.empty() && CRUXDatabase::ReadHeartbeatSpan(m_state->passStorage.c_str(), first, last))
        {
            record.Start.Time = CRUXTimeToSystemTime(first);
            record.End.Time = CRUXTimeToSystemTime(last);
        }
        // Cleared whether or not a span was found, so that this part's storage is not read for a
        // later pass.
        m_state->passStorage.clear();
    }
    // A pass never ends before it starts (one shorter than an epoch, or one
    // whose end has no epoch yet).
    const CRUXTime passStart(SystemTimeToMjdTime(record.Start.Time)), passEnd(SystemTimeToMjdTime(record.End.Time));
    // A start at 10:00:05 with an end at 10:00:04, or with an end that is no valid time, is stored
    // as 10:00:05 to 10:00:05. If the start itself is not valid, both times stay as they are.
    if (passStart.IsValid() && (!passEnd.IsValid() || passEnd < passStart))
        record.End.Time = record.Start.Time;
    // Must come before the file is written: a pass that has to wait for the file is later written
    // only if the session history still holds it.
    m_host.SessionHistory().AddLineEntry(line, record);
    // The session history file of the project takes the pass at once.
    const SessionHistory::CLine passLine(line);
    if (std::string failed = WriteHistoryPasses(&passLine, &record); !failed.empty())
        notWritten = std::move(failed);
    // The kept copy of the open pass is dropped only once the file has the pass. After a failure
    // it stays, so the next start of the program can still find it.
    if (notWritten.empty() && m_host.RunMode() == RunModeOnline)
        ForgetOpenPass();
    // Closes the pass: from here PassOpen() is false and a further end does nothing.
    record.Clear();
    return notWritten;
}

// Writes the passes still waiting from earlier failures and, if given, a new one after them. With
// a null line only the waiting ones are tried. Returns the file's path if the write failed, and an
// empty string if it worked or there was nothing to do.
std::string CQualityReports::WriteHistoryPasses(const SessionHistory::CLine* line,
                                                const SessionHistory::CMetaData* record)
{
    using sPass = CSessionHistoryXml::sPass;
    std::vector<sPass>& waiting = State().unwrittenPasses;
    const auto folders = m_host.ProjectFolders();
    const CProjectSettings* settings = ReportSettings(folders.get());
    const sObjDef* vessel = m_lists.objects.FindVesselObject();
    if ((!line && waiting.empty()) || !settings || !vessel)
        return {};
    CSessionHistoryXml file(const_cast<CProjectSettings*>(settings));
    // Loaded first because the waiting passes are compared with what the file already holds.
    file.Load();
    // The file names the vessel of the survey database.
    file.VesselName = vessel->name;
    // A waiting pass the session setup's OK wrote with the whole history is
    // in the file already; one taken out of the history since is not put
    // back.
    std::vector<sPass> passes;
    // A waiting pass must be in the session history and not in the file. With A and B waiting and
    // A already in the file, only B goes on.
    for (const sPass& pass : waiting)
        if (CSessionHistoryXml::HoldsPass(m_host.SessionHistory(), pass) && !CSessionHistoryXml::HoldsPass(file, pass))
            passes.push_back(pass);
    // Counted before the new pass is added, so that the log message below tells only of passes
    // that had been refused before.
    const size_t earlier = passes.size();
    if (line && record)
        passes.emplace_back(*line, *record);
    const std::string path = file.GetDefaultFileName().str();
    // With no pass left after the filter the file is not touched, and the call counts as a success
    // that empties the waiting list.
    if (!passes.empty() && !file.AppendLineEntries(passes))
    {
        QLog::Log(QLog::Error, "CQualityReports::WriteLineHistoryEntry: the session history file was not written");
        QLog::Log(QLog::Warning,
                  "%zu pass(es) wait for the session history file %s: they are written with the next pass, or at "
                  "the close",
                  passes.size(), path.c_str());
        // The list is replaced, not extended: it now holds the filtered earlier passes and the new
        // one. With A and B waiting, A already in the file and C new, a failure leaves B and C, so
        // nothing is queued twice.
        waiting = std::move(passes);
        return path;
    }
    if (earlier > 0)
        QLog::Log(QLog::Info, "The session history file %s now holds the %zu pass(es) it could not take before",
                  path.c_str(), earlier);
    waiting.clear();
    return {};
}

// The last attempt, for the close of the program. It takes the mutex itself, and does nothing if
// no pass is waiting.
void CQualityReports::WriteWaitingPasses()
{
    CDocumentLock lock(m_mutex, true);
    if (!lock.Owns() || !m_state || m_state->unwrittenPasses.empty())
        return;
    if (WriteHistoryPasses(nullptr, nullptr).empty())
        return;
    // The program ends: what the file could not take is named, so that the
    // operator can put it in by hand.
    for (const auto& [line, pass] : m_state->unwrittenPasses)
        QLog::Log(QLog::Error,
                  "The pass of line %s from %s to %s (storage %s) is not in the session history file: it could not "
                  "be written",
                  line.Name.GetString(), FormatIso8601(pass.Start.Time, 0, 0).c_str(),
                  FormatIso8601(pass.End.Time, 0, 0).c_str(), pass.StorageDb.GetString());
}

// Fills everything but the time, which the callers set themselves because its source differs
// between start, end, online and replay. Grid coordinates come from the steered position, latitude
// and longitude from the worker's results.
void CQualityReports::FillLineEvent(SessionHistory::CLineEvent& event, CSurveyLine& line) const
{
    const sSteeredPosition steered = m_host.SteeredPosition();
    const double easting = steered.easting, northing = steered.northing;
    // KP and offset also stay 0 for a line without sections, which offers nothing to measure
    // against.
    double kp = 0.0, offset = 0.0;
    // Without a position yet (a replay's start comes before its first epoch)
    // the KP and offset would be those of the grid's origin: they stay 0, as
    // the position does.
    if (line.GetSectionCount() > 0 && (easting != 0.0 || northing != 0.0))
    {
        kp = line.GetKP(easting, northing);
        offset = line.GetOffset(easting, northing, 0.0);
    }
    event.Fix = m_requests.fixInformation.Record().fixNumber;
    event.Easting = easting;
    event.Northing = northing;
    event.Latitude = m_results.currentPosition.latitude;
    event.Longitude = m_results.currentPosition.longitude;
    event.MP = kp;
    event.Across = offset;
}

// Supplies the start position a replay pass could not have when it was opened. It is meant to be
// called repeatedly: it returns at once when nothing is pending, and leaves the flag set until a
// usable position has come.
void CQualityReports::CompleteReplayPassStart()
{
    if (!m_state || !m_state->replayStartPending)
        return;
    SessionHistory::CMetaData& record = m_state->lineHistory;
    CSurveyLine* line = m_host.Session().GetCurrentLine();
    // The pass ended or its line is gone, so there is no start left to complete and the waiting
    // stops.
    if (record.Action == 0 || !line)
    {
        m_state->replayStartPending = false;
        return;
    }
    // The pass's own position: after its first epoch, and not the one the
    // pass before left.
    const sSteeredPosition steered = m_host.SteeredPosition();
    const SYSTEMTIME& epoch = m_requests.fixInformation.epoch;
    // Waits on while the position is 0/0, is still the one noted at the start, or the epoch has no
    // date. If the pass before ended at 500000/5800000, that same pair is refused and the first
    // differing one is taken. Exact comparison works because the noted values are plain copies.
    if ((steered.easting == 0.0 && steered.northing == 0.0) ||
        (steered.easting == m_state->staleEasting && steered.northing == m_state->staleNorthing) ||
        (epoch.wYear == 0 && epoch.wMonth == 0 && epoch.wDay == 0))
        return;
    // The start keeps its time and fix: those of the replayed database's start.
    const SYSTEMTIME time = record.Start.Time;
    // Saved because FillLineEvent writes the current fix number over it.
    const int32_t fix = record.Start.Fix;
    FillLineEvent(record.Start, *line);
    record.Start.Time = time;
    record.Start.Fix = fix;
    m_state->replayStartPending = false;
}

// Writes the daily report. Starts only collect a record in the state; ends, and the online
// draught, profile and echosounder entries, load the file of their day, add to it and save it.
// Online and replay keep separate records, and kinds that do not belong to the current mode are
// ignored.
void CQualityReports::WriteAcquisitionReportEntry(int kind)
{
    sQualityReportState& state = State();
    const sObjDef* vessel = m_lists.objects.FindVesselObject();
    if (!vessel)
        return;
    const auto folders = m_host.ProjectFolders();
    const CProjectSettings* project = ReportSettings(folders.get());
    if (!project)
        return;
    const CProjectSettings& settings = *project;
    const CString vesselName(std::string(vessel->name, strnlen(vessel->name, sizeof vessel->name)).c_str());
    const CString projectName = ProjectNameFromHeader();
    const auto* datum = static_cast<const sDatumTrafoDef*>(m_host.GeodeticParameters());
    // Gives a new report its vessel and project names. If the survey header has no project name,
    // the report keeps the one it was constructed with.
    const auto prepare = [&](CVRX& report) {
        report.m_vessel = vesselName;
        report.m_projectName = projectName.IsEmpty() ? report.m_projectName : projectName;
    };
    const CString gridName = m_storage.GridKind(0) == 1 ? FileNameOf(m_storage.GetSoundingFile(0)) : CString();

    if (m_host.RunMode() == kQualityOnline)
    {
        switch (kind)
        {
        case kQualityEntryObjects: {
            const double draught = vessel->valueG; // the vessel's manual draught
            // The entry comes for changes to objects in general, so an unchanged draught returns
            // before the file is opened.
            if (draught == state.lastDraught)
                return;
            state.lastDraught = draught;
            CNB4 report(settings);
            prepare(report);
            const SYSTEMTIME now = UtcNow();
            report.LoadDayFile(CVRX::kMaintenanceTemplate, &now);
            VrxDraftRecord last{};
            // Checks the file as well as the memory. After a restart the remembered draught may be
            // missing while the day's file already ends with the same value, and then no second
            // record is added.
            if (!report.ReadLastDraft(last) || last.draft != draught)
            {
                report.WriteDraft(VrxDraftRecord{now, draught});
                report.SaveDayFile(CVRX::kMaintenanceTemplate, &now);
            }
            return;
        }
        case kQualityEntryLineStart:
            state.online = VrxAcquisitionRecord();
            state.online.soundingGrid = gridName;
            state.online.surveyLine = m_host.Session().GetCurrentLineName();
            state.online.start = UtcNow();
            // While this flag is set, the profile and echosounder entries write nothing; the first
            // line start makes up for them. The flag must be cleared before the two calls, or both
            // would return at once.
            if (state.firstStartPending)
            {
                state.firstStartPending = false;
                WriteAcquisitionReportEntry(kQualityEntryProfiles);
                WriteAcquisitionReportEntry(kQualityEntryEchosounders);
            }
            return;
        case kQualityEntryLineEnd: {
            state.online.end = UtcNow();
            CNB5 report(settings);
            prepare(report);
            // The end time selects the file: a line surveyed from 23:50 to 00:10 is entered as a
            // whole under the later day.
            report.LoadDayFile(CVRX::kAcquisitionTemplate, &state.online.end);
            report.WriteGeodesy(&m_lists.header, datum);
            report.WriteAcquisitionTimes(&state.online);
            report.SaveDayFile(CVRX::kAcquisitionTemplate, &state.online.end);
            state.online.surveyLine = CString();
            return;
        }
        case kQualityEntryProfiles: {
            if (state.firstStartPending || m_host.MultibeamVariant() == 0)
                return;
            const Svp::CVelocityProfile* selected = m_host.SelectedProfile();
            if (!selected)
                return;
            VrxSvpSummary summary;
            // Must come before the day file is loaded, because it sets summary.written, which
            // selects the file.
            FillProfileSummary(*selected, summary, true);
            CNB5 report(settings);
            prepare(report);
            report.LoadDayFile(CVRX::kAcquisitionTemplate, &summary.written);
            report.WriteSvpProfile(&summary);
            report.SaveDayFile(CVRX::kAcquisitionTemplate, &summary.written);
            return;
        }
        case kQualityEntryEchosounders: {
            if (state.firstStartPending || m_host.MultibeamVariant() == 0)
                return;
            // One time serves for loading, for the entry and for saving, so an entry made around
            // midnight cannot be loaded from one day and saved to another.
            const SYSTEMTIME now = UtcNow();
            CNB5_E15 report(settings, &m_host.EchosounderDefinitions(), &m_lists.systems);
            prepare(report);
            report.LoadDayFile(CVRX::kAcquisitionTemplate, &now);
            report.WriteOnlineFilters(now);
            report.SaveDayFile(CVRX::kAcquisitionTemplate, &now);
            return;
        }
        default: return;
        }
    }

    if (kind == kQualityEntryReplayStart)
    {
        state.replay = VrxAcquisitionRecord();
        state.replay.soundingGrid = gridName;
        state.replay.surveyLine = m_host.Session().GetCurrentLineName();
        // The clock, not the data's epoch: the record tells when the replay was run.
        state.replay.start = UtcNow();
        // The motion sensor: the first observation among the vessel's
        // pitch-and-roll sources, its system and node.
        const sObsDef* sensor = nullptr;
        // Ids that are no observation are skipped, and so are those the list does not know. The
        // lookup assigns the sensor within the condition, so it is null after the loop if none was
        // found.
        for (int32_t id : vessel->attitudeObs)
            if (id > kObservationIdBase && (sensor = m_lists.observations.FindById(id)) != nullptr)
                break;
        // The line, grid and start time are already set, so the replay is still reported, only
        // without motion sensor details.
        if (!sensor)
            return;
        if (const sSysDef* system = m_lists.systems.FindById(sensor->systemId))
            state.replay.motionSensor =
                CString(std::string(system->name, strnlen(system->name, sizeof system->name)).c_str());
        // The node the observation is taken from is where the sensor is mounted, so its
        // coordinates serve as the sensor's offsets.
        if (const sNodeDef* node = m_lists.nodes.FindById(sensor->fromNode))
        {
            state.replay.motionSensorNode =
                CString(std::string(node->name, strnlen(node->name, sizeof node->name)).c_str());
            state.replay.offsetX = node->x;
            state.replay.offsetY = node->y;
            state.replay.offsetZ = node->z;
        }
        // Collects the corrections of all observations of the sensor's system, not just the one
        // found above, since pitch, roll and heave are separate observations. The two corrections
        // are added: 0.10 and -0.03 give 0.07. If a type occurs twice, the later one counts.
        for (int i = 0; i < m_lists.observations.GetCount(); ++i)
        {
            const sObsDef* obs = m_lists.observations.GetAt(i);
            if (!obs || obs->systemId != sensor->systemId)
                continue;
            const double co = obs->correction1 + obs->correction2;
            if (obs->type == kObservationPitch)
                state.replay.coPitch = co;
            else if (obs->type == kObservationRoll)
                state.replay.coRoll = co;
            else if (obs->type == kObservationHeave)
                state.replay.coHeave = co;
        }
        return;
    }
    if (kind == kQualityEntryReplayEnd)
    {
        state.replay.end = UtcNow();
        SYSTEMTIME day = state.replay.end;
        // The replay is entered under the day its data was recorded: a database from last week
        // replayed today goes into last week's file. Without a batch entry the day of the replay
        // is used.
        if (const CBatchEntry* entry = m_host.CurrentBatchEntry())
            day = CRUXTimeToSystemTime(entry->GetStartTime());
        CNB5 report(settings);
        prepare(report);
        report.LoadDayFile(CVRX::kAcquisitionTemplate, &day);
        report.WriteGeodesy(&m_lists.header, datum);
        report.WriteReplayTimes(&state.replay);
        report.SaveDayFile(CVRX::kAcquisitionTemplate, &day);
        state.replay.surveyLine = CString();
    }
}

// Summarises a velocity profile for both reports. The daily report asks for the full set; the
// per-DTM report passes false and gets the position, count, velocity values and depth only.
void CQualityReports::FillProfileSummary(const Svp::CVelocityProfile& selected, VrxSvpSummary& summary, bool full) const
{
    summary.written = UtcNow();
    summary.profileTime = CRUXTimeToSystemTime(CRUXTime(selected.time));
    summary.file = CString(selected.name.c_str());
    // The conversion changes the profile it is given, so it works on a copy and the selected
    // profile keeps its own position.
    Svp::CVelocityProfile placed = selected;
    m_host.ConvertProfilePosition(placed);
    summary.easting = placed.easting;
    summary.northing = placed.northing;
    summary.count = int32_t(selected.samples.size());
    // Needed before the depth is read: back() on an empty vector is undefined. The remaining
    // fields then keep the values the caller's summary came with.
    if (selected.samples.empty())
        return;
    using namespace Svp;
    // The columns are named by single bit values: 2 fills the plain minimum, maximum and mean, 4
    // temperature, 8 salinity, 16 conductivity and 64 pressure.
    const auto stat = [&](int column, int kind) { return selected.GetColumnStatistic(column, kind); };
    summary.minimum = stat(2, kStatisticMinimum);
    summary.maximum = stat(2, kStatisticMaximum);
    summary.mean = stat(2, kStatisticMean);
    // Takes the last sample's depth, which is the greatest only as long as the samples are ordered
    // by increasing depth.
    summary.maxDepth = selected.samples.back().depth;
    if (!full)
        return;
    summary.averageSalinity = stat(8, kStatisticMean);
    summary.minimumSalinity = stat(8, kStatisticMinimum);
    summary.maximumSalinity = stat(8, kStatisticMaximum);
    summary.averageConductivity = stat(16, kStatisticMean);
    summary.minimumConductivity = stat(16, kStatisticMinimum);
    summary.maximumConductivity = stat(16, kStatisticMaximum);
    summary.averageTemperature = stat(4, kStatisticMean);
    summary.minimumTemperature = stat(4, kStatisticMinimum);
    summary.maximumTemperature = stat(4, kStatisticMaximum);
    summary.maximumPressure = stat(64, kStatisticMaximum);
    summary.minimumPressure = stat(64, kStatisticMinimum);
    summary.averagePressure = stat(64, kStatisticMean);
}

// Gives an empty string if the header has no such record or the record is empty; callers then keep
// the report's own project name.
CString CQualityReports::ProjectNameFromHeader() const
{
    const sHdrEntry* record = m_lists.header.FindEntry(kHeaderProjectName, 1);
    if (!record || !record->data() || record->Size <= 0)
        return CString();
    const char* text = reinterpret_cast<const char*>(record->data());
    // The text may fill the record without a closing zero, so its length is limited by the
    // record's size.
    return CString(std::string(text, strnlen(text, size_t(record->Size))).c_str());
}

// Keeps one report file per DTM. A line start creates it anew; every other entry loads it, adds
// its part and saves it again, so the file on disk is what the entries share, together with the
// line record in the state.
void CQualityReports::WriteCalibrationReportEntry(int kind)
{
    sQualityReportState& state = State();
    const sQualityRecordingFiles files = m_host.RecordingFiles();
    // Without a multibeam, or for a DTM type that is not reported, no per-DTM file is made.
    if (m_host.MultibeamVariant() == 0 || !Rux::App::IsQualityReportedDtmType(files.dtmStorageType))
        return;
    const sObjDef* vessel = m_lists.objects.FindVesselObject();
    if (!vessel)
        return;
    const CString vesselName(std::string(vessel->name, strnlen(vessel->name, sizeof vessel->name)).c_str());
    const auto folders = m_host.ProjectFolders();
    const CProjectSettings* project = ReportSettings(folders.get());
    if (!project)
        return;
    const CProjectSettings& settings = *project;
    const CString file = CWSAVRX::ReportPath(settings, CString(files.dtm.c_str()), files.dtmStorageType);
    if (file.IsEmpty())
        return;
    const CString projectName = ProjectNameFromHeader();
    const auto* datum = static_cast<const sDatumTrafoDef*>(m_host.GeodeticParameters());
    // Each entry works on a fresh report object, so nothing but the file carries over from one
    // entry to the next.
    const auto makeReport = [&]() {
        auto report = std::make_unique<CWSAVRX>(settings);
        report->SetEchosounderKinds(&m_host.EchosounderDefinitions(), &m_lists.systems);
        report->m_vessel = vesselName;
        if (!projectName.IsEmpty())
            report->m_projectName = projectName;
        return report;
    };
    const int32_t fix = m_requests.fixInformation.Record().fixNumber;
    const bool online = m_host.RunMode() == RunModeOnline;
    // The entry time of the settings entries: now online, else the epoch,
    // or the batch entry's start when the epoch has no date.
    const auto entryTime = [&](SYSTEMTIME& at) {
        // False means that no time could be found, which happens only in a replay without a date
        // and without a batch entry; the caller then skips its entry.
        if (online)
        {
            at = UtcNow();
            return true;
        }
        at = m_requests.fixInformation.epoch;
        if (at.wYear == 0 && at.wMonth == 0 && at.wDay == 0)
        {
            const CBatchEntry* entry = m_host.CurrentBatchEntry();
            if (!entry)
                return false;
            at = CRUXTimeToSystemTime(entry->GetStartTime());
        }
        return true;
    };

    switch (kind)
    {
    case kQualityEntryLineStart:
    case kQualityEntryReplayStart: {
        // A reference into the state: the end of the line completes this same record and writes
        // it.
        VrxLineRecord& line = state.report;
        line = VrxLineRecord();
        line.surveyLine = m_host.Session().GetCurrentLineName();
        line.storageDb = FileNameOf(files.storage);
        line.templateDb = online ? FileNameOf(files.database) : CString();
        line.dtmFile = files.dtmStorageType != 0 ? FileNameOf(files.dtm) : CString();
        line.soundingGrid = m_storage.GridKind(0) == 1 ? FileNameOf(m_storage.GetSoundingFile(0)) : CString();
        if (online)
        {
            line.start = UtcNow();
            line.startFix = fix;
        }
        else
        {
            const CBatchEntry* entry = m_host.CurrentBatchEntry();
            if (!entry)
                return;
            line.start = CRUXTimeToSystemTime(entry->GetStartTime());
            line.startFix = entry->m_firstFix;
        }
        const Svp::CVelocityProfile* selected = m_host.SelectedProfile();
        if (!selected)
            return;
        // A new report replaces an earlier one of the same name.
        auto report = makeReport();
        // Opened without loading the file first, unlike in the other entries; this is what makes
        // the report start empty.
        report->OpenReport();
        VrxSvpSummary summary;
        FillProfileSummary(*selected, summary, false);
        report->WriteSvpProfile(&summary);
        // Must be saved before the three calls below, since each of them loads the file from disk,
        // adds its section and saves it.
        report->SaveFile(file.GetString());
        WriteCalibrationReportEntry(kQualityEntryTemplate);
        WriteCalibrationReportEntry(kQualityEntryComputations);
        WriteCalibrationReportEntry(kQualityEntryEchosounders);
        return;
    }
    case kQualityEntryLineEnd:
    case kQualityEntryReplayEnd: {
        VrxLineRecord& line = state.report;
        line.end = m_requests.fixInformation.epoch;
        line.endFix = fix;
        auto report = makeReport();
        report->LoadFile(file.GetString());
        report->OpenReport();
        WsvHeaderRecord header{};
        bool haveHeader = false;
        const std::string support = settings.GetFolder(kProjectFolderSupport, true).GetString();
        std::string bytes;
        {
            // The scope closes the file as soon as it is read. A file shorter than the header
            // record counts as no header, and the report is then written without extents.
            Rux::InFile in(support + Rux::Vrx::kWsvHeaderFile, std::ios::binary);
            bytes.resize(sizeof header);
            if (in && in.read(bytes.data(), std::streamsize(bytes.size())) &&
                in.gcount() == std::streamsize(sizeof header))
                haveHeader = true;
        }
        if (haveHeader)
        {
            // Must be done before the header is parsed, so that the parsed record does not carry
            // what the file had in these bytes.
            std::memset(bytes.data() + kWsvClearFrom, 0, kWsvClearTo - kWsvClearFrom);
            haveHeader = Rux::Vrx::ReadWsvHeader(bytes, header);
        }
        if (haveHeader)
        {
            const auto* raw = reinterpret_cast<const uint8_t*>(bytes.data());
            // The extents are read from the raw bytes at their offsets, not from the parsed
            // record, and only after the parse has accepted the header. Otherwise the line keeps
            // the values it was given at its start.
            line.minKp = ReadDouble(raw, kWsvKpMin);
            line.maxKp = ReadDouble(raw, kWsvKpMax);
            line.minEasting = ReadDouble(raw, kWsvEastMin);
            line.minNorthing = ReadDouble(raw, kWsvNorthMin);
            line.maxEasting = ReadDouble(raw, kWsvEastMax);
            line.maxNorthing = ReadDouble(raw, kWsvNorthMax);
            report->WriteHeader(&header);
        }
        // Comes after the extents have been filled in, since they are part of the line record.
        report->WriteLine(&line);
        report->WriteGeodesy(&m_lists.header, datum, haveHeader ? &header : nullptr);
        for (int i = 0; i < m_lists.systems.GetCount(); ++i)
        {
            const sSysDef* system = m_lists.systems.GetAt(i);
            // Each gyro compass has its own file, found by the system's name and id. The empty
            // second argument gives no storage name, unlike for the echosounders below.
            if (system && system->type == kSystemGyroCompass)
                report->MergeCalibrationFile(
                    CWSAVRX::CalibrationPath(
                        settings, "gyrocal",
                        CString(std::string(system->name, strnlen(system->name, sizeof system->name)).c_str()),
                        system->id),
                    CString());
        }
        report->MergeCalibrationFile(settings.GetFolder(kProjectFolderExportVrx, true) + "posfixcal.xml", CString());
        for (int i = 0; i < m_host.EchosounderDefinitions().GetCount(); ++i)
        {
            const sEsDtmDef* definition = m_host.EchosounderDefinitions().GetAt(i);
            if (!definition || !(definition->options & kEsDtmCalibrationOption))
                continue;
            // A system missing from the list only leaves the name in the path empty; the id still
            // comes from the definition.
            const sSysDef* system = m_lists.systems.FindById(definition->systemId);
            const std::string name =
                system ? std::string(system->name, strnlen(system->name, sizeof system->name)) : std::string();
            report->MergeCalibrationFile(
                CWSAVRX::CalibrationPath(settings, "mbecal", CString(name.c_str()), definition->systemId),
                FileNameOf(files.storage));
        }
        if (!report->SaveFile(file.GetString()))
            QLog::Log(QLog::Error, "CQualityReports::WriteCalibrationReportEntry: %s was not written",
                      file.GetString());
        line.surveyLine = CString();
        // Comes after the save, so that the file on disk is complete when a preview is asked for.
        report->ReadPreviewSetting();
        report->PreviewIfAsked();
        return;
    }
    case kQualityEntryEchosounders:
    case kQualityEntryComputations: {
        // Settings are entered only for a running recording or replay; a change made in between is
        // picked up by the next line start, which writes these entries itself.
        if (!m_host.RecordingOrReplaying())
            return;
        SYSTEMTIME at{};
        if (!entryTime(at))
            return;
        auto report = makeReport();
        report->LoadFile(file.GetString());
        report->OpenReport();
        // Ties the settings to a moment: the time found above and the current fix number.
        const VrxTimeFix time{at, fix};
        if (kind == kQualityEntryEchosounders)
            report->WriteEchosounderSettings(&time, &m_host.EchosounderDefinitions(), &m_lists.systems);
        else
            report->WriteMeasurementParameters(
                &time, &m_lists.computations, &m_lists.systems, &m_lists.observations, &m_lists.objects, &m_lists.nodes,
                &m_lists.computationLists.m_positionFilters, &m_lists.computationLists.m_tides);
        report->SaveFile(file.GetString());
        return;
    }
    case kQualityEntryTemplate: {
        if (!m_host.RecordingOrReplaying())
            return;
        auto report = makeReport();
        report->LoadFile(file.GetString());
        report->OpenReport();
        report->WriteInstallationParameters(&m_host.EchosounderDefinitions(), &m_lists.header, &m_lists.systems,
                                            &m_lists.observations, &m_lists.objects, &m_lists.nodes, &m_lists.history);
        report->SaveFile(file.GetString());
        return;
    }
    default: return;
    }
}

// The time is taken before the call waits for the document mutex, so the event keeps the moment it
// happened even if the worker holds the document for a while.
void CQualityReports::LogDailyQualityEventNow(int kind)
{
    LogDailyQualityEvent(kind, UtcNow());
}

// Adds the event to a queue and writes the oldest one, one per call. With A waiting, a call with B
// writes A and leaves B for the next call; kDailyFlush adds nothing and just writes one.
void CQualityReports::LogDailyQualityEvent(int kind, const SYSTEMTIME& utc)
{
    // The event reads the session and positions the worker writes.
    CDocumentLock lock(m_mutex, true);
    if (!lock.Owns())
        return;
    if (m_host.RunMode() != RunModeOnline)
        return;
    // Nothing is kept while the project does not ask for the log: events
    // would otherwise pile up and be written later as if they were new.
    const auto folders = m_host.ProjectFolders();
    const CProjectSettings* project = ReportSettings(folders.get());
    if (!project || project->GetQualityReportKind() != kQualityReportEventLog)
        return;
    const CProjectSettings& settings = *project;
    const sQualityRecordingFiles files = m_host.RecordingFiles();
    std::vector<sDailyEvent>& pending = State().pendingDailyEvents;
    if (kind != kDailyFlush)
        pending.push_back({kind, utc});
    if (pending.empty())
        return;
    // The oldest event, with the time it happened.
    const sDailyEvent event = pending.front();
    const SYSTEMTIME& at = event.utc;
    const sObjDef* vessel = m_lists.objects.FindVesselObject();
    // The event stays in the queue, and a later call writes it with its original time.
    if (!vessel)
        return;
    Rux::Vrx::CDailyXml log;
    // The event's own time goes in, so an event that had to wait past midnight is still logged
    // under the day it happened.
    log.Init(settings, at);
    const CSurveyLine* line = m_host.Session().GetCurrentLine();
    const CString vesselName(std::string(vessel->name, strnlen(vessel->name, sizeof vessel->name)).c_str());
    // SetGeneral stands first in the condition so that it runs for every event. Its result leads
    // to a separate change entry ahead of the event, except when going online, where setting the
    // general data is part of the event itself.
    if (log.SetGeneral(settings, vesselName, event.kind == kDailyOnline) && event.kind != kDailyOnline)
        log.WriteAction(kDailyGeneralChange, at);
    if ((event.kind == kDailyOnline || event.kind == kDailyLineChange) && line)
        log.SetMainline(FileNameOf(line->GetFileName()), CString(line->GetLineName().c_str()),
                        CString(LineTypeText(line->GetLineType())));
    else if (event.kind == kDailyStartRecording || event.kind == kDailySplit)
        log.SetStorage(FileNameOf(files.storage), files.dtmStorageType != 0 ? FileNameOf(files.dtm) : CString(),
                       FileNameOf(m_storage.GetSoundingFile(0)), FileNameOf(m_storage.GetSoundingFile(1)));
    log.WriteAction(event.kind, at);
    if (!log.Save(log.Path().GetString()))
        QLog::Log(QLog::Error, "LogDailyQualityEvent: the daily log %s was not written", log.Path().GetString());
    // Done after a failed save too, so a log that cannot be written does not hold up the events
    // behind it. The event was copied out above, so its time stays valid.
    pending.erase(pending.begin());
}
} // namespace Rux::App
