/*
 * Runs the session setup dialog on copies of the document's settings and merges the result back
 * after OK. Both kinds of run go the same way: fill the copies under the document mutex, keep a
 * second set as they were at opening, release the mutex for the dialog, then lock again for the
 * take-back. Since the document can change meanwhile, the take-back compares the dialog's copies
 * with those kept at opening, and what the dialog left alone gets the document's present value.
 * What has to be passed on is collected as worker request bits and sent once the mutex is free.
 */
#include "Core/app/SessionSetupRunner.h"

#include "Core/app/AnchorHandling.h"
#include "Core/app/ComputationLists.h"
#include "Core/app/DocumentAnchors.h"
#include "Core/app/DocumentSettings.h"
#include "Core/app/DocumentTools.h"
#include "Core/app/LineCommands.h"
#include "Core/app/MarineSettings.h"
#include "Core/app/QualityEntries.h"
#include "Core/app/QualityReports.h"
#include "Core/app/SessionRecording.h"
#include "Core/app/RunState.h"
#include "Core/app/SessionSetupRun.h"
#include "Core/app/StorageChecks.h"
#include "Core/session/History.h"
#include "Core/session/Session.h"
#include "Core/worker/DocumentMutex.h"
#include "Core/worker/FrameNotifications.h"
#include "Core/worker/WorkerRequestData.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "Core/session/ProjectSettings.h"
#include "Core/session/SessionHistoryXml.h"
#include "libraries/core/QLog.h"
#include "libraries/database/EsDtmGridSlots.h"
#include "libraries/ipc/ObjectRecords.h"

namespace Rux::App
{
namespace
{
// The two caller names tell the lock sites of the full and the restricted run apart.
constexpr const char* kFullRunCaller = "CSessionSetupRunner::ExecuteSessionSetup";
constexpr const char* kRestrictedRunCaller = "CSessionSetupRunner::ExecuteSessionSetupRecording";
constexpr int kQualitySessionEventMainLine = 9;
constexpr int kHintFullRun = Worker::HintValue(Worker::eViewHint::LinesChanged);
constexpr int kHintRestrictedRun = Worker::HintValue(Worker::eViewHint::Redraw);
// The auto-survey type whose StopRecording switch stays on while the dialog is open.
constexpr int kAutoSurveyAreaType = 5;

// Grid 1 becomes the main grid of the definition; grid 1 is then unused.
void MoveGridOneToMain(sEsDtmDef& def)
{
    using namespace EsDtmGridSlots;
    // Each slot is copied before it is cleared; the other order would move -1 into the main grid.
    // Slots 4 and 7 of grid 1 end as slots 4 and 7 of grid 0, and grid 1 holds -1 in both.
    for (int i = 0; i < kSlotCount; ++i)
    {
        SetSlot(def, 0, i, GetSlot(def, 1, i));
        SetSlot(def, 1, i, -1);
    }
    // Same order as for the slots: the main grid reads grid 1's overwrite mode and parameter
    // before they are set to 0.
    SetOverwrite(def, 0, GetOverwriteMode(def, 1), GetOverwriteParameter(def, 1));
    SetOverwrite(def, 1, 0, 0.0);
}

// With the main grid off, grid 1 takes the main slot: its kind, its
// sounding file and its slots in each echosounder definition.
void MoveGridOneToMain(sSessionSetupRun& run, CEsDtmDefList& esDtm)
{
    // Moves only into a free main slot and only when grid 1 is in use. With main kind 0 and grid
    // kinds {1, 0, 0, 0} the result is main kind 1 and {0, 0, 0, 0}; with main kind 3 nothing
    // changes.
    if (run.grids.mainGridKind != 0 || run.grids.gridKinds[0] == 0)
        return;
    // The entry for grid 1 may be missing, which gives the main grid an empty file name. The
    // iterator stays valid when the next line inserts key 0, as a map insertion does not move
    // other entries.
    auto grid1 = run.soundingFiles.find(1);
    run.soundingFiles[0] = grid1 == run.soundingFiles.end() ? std::string() : grid1->second;
    run.soundingFiles[1].clear();
    run.grids.mainGridKind = run.grids.gridKinds[0];
    run.grids.gridKinds[0] = 0;
    // The definitions address grids by index, so they must move together with the kind and the
    // file name, or they would still point at the grid that is now off.
    for (int i = 0; i < esDtm.GetCount(); ++i)
        MoveGridOneToMain(*esDtm.GetAt(i));
}

// The replay page's values, which the worker reads.
void TakeBackReplay(const sSessionSetupRun& run, sWorkerRequestData& requests)
{
    requests.replayCycle = run.cycleMode;
    requests.maxTriggerFrequency = run.maxTriggerFrequency;
}

// Compares by position and by raw bytes: the same definitions in another order count as different,
// and so does a change in a single byte.
bool EsDtmListsDiffer(const CEsDtmDefList& a, const CEsDtmDefList& b)
{
    if (a.GetCount() != b.GetCount())
        return true;
    for (int i = 0; i < a.GetCount(); ++i)
        if (std::memcmp(a.GetAt(i)->bytes, b.GetAt(i)->bytes, sizeof(sEsDtmDef)) != 0)
            return true;
    return false;
}

// Null when there are no project folders or when they are of another type, so callers must test
// the result. The pointer shares no ownership and is good only while the folders object lives.
CProjectSettings* ProjectOf(const std::shared_ptr<Rux::IProjectFolders>& folders)
{
    return dynamic_cast<CProjectSettings*>(folders.get());
}

// An empty array returns early, so no range is built from its data pointer.
std::vector<uint8_t> BytesOf(const CByteArray& bytes)
{
    if (bytes.IsEmpty())
        return {};
    return std::vector<uint8_t>(bytes.GetData(), bytes.GetData() + bytes.GetSize());
}

// The stored form of a history (its writer prepares what it writes in
// place, so the image is taken of a copy).
std::vector<uint8_t> HistoryImage(const SessionHistory::CHistory& history)
{
    SessionHistory::CHistory copy(history);
    CByteArray bytes;
    Rux::SaveToByteArray(bytes, copy, 4096);
    return BytesOf(bytes);
}

// The parameter block and the number of entries are compared first, as they are cheap and the loop
// indexes both lists with one counter. Entries are then compared through their archives, so it is
// the fire definitions, template classes and templates that count here, not an entry's names or
// the selection.
bool SameEventing(const sSessionSetupRun& a, const sSessionSetupRun& b)
{
    if (std::memcmp(&a.eventingSettings, &b.eventingSettings, sizeof a.eventingSettings) != 0 ||
        a.eventing.entries.size() != b.eventing.entries.size())
        return false;
    for (size_t i = 0; i < a.eventing.entries.size(); ++i)
        if (EventEntryArchives(*a.eventing.entries[i]) != EventEntryArchives(*b.eventing.entries[i]))
            return false;
    return true;
}

// Exact comparison of the doubles is right here: an untouched copy is equal to its source, and any
// difference at all counts as an edit.
bool SameLineOffset(const sLineOffsetSettings& a, const sLineOffsetSettings& b)
{
    return a.searchAllSections == b.searchAllSections && a.narrowSearchMaxDistAcross == b.narrowSearchMaxDistAcross &&
           a.narrowSearchDistance == b.narrowSearchDistance;
}

// Each page's copy that the dialog left as it opened takes the document's
// value now.
void KeepWhatTheDialogLeft(sSessionSetupRun& edited, const sSessionSetupRun& atOpen, sSessionSetupRun& now)
{
    // Three-way merge of one value. With a cycle mode of 1 at opening and 4 in the document now,
    // an untouched 1 becomes 4, while a 2 set in the dialog stays 2. The current value is moved
    // from, so the caller must not use it afterwards.
    const auto keep = [](auto& value, const auto& opened, auto& current) {
        if (value == opened)
            value = std::move(current);
    };
    keep(edited.storageDatabasePath, atOpen.storageDatabasePath, now.storageDatabasePath);
    keep(edited.xtfSetup, atOpen.xtfSetup, now.xtfSetup);
    keep(edited.grids, atOpen.grids, now.grids);
    keep(edited.soundingFiles, atOpen.soundingFiles, now.soundingFiles);
    keep(edited.dtmPath, atOpen.dtmPath, now.dtmPath);
    keep(edited.dtmNamingMode, atOpen.dtmNamingMode, now.dtmNamingMode);
    keep(edited.cycleMode, atOpen.cycleMode, now.cycleMode);
    keep(edited.maxTriggerFrequency, atOpen.maxTriggerFrequency, now.maxTriggerFrequency);
    keep(edited.materials, atOpen.materials, now.materials);
    keep(edited.dredgingSetup, atOpen.dredgingSetup, now.dredgingSetup);
    // The line-offset struct has no equality operator, so it goes through its own comparison
    // instead of keep.
    if (SameLineOffset(edited.lineOffset, atOpen.lineOffset))
        edited.lineOffset = now.lineOffset;
    // Compared through the bytes of both objects, and taken over with Copy, as in
    // FillSessionSetupRun.
    if (BargeTrackBytes(edited.bargetrack) == BargeTrackBytes(atOpen.bargetrack))
        edited.bargetrack.Copy(now.bargetrack);
    // Entries and parameter block are merged as one unit: an edit to either keeps the dialog's
    // version of both, so the two sides are not mixed.
    if (SameEventing(edited, atOpen))
    {
        CopyEventEntries(now.eventing, edited.eventing);
        edited.eventingSettings = now.eventingSettings;
    }
    if (edited.monitors == atOpen.monitors)
        edited.monitors.assign(now.monitors);
}
} // namespace

// What the dialog's copies were when it opened: the take-back compares the
// dialog's copies with these to find what the dialog changed.
struct sSessionSetupOpened
{
    // The session, history and definition list are held beside the run as members of their own;
    // the run's pointers to them stay null here, because FillSessionSetupRun does not set them.
    sSessionSetupRun run;
    CSession session;
    SessionHistory::CHistory history;
    CEsDtmDefList esDtm;
};

// Must run under the same lock that filled the dialog's copies. The run is filled from the
// document a second time, which gives equal values only as long as nothing could change in
// between. The session and history passed in are the working copies, so changes the program made
// to them before the dialog opened do not count as edits.
std::unique_ptr<sSessionSetupOpened> CSessionSetupRunner::TakeOpened(const CSession& session,
                                                                     const SessionHistory::CHistory& history,
                                                                     const CEsDtmDefList* esDtm)
{
    // Without a definition list, as in the restricted run, the kept list stays empty and is not
    // compared later.
    auto opened = std::make_unique<sSessionSetupOpened>();
    FillSessionSetupRun(opened->run);
    opened->session = session;
    opened->history = history;
    if (esDtm)
        opened->esDtm.Assign(esDtm);
    return opened;
}

// Edits the dialog's copies in place, with the mutex held by the caller. Afterwards they hold the
// document's present values plus the dialog's edits, so the take-back can assign them whole
// without undoing what changed in the document while the dialog was open.
void CSessionSetupRunner::TakeOnlyWhatTheDialogChanged(sSessionSetupRun& run, CSession& session,
                                                       SessionHistory::CHistory& history, CEsDtmDefList* esDtm,
                                                       const sSessionSetupOpened& opened, bool online)
{
    // The naming that names recordings is the one in use (the session's copy
    // follows it at every keep).
    if (online)
        m_parts.recording.WriteNamingTo(m_parts.session);
    // A naming confirmed in the dialog replaces one that came while it was
    // open (a remote recording name, whose sender heard it was kept): the
    // log says which stands, as the settings store then holds it.
    constexpr CSession::ePart naming = CSession::ePart::Naming;
    // Logged only if both sides moved away from the naming at opening; a change on one side alone
    // is merged silently.
    if (online && !session.SamePart(opened.session, naming) && !m_parts.session.SamePart(opened.session, naming))
        QLog::Log(QLog::Warning,
                  "Session Setup: the recording naming confirmed (type %d, name \"%s\") replaces the naming set while "
                  "the dialog was open (type %d, name \"%s\")",
                  int(session.PredefinedStorageName), session.UserFormat.GetString(),
                  int(m_parts.session.PredefinedStorageName), m_parts.session.UserFormat.GetString());
    for (const CSession::ePart part : CSession::kParts)
        if (session.SamePart(opened.session, part))
            session.CopyPart(m_parts.session, part);
    // A part taken from each side: the selections name lines of the lines
    // now, and the routes and areas follow the lines and main lines.
    session.ValidateSelections();
    session.UpdateCurrentRouteInfo();
    session.RebuildAreaList();
    // The history is merged as one piece by its stored image: one edit in the dialog keeps the
    // dialog's whole history.
    if (HistoryImage(history) == HistoryImage(opened.history))
        history = m_parts.history;
    sSessionSetupRun now;
    FillSessionSetupRun(now);
    KeepWhatTheDialogLeft(run, opened.run, now);
    // A restricted run passes null, because its dialog worked on the list in use and there is no
    // copy to merge. The address check keeps the list from being assigned to itself.
    CEsDtmDefList& inUse = m_parts.settings.Operations().sessionEsDtm;
    if (esDtm && esDtm != &inUse && !EsDtmListsDiffer(*esDtm, opened.esDtm))
        esDtm->Assign(&inUse);
}

// Fills the dialog's run, the copy kept at opening and the present values at take-back. Using one
// method for all three is what makes them comparable: a field filled elsewhere for just one of
// them would look like an edit. The caller holds the mutex. Anchors and planning-page settings are
// given by pointer and so take no part in the merge.
void CSessionSetupRunner::FillSessionSetupRun(sSessionSetupRun& run)
{
    run.storageDatabasePath = m_host.StoragePath();
    run.xtfSetup = m_parts.marine.XtfSetup();
    run.grids = m_parts.recording.GridStorage();
    run.soundingFiles = m_parts.storage.SoundingFiles();
    run.dtmPath = m_parts.recording.GetDtmPath();
    run.dtmNamingMode = m_parts.recording.DtmNamingMode();
    run.cycleMode = m_host.WorkerRequests().replayCycle;
    run.maxTriggerFrequency = m_host.WorkerRequests().maxTriggerFrequency;
    run.bargetrack.Copy(m_parts.anchorHandling.Bargetrack());
    run.anchors = &m_parts.anchorHandling.Anchors();
    run.lineOffset = m_parts.lines.LineOffsetSettings();
    run.materials = m_parts.marine.Materials();
    run.dredgingSetup = m_parts.marine.DredgingSetup();
    run.planningPageSettings = &m_planningPageSettings;
    CopyEventEntries(m_parts.marine.EventTemplates(), run.eventing);
    run.eventingSettings = m_parts.marine.EventingSettings();
    run.monitors.assign(m_parts.computationLists.m_monitorSettings);
    // Without a project the job number stays empty and the report kind 0.
    if (const CProjectSettings* project = ProjectOf(m_host.ProjectFolders()))
    {
        run.jobNumberAtOpen = project->GetJobNumber().GetString();
        run.qualityStandard = project->GetQualityReportKind();
    }
}

// Returns the name of a history file that could not be written, or an empty string. The failure is
// handed up instead of shown here, because the caller still holds the mutex.
std::string CSessionSetupRunner::TakeBackSession(CSession& session, SessionHistory::CHistory& history)
{
    std::string historyNotWritten;
    m_parts.session = session;
    m_parts.history = history;
    // The flag comes in with the history just assigned, so it reflects the merged history and not
    // the one the document had before.
    if (m_parts.history.GetState() & SessionHistory::CHistory::StateChanged)
    {
        // The history file is written under its default name in the
        // project's folder (made when the project has none yet); without a
        // project there is none to write.
        if (CProjectSettings* project = ProjectOf(m_host.ProjectFolders()))
        {
            CSessionHistoryXml file(project);
            // The overload with an error code does not throw, so a folder that cannot be made
            // leaves the outcome to Save below.
            std::error_code ec;
            std::filesystem::create_directories(
                std::filesystem::path(file.GetDefaultFileName().GetString()).parent_path(), ec);
            file = m_parts.history;
            if (!file.Save())
            {
                QLog::Log(QLog::Warning, "%s: the session history file could not be written", kFullRunCaller);
                historyNotWritten = file.GetDefaultFileName().str();
            }
        }
    }
    // Takes out this one bit and leaves the rest of the state as it is.
    m_parts.history.SetState(m_parts.history.GetState() & ~SessionHistory::CHistory::StateStatsCurrent);
    return historyNotWritten;
}

// The part of the take-back that both kinds of run share. The session goes in before the line
// settings.
std::string CSessionSetupRunner::TakeBackRunCommon(sSessionSetupRun& run, CSession& session,
                                                   SessionHistory::CHistory& history)
{
    std::string historyNotWritten = TakeBackSession(session, history);
    m_parts.lines.TakeSessionSetup(run);
    return historyNotWritten;
}

// Adds a request bit only when the part taking the settings reports a change, and keeps the bits
// already collected.
void CSessionSetupRunner::TakeBackRunMarine(const sSessionSetupRun& run, WorkerRequest& requests)
{
    if (m_parts.marine.TakeSessionSetup(run))
        requests |= WorkerRequest::EventDefinitions;
    if (m_parts.computationLists.TakeSessionSetupMonitors(run))
        requests |= WorkerRequest::MonitoringAreas;
}

// An unchanged list returns early, so no quality entry is written for it. Otherwise the session's
// list and the document's definitions are both set, which keeps the two equal.
void CSessionSetupRunner::TakeBackEchosounderGrids(const CEsDtmDefList& edited)
{
    CEsDtmDefList& inUse = m_parts.settings.Operations().sessionEsDtm;
    if (!EsDtmListsDiffer(edited, inUse))
        return;
    inUse.Assign(&edited);
    m_host.EchosounderDefinitions().Assign(&inUse);
    m_host.WriteQualityReportEntry(kQualityEntryEchosounders);
}

// Picks the line from the vessel's steered position and heading, then sets the recording counter
// to 1. The reset is why the caller skips this while a recording runs or is paused.
void CSessionSetupRunner::FollowSteeredLine()
{
    m_parts.session.AutoDirectCurrentLine(m_parts.lines.SteeredPosition().easting,
                                          m_parts.lines.SteeredPosition().northing, m_parts.lines.VesselHeading());
    m_parts.recording.SetRecordingCounter(1);
}

// Runs wholly under the mutex and returns the bits for the worker. The order matters: merge first,
// compare with the document next, assign after that. Settings whose owners report changes add
// their bits as they are taken.
WorkerRequest CSessionSetupRunner::TakeBackFullRun(sSessionSetupRun& run, CSession& session,
                                                   SessionHistory::CHistory& history, CEsDtmDefList& esDtm,
                                                   const sSessionSetupOpened& opened, bool online,
                                                   std::string& historyNotWritten)
{
    TakeOnlyWhatTheDialogChanged(run, session, history, &esDtm, opened, online);
    WorkerRequest requests = WorkerRequest::StorageAndSession;
    // Both comparisons need the document's old session. After TakeBackRunCommon has assigned the
    // new one, they would find no difference and the worker would not be told.
    if (m_parts.session.FixDef.Compare(session.FixDef) != 0)
        requests = WorkerRequest::StorageAndSession | WorkerRequest::FixDefinition;
    if (m_parts.session.ClosureDef.Differs(session.ClosureDef))
        requests |= WorkerRequest::ClosureDefinition;
    // Has to come after the merge, which may bring in the document's grids, and before the grid
    // settings and definitions are taken back.
    MoveGridOneToMain(run, esDtm);
    historyNotWritten = TakeBackRunCommon(run, session, history);
    // A recording that started while the dialog was open goes on into its
    // file, under its counter: the naming confirmed names the next one.
    const bool recordingRuns = online && (m_parts.runState.IsRecording() || m_parts.runState.IsPaused());
    m_parts.recording.NameRecordingsAfterSession();
    if (!recordingRuns)
        m_host.SetStoragePath(run.storageDatabasePath);
    m_parts.marine.TakeSessionSetupXtf(run);
    // Must follow the move of grid 1, so that the main grid arrives with its final kind and file.
    const bool gridsChanged = m_parts.recording.TakeSessionSetupStorage(run);
    TakeBackReplay(run, m_host.WorkerRequests());
    TakeBackRunMarine(run, requests);
    // An open echosounder settings window is told the main grid's file and kind as they stand
    // after the take-back.
    if (gridsChanged && m_host.IsEchosounderSettingsOpen())
        m_host.Tools().EchosounderGridChanged(m_parts.storage.GetSoundingFile(0), m_parts.storage.GridKind(0));
    if (m_parts.marine.CheckMonitorSettings())
        requests |= WorkerRequest::MonitoringAreas;
    m_parts.anchorHandling.TakeSessionSetup(run);
    TakeBackEchosounderGrids(esDtm);
    if (online && !recordingRuns)
        FollowSteeredLine();
    m_parts.recording.SettleRecordingFileNames(false);
    return requests;
}

// Returns true only when the dialog was confirmed. It returns false for a cancelled dialog, for
// one already open and when the mutex cannot be had at the start.
bool CSessionSetupRunner::ExecuteSessionSetup(int group, int item)
{
    // The flag is shared with the restricted run, so only one setup dialog is open at a time. Each
    // way out below this point has to clear it, or no later run could start.
    if (m_sessionSetupOpen)
        return false;
    m_sessionSetupOpen = true;
    auto run = std::make_unique<sSessionSetupRun>();
    CSession workingSession;
    SessionHistory::CHistory workingHistory;
    CEsDtmDefList workingEsDtm;
    // Read once, so that the preparation and the take-back agree on the mode even if it changes
    // while the dialog is open.
    const bool online = m_parts.runState.GetRunMode() == RunModeOnline;
    bool startSwitchedOff = false, stopSwitchedOff = false;
    WorkerRequest requests = WorkerRequest::None;
    // The main line as the take-back found it: the OK changed it when it
    // is another afterwards.
    bool lineBefore = false;
    int32_t lineRecordBefore = 0;
    std::string lineNameBefore;

    if (!m_parts.mutex.Wait(true, CLockSite::current(kFullRunCaller, __LINE__)))
    {
        m_sessionSetupOpen = false;
        return false;
    }
    // A refresh that reports a positive count makes the history's statistics outdated and the
    // worker due for an update, even if the dialog is cancelled.
    if (m_parts.session.RefreshLineDatabases(false, false) > 0)
    {
        m_parts.history.SetState(m_parts.history.GetState() & ~SessionHistory::CHistory::StateStatsCurrent);
        requests |= WorkerRequest::StorageAndSession;
    }
    workingSession = m_parts.session;
    // The dialog shows the naming in use.
    if (online)
        m_parts.recording.WriteNamingTo(workingSession);
    workingHistory = m_parts.history;
    // The replay group is always added, whatever the stored visibility word says.
    run->groupVisibility = unsigned(m_parts.settings.Operations().showSessionFlag) | SessionGroupBit::kReplay;
    run->group = group;
    run->item = item;
    run->session = &workingSession;
    run->history = &workingHistory;
    FillSessionSetupRun(*run);
    // The session's list is brought up to date first, because it is the one the edited copy is
    // compared with after OK.
    m_parts.settings.Operations().sessionEsDtm.Assign(&m_host.EchosounderDefinitions());
    workingEsDtm.Assign(&m_parts.settings.Operations().sessionEsDtm);
    run->esDtm = &workingEsDtm;
    if (online)
    {
        // A reference into the document, not the working copy: the switches go off for the worker
        // too. The two flags remember which ones were on, so that a cancel restores only those.
        CAutoSurvey& autoSurvey = m_parts.session.AutoSurvey;
        if (autoSurvey.StartRecording)
        {
            autoSurvey.StartRecording = 0;
            startSwitchedOff = true;
        }
        if (autoSurvey.StopRecording && autoSurvey.Type != kAutoSurveyAreaType)
        {
            autoSurvey.StopRecording = 0;
            stopSwitchedOff = true;
        }
        // The dialog's copy shows them off too, so that OK leaves them off.
        if (startSwitchedOff)
            workingSession.AutoSurvey.StartRecording = 0;
        if (stopSwitchedOff)
            workingSession.AutoSurvey.StopRecording = 0;
        if (startSwitchedOff || stopSwitchedOff)
            requests |= WorkerRequest::StorageAndSession;
    }
    // Taken last under this lock, after the naming and the switches are written to the working
    // copy; taken earlier, those changes would look like edits of the dialog.
    const std::unique_ptr<sSessionSetupOpened> opened = TakeOpened(workingSession, workingHistory, &workingEsDtm);
    m_parts.mutex.Release();
    // What was switched off is passed on while the dialog is open.
    if (Any(requests))
        m_parts.runState.RequestWorker(requests);

    // The mutex is free here, so the worker can go on changing the document until the dialog
    // closes.
    const bool ok = m_host.Tools().RunSessionSetup(*run);
    if (ok)
    {
        // Starts afresh, since the bits collected before the dialog have already been sent.
        requests = WorkerRequest::StorageAndSession;
        std::string historyNotWritten;
        if (m_parts.mutex.Wait(true, CLockSite::current(kFullRunCaller, __LINE__)))
        {
            // Read before the take-back replaces the session, and copied, because the line pointer
            // belongs to the session being replaced.
            if (const CSurveyLine* line = m_parts.session.GetCurrentLine())
            {
                lineBefore = true;
                lineRecordBefore = line->GetRecordNumber();
                lineNameBefore = line->GetLineName();
            }
            requests =
                TakeBackFullRun(*run, workingSession, workingHistory, workingEsDtm, *opened, online, historyNotWritten);
            m_parts.mutex.Release();
        }
        // Told once the worker may have the document again.
        TellSessionHistoryNotWritten(historyNotWritten);
        if (online)
        {
            m_host.SaveAutoSurveyOnline();
            m_host.CheckTransferFolders();
        }
        m_host.SaveDatabaseIfChanged();
        m_parts.runState.RequestWorker(requests);
        // The working session is local and can be read without the mutex. An entry needs a line on
        // both sides: record 12 to record 14 is logged, no line to record 14 is not.
        const CSurveyLine* now = workingSession.GetCurrentLine();
        if (now && lineBefore && (now->GetRecordNumber() != lineRecordBefore || now->GetLineName() != lineNameBefore))
        {
            SYSTEMTIME utc{};
            GetSystemTime(&utc);
            m_host.Tools().AddQualityLogEntry(kQualitySessionEventMainLine, utc);
        }
        m_host.Tools().UpdateAllViews(kHintFullRun);
    }
    else if (online)
    {
        // The job number is not part of the dialog's copies, so cancelling has to restore it in
        // the project; an unchanged number is not set again.
        if (CProjectSettings* project = ProjectOf(m_host.ProjectFolders()))
            if (project->GetJobNumber().GetString() != run->jobNumberAtOpen)
                project->SetJobNumber(CString(run->jobNumberAtOpen.c_str()));
        // Only needed if a switch was turned off here. The worker was told of that earlier, so it
        // needs a second request to pick up the restored values.
        if ((startSwitchedOff || stopSwitchedOff) &&
            m_parts.mutex.Wait(true, CLockSite::current(kFullRunCaller, __LINE__)))
        {
            if (startSwitchedOff)
                m_parts.session.AutoSurvey.StartRecording = 1;
            if (stopSwitchedOff)
                m_parts.session.AutoSurvey.StopRecording = 1;
            m_parts.mutex.Release();
            m_parts.runState.RequestWorker(WorkerRequest::StorageAndSession);
        }
    }
    m_sessionSetupOpen = false;
    return ok;
}

// The run for a document that is recording, playing or paused. Compared with the full run it
// refreshes no line databases, leaves the auto-survey switches alone and takes back no storage,
// grid or replay settings.
bool CSessionSetupRunner::ExecuteSessionSetupRecording(int group)
{
    if (m_sessionSetupOpen)
        return false;
    m_sessionSetupOpen = true;
    auto run = std::make_unique<sSessionSetupRun>();
    CSession workingSession;
    SessionHistory::CHistory workingHistory;

    if (!m_parts.mutex.Wait(true, CLockSite::current(kRestrictedRunCaller, __LINE__)))
    {
        m_sessionSetupOpen = false;
        return false;
    }
    // The groups are built from what is present instead of the stored word. While recording
    // without a generic logger this gives 0x1 + 0x20 + 0x200 = 0x221, and with one 0x225, before
    // dredging, eventing and anchors are added.
    unsigned groups = SessionGroupBit::kPlanning | SessionGroupBit::kBargetrack;
    if (m_parts.runState.IsRecording())
    {
        groups |= SessionGroupBit::kMonitoring;
        if (m_host.IsGenericLoggerPresent())
            groups |= SessionGroupBit::kStorage;
    }
    if (m_host.IsDredgingPresent())
        groups |= SessionGroupBit::kDredging;
    if (!m_parts.marine.EventTemplates().entries.empty())
        groups |= SessionGroupBit::kEventing;
    // Anchors appear only if the stored visibility word shows them as well.
    if (unsigned(m_parts.settings.Operations().showSessionFlag) & SessionGroupBit::kAnchors)
        groups |= SessionGroupBit::kAnchors;
    workingSession = m_parts.session;
    if (m_parts.runState.GetRunMode() == RunModeOnline)
        m_parts.recording.WriteNamingTo(workingSession);
    workingHistory = m_parts.history;
    run->restricted = true;
    run->groupVisibility = groups;
    run->group = group;
    run->session = &workingSession;
    run->history = &workingHistory;
    FillSessionSetupRun(*run);
    // The dialog gets the list in use, not a copy, so there is nothing to compare or assign after
    // OK, and TakeOpened is given null.
    run->esDtm = &m_parts.settings.Operations().sessionEsDtm;
    const std::unique_ptr<sSessionSetupOpened> opened = TakeOpened(workingSession, workingHistory, nullptr);
    m_parts.mutex.Release();

    const bool ok = m_host.Tools().RunSessionSetup(*run);
    if (ok)
    {
        WorkerRequest requests = WorkerRequest::StorageAndSession;
        std::string historyNotWritten;
        if (m_parts.mutex.Wait(true, CLockSite::current(kRestrictedRunCaller, __LINE__)))
        {
            // Requested on each OK that gets the mutex, because without a copy of the definitions
            // an edit cannot be detected.
            requests |= WorkerRequest::Echosounders;
            TakeOnlyWhatTheDialogChanged(*run, workingSession, workingHistory, nullptr, *opened,
                                         m_parts.runState.GetRunMode() == RunModeOnline);
            historyNotWritten = TakeBackRunCommon(*run, workingSession, workingHistory);
            TakeBackRunMarine(*run, requests);
            m_parts.anchorHandling.TakeSessionSetup(*run);
            m_parts.mutex.Release();
        }
        TellSessionHistoryNotWritten(historyNotWritten);
        // Saves only when settings are saved automatically, unlike the full run, which calls the
        // save after each OK.
        if (m_parts.settings.AutoSaveSettings())
            m_host.SaveDatabaseIfChanged();
        m_parts.runState.RequestWorker(requests);
        m_host.Tools().UpdateAllViews(kHintRestrictedRun);
    }
    m_sessionSetupOpen = false;
    return ok;
}

// Closing steps after settings were applied: save, notify the worker, split the recording if the
// profile is new, then write the quality entries.
void CSessionSetupRunner::FinishSettingsApply(WorkerRequest bits, const std::set<int>& kinds, bool newProfile)
{
    if (m_parts.settings.AutoSaveSettings())
        m_host.SaveDatabaseIfChanged();
    m_parts.runState.RequestWorker(bits);
    // A new profile applies from a fresh recording file.
    if (newProfile && m_parts.runState.IsRecording() && !m_parts.runState.IsPaused())
    {
        m_parts.recording.RequestSplit();
        m_parts.recording.CheckRecordingSplit();
    }
    // The set holds a kind once at most, so several changes of the same kind give one entry,
    // written in ascending order.
    for (int kind : kinds)
        m_host.Tools().WriteQualityReportEntry(kind);
}
} // namespace Rux::App
