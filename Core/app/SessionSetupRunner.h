#pragma once
// The session setup dialog's run: copies of what the dialog edits are made
// under the document mutex, the dialog runs on them without it (the worker
// keeps running meanwhile), and after OK the copies are taken back and the
// worker is told which modules must hear of the change. The settings
// dialogs finish their apply here too: the save, the worker's request and
// the quality entries.
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "Core/app/SessionRegistrySettings.h"
#include "Core/worker/WorkerRequest.h"
#include "libraries/core/ProjectFolders.h"

class CEsDtmDefList;
class CSession;

namespace SessionHistory
{
class CHistory;
}

namespace Rux::App
{
class CAnchorHandling;
class CComputationLists;
class CDocumentMutex;
class CDocumentSettings;
class CLineCommands;
class CMarineSettings;
class CSessionRecording;
class CRunState;
class CStorageChecks;
class IDocumentTools;
struct sSessionSetupOpened;
struct sSessionSetupRun;
struct sWorkerRequestData;

// The parts of the document a run copies from and takes back into.
struct sSessionSetupRunnerParts
{
    CDocumentMutex& mutex;
    CRunState& runState;
    CDocumentSettings& settings;
    CSession& session;
    SessionHistory::CHistory& history;
    CMarineSettings& marine;
    CSessionRecording& recording;
    CStorageChecks& storage;
    CAnchorHandling& anchorHandling;
    CLineCommands& lines;
    CComputationLists& computationLists;
};

// What a run needs of the rest of the program.
class ISessionSetupRunnerHost
{
public:
    virtual ~ISessionSetupRunnerHost() = default;
    // The dialog itself, the views and the daily quality log.
    virtual IDocumentTools& Tools() = 0;
    // The storage database a recording writes.
    virtual std::string StoragePath() const = 0;
    virtual void SetStoragePath(std::string path) = 0;
    // The replay speed and trigger frequency the worker reads.
    virtual sWorkerRequestData& WorkerRequests() = 0;
    // The echosounder definitions of the template, and whether their
    // settings dialog is open (it hears of a changed main grid).
    virtual CEsDtmDefList& EchosounderDefinitions() = 0;
    virtual bool IsEchosounderSettingsOpen() const = 0;
    // What the open found: a dredging system, the generic logger.
    virtual bool IsDredgingPresent() const = 0;
    virtual bool IsGenericLoggerPresent() const = 0;
    virtual std::shared_ptr<Rux::IProjectFolders> ProjectFolders() const = 0;
    // The automatic survey's online settings, to the registry, and the
    // check of the data transfer's folders.
    virtual void SaveAutoSurveyOnline() = 0;
    virtual void CheckTransferFolders() = 0;
    // Writes the open database back when its settings changed (a recording
    // being replayed is kept as it was first), unless it is read only.
    virtual void SaveDatabaseIfChanged() = 0;
    // The quality-management report's entry of a changed kind of settings.
    virtual void WriteQualityReportEntry(int kind) = 0;
};

class CSessionSetupRunner
{
public:
    CSessionSetupRunner(ISessionSetupRunnerHost& host, const sSessionSetupRunnerParts& parts)
        : m_host(host), m_parts(parts)
    {}
    CSessionSetupRunner(const CSessionSetupRunner&) = delete;
    CSessionSetupRunner& operator=(const CSessionSetupRunner&) = delete;

    // The session setup dialog on copies of the settings it edits. The full
    // run (group and item to open first, -1 none) is made while nothing is
    // recorded, replayed or paused; the restricted run otherwise, taking
    // back less. Both return true for OK and false for Cancel or a refused
    // run (one is already open, or the mutex was not had).
    bool ExecuteSessionSetup(int group, int item);
    bool ExecuteSessionSetupRecording(int group);
    bool IsSessionSetupOpen() const { return m_sessionSetupOpen; }

    // The planning pages' settings (the main frame keeps them in the registry).
    sPlanningPageSettings& PlanningPageSettings() { return m_planningPageSettings; }
    const sPlanningPageSettings& PlanningPageSettings() const { return m_planningPageSettings; }

    // The end of a settings dialog's apply: saves (when set to), asks the
    // worker for the bits and writes one quality entry per changed kind; a
    // new profile splits the recording.
    void FinishSettingsApply(WorkerRequest bits, const std::set<int>& kinds, bool newProfile);

private:
    void FillSessionSetupRun(sSessionSetupRun& run);
    // What the dialog's copies were when it opened.
    std::unique_ptr<sSessionSetupOpened> TakeOpened(const CSession& session, const SessionHistory::CHistory& history,
                                                    const CEsDtmDefList* esDtm);
    // The first step of every take-back, under the document mutex: the OK
    // gives back what the dialog changed, not the whole copy it took when it
    // opened. Every copy (each part of the session, the history, each page's
    // settings, the echosounder definitions) that the dialog left as it
    // opened takes the document's value now, so that what a remote command,
    // a key, another dialog or the worker changed meanwhile stays.
    void TakeOnlyWhatTheDialogChanged(sSessionSetupRun& run, CSession& session, SessionHistory::CHistory& history,
                                      CEsDtmDefList* esDtm, const sSessionSetupOpened& opened, bool online);
    // The take-back after OK, under the document mutex: each part takes its
    // own slice of the run, in this order, and the runner gathers what the
    // worker must be asked for. The full run's take-back returns the
    // request and sets the session history file that could not be written.
    WorkerRequest TakeBackFullRun(sSessionSetupRun& run, CSession& session, SessionHistory::CHistory& history,
                                  CEsDtmDefList& esDtm, const sSessionSetupOpened& opened, bool online,
                                  std::string& historyNotWritten);
    // The session and its history (the history file written when it
    // changed); the session history file that could not be written, empty
    // when it was or nothing changed.
    std::string TakeBackSession(CSession& session, SessionHistory::CHistory& history);
    // Takes back what both runs edit; returns as TakeBackSession.
    std::string TakeBackRunCommon(sSessionSetupRun& run, CSession& session, SessionHistory::CHistory& history);
    // The dredging, eventing and monitoring pages.
    void TakeBackRunMarine(const sSessionSetupRun& run, WorkerRequest& requests);
    // The echosounder definitions as the grid pages left them, when they
    // changed: to the template's list, with a quality entry.
    void TakeBackEchosounderGrids(const CEsDtmDefList& edited);
    // Online, the main line follows the steered position and the recording
    // counter starts again.
    void FollowSteeredLine();

    ISessionSetupRunnerHost& m_host;
    sSessionSetupRunnerParts m_parts;
    bool m_sessionSetupOpen = false;
    sPlanningPageSettings m_planningPageSettings;
};
} // namespace Rux::App
