#pragma once
// The parts the controller document is made of and the state they share, in
// the order they are made: the run state first (the parts that signal the
// worker's events refer to it), the hosts of the parts next, then the
// template and the parts, each given by reference what it shares with others.
// The document holds one and hands the parts out; nothing else makes one.
// Only the document's source (and the tests' way into it) include this: the
// document's header names the parts without their headers.
#include <memory>

#include "Core/app/AnchorHandling.h"
#include "Core/app/BatchRun.h"
#include "Core/app/CalibrationTools.h"
#include "Core/app/ComputationLists.h"
#include "Core/app/ComputationSet.h"
#include "Core/app/ComputationSetup.h"
#include "Core/app/DatabaseFile.h"
#include "Core/app/DisplaySets.h"
#include "Core/app/DocumentBoxes.h"
#include "Core/app/DocumentDeviceControl.h"
#include "Core/app/DocumentOpenSteps.h"
#include "Core/app/DocumentPrinting.h"
#include "Core/app/DocumentServices.h"
#include "Core/app/DocumentSettings.h"
#include "Core/app/DocumentTitle.h"
#include "Core/app/DriverSetup.h"
#include "Core/app/EchosounderLists.h"
#include "Core/app/LineCommands.h"
#include "Core/app/ManOverBoard.h"
#include "Core/app/MarineSettings.h"
#include "Core/app/MenuCommands.h"
#include "Core/app/MonitorRecords.h"
#include "Core/app/ObservationSources.h"
#include "Core/app/QualityReports.h"
#include "Core/app/SessionRecording.h"
#include "Core/app/RunState.h"
#include "Core/app/SessionCommands.h"
#include "Core/app/SessionSetupRunner.h"
#include "Core/app/StorageChecks.h"
#include "Core/app/SurveyTemplate.h"
#include "Core/app/VelocityProfiles.h"
#include "Core/app/WorkerExchange.h"
#include "Core/session/History.h"
#include "Core/session/Session.h"
#include "Core/worker/DocumentMutex.h"
#include "Core/worker/RunMode.h"

namespace Rux::App
{
class CControllerDoc;
struct sPartHosts;

struct sDocumentParts
{
    explicit sDocumentParts(CControllerDoc& owner);
    ~sDocumentParts();
    sDocumentParts(const sDocumentParts&) = delete;
    sDocumentParts& operator=(const sDocumentParts&) = delete;

    // The run state; made first, as the parts that signal the worker's
    // events refer to them.
    CRunState runState{[this]() -> sBatchRunState& { return sessionCommands.Batch(); }};
    // The parts' hosts over this document, made before the parts.
    std::unique_ptr<sPartHosts> hosts;
    // The open recording was kept as it was before this run first changed it.
    bool originalKept = false;
    CDocumentMutex docMutex;
    // The database file: its hold, read-only and modified state.
    CDatabaseFile file;
    // The document's message boxes, under the application's name.
    CDocumentBoxes boxes;
    // The session, its history, and what the worker and the frame exchange
    // through the document.
    CSession session;
    SessionHistory::CHistory sessionHistory;
    CWorkerExchange exchange;
    // The template and the lists built from it.
    sSurveyTemplate surveyTemplate;
    // The main window's title.
    CDocumentTitle title{file, boxes, surveyTemplate.header};
    // The grids a recording writes into, the batch run's databases and the
    // checks of their files.
    CStorageChecks storage;
    // Settings of the operator and the frame (the storage path among them).
    CDocumentSettings settings{storage.StoragePath()};
    // Where the template's observations are read from.
    CObservationSources observationSources{surveyTemplate.observations, surveyTemplate.systems};
    // The lists that hang off the computations.
    CComputationLists computationLists;
    CComputationSet computationSet;
    // The driver catalogue and checks, the output drivers and the generic logger.
    CDriverSetup driverSetup;
    MonitorMap monitorMap;
    // The program services the document calls (not owned).
    CDocumentServices services;
    int templateRunMode = RunModeNone; // the application's run mode at the last open
    // The sound-velocity profiles, the system's settings and the folder monitor.
    CVelocityProfiles profiles;
    // The echosounder definitions, the snippet settings and the lists built from them.
    CEchosounderLists echosounderLists;
    // The quality-management reports and the document's side of them.
    CQualityReports quality;
    // The installed calibration tools.
    CCalibrationToolSet calibration;
    // The menu commands without a dialog of their own.
    CMenuCommands commands;
    // What the program keeps of the recording (before the session commands,
    // which use it).
    CSessionRecording recordingControl;
    // The operator's session commands and the batch run.
    CSessionCommands sessionCommands;
    CBatchRun batchRun;
    // The device-control entries and remote driver control.
    CDocumentDeviceControl deviceControl;
    // The display sets and the display manager's hooks.
    CDisplaySets displays;
    CAnchorHandling anchorHandling;
    CManOverBoard manOverBoard;
    CDocumentPrinting printing;
    // The lines the program steers by.
    CLineCommands lines;
    // The session's marine settings: XTF storage, eventing, dredging.
    CMarineSettings marine;
    // The computation setup and the height check.
    CComputationSetup computationSetup;
    // The open steps.
    CDocumentOpenSteps openSteps;
    // The session setup run and the end of the settings dialogs' apply.
    CSessionSetupRunner sessionSetup;
};
} // namespace Rux::App
