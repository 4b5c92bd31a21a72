#pragma once
// The adapters of the parts' hosts over the document: each part reaches the
// document only through its host interface, and the document hands every part
// one of these, made over itself. The document's own header does not need
// them; its construction and the adapters' sources do.
#include <memory>

#include "Core/app/AnchorHandling.h"
#include "Core/app/BatchRun.h"
#include "Core/app/CalibrationTools.h"
#include "Core/app/ComputationLists.h"
#include "Core/app/ComputationSet.h"
#include "Core/app/ComputationSetup.h"
#include "Core/app/DisplaySets.h"
#include "Core/app/DocumentDeviceControl.h"
#include "Core/app/DocumentOpenSteps.h"
#include "Core/app/DocumentPort.h"
#include "Core/app/DocumentPrinting.h"
#include "Core/app/DriverSetup.h"
#include "Core/app/EchosounderLists.h"
#include "Core/app/LineCommands.h"
#include "Core/app/ManOverBoard.h"
#include "Core/app/MarineSettings.h"
#include "Core/app/MenuCommands.h"
#include "Core/app/QualityReports.h"
#include "Core/app/SessionRecording.h"
#include "Core/app/SessionCommands.h"
#include "Core/app/SessionSetupRunner.h"
#include "Core/worker/WorkerDocument.h"
#include "Core/app/VelocityProfiles.h"

namespace Rux::App
{
class CControllerDoc;

// The port every part that asks the worker or the project folders shares.
std::unique_ptr<IDocumentPort> MakeDocumentPort(CControllerDoc& doc);
std::unique_ptr<IComputationListsHost> MakeComputationListsDocumentHost(CControllerDoc& doc);
std::unique_ptr<IComputationSetHost> MakeComputationSetDocumentHost(CControllerDoc& doc);
std::unique_ptr<IDriverSetupHost> MakeDriverSetupDocumentHost(CControllerDoc& doc);
std::unique_ptr<IQualityReportsHost> MakeQualityReportsDocumentHost(CControllerDoc& doc);
std::unique_ptr<IMenuCommandsHost> MakeMenuCommandsDocumentHost(CControllerDoc& doc);
std::unique_ptr<ISessionRecordingHost> MakeSessionRecordingDocumentHost(CControllerDoc& doc);
std::unique_ptr<ISessionCommandHost> MakeSessionCommandsDocumentHost(CControllerDoc& doc);
std::unique_ptr<IDisplaySetHost> MakeDisplaySetsDocumentHost(CControllerDoc& doc);
std::unique_ptr<IAnchorHandlingHost> MakeAnchorHandlingDocumentHost(CControllerDoc& doc);
std::unique_ptr<IManOverBoardHost> MakeManOverBoardDocumentHost(CControllerDoc& doc);
std::unique_ptr<IDocumentPrintingHost> MakeDocumentPrintingDocumentHost(CControllerDoc& doc);
std::unique_ptr<ILineCommandsHost> MakeLineCommandsDocumentHost(CControllerDoc& doc);
std::unique_ptr<IMarineSettingsHost> MakeMarineSettingsDocumentHost(CControllerDoc& doc);
std::unique_ptr<IComputationSetupHost> MakeComputationSetupDocumentHost(CControllerDoc& doc);
std::unique_ptr<IDocumentOpenStepsHost> MakeDocumentOpenStepsDocumentHost(CControllerDoc& doc);
std::unique_ptr<ISessionSetupRunnerHost> MakeSessionSetupRunnerDocumentHost(CControllerDoc& doc);
std::unique_ptr<IBatchRunHost> MakeBatchRunDocumentHost(CControllerDoc& doc);
// The worker's view of the document (see CWorkerDocumentParts).
std::shared_ptr<const Worker::sWorkerDocument> MakeWorkerDocumentView(CControllerDoc& doc);
std::unique_ptr<IVelocityProfilesHost> MakeVelocityProfilesDocumentHost(CControllerDoc& doc);
std::unique_ptr<IEchosounderListsHost> MakeEchosounderListsDocumentHost(CControllerDoc& doc);

// The hosts of the document's parts, made over the document before the parts
// and kept for the document's life.
struct sPartHosts
{
    explicit sPartHosts(CControllerDoc& doc);
    sPartHosts(const sPartHosts&) = delete;
    sPartHosts& operator=(const sPartHosts&) = delete;

    std::unique_ptr<IDocumentPort> port;
    std::unique_ptr<IComputationListsHost> computationLists;
    std::unique_ptr<IComputationSetHost> computationSet;
    std::unique_ptr<IDriverSetupHost> driverSetup;
    std::unique_ptr<IVelocityProfilesHost> profiles;
    std::unique_ptr<IEchosounderListsHost> echosounderLists;
    std::unique_ptr<IQualityReportsHost> quality;
    std::unique_ptr<IMenuCommandsHost> commands;
    std::unique_ptr<ISessionRecordingHost> recording;
    std::unique_ptr<ISessionCommandHost> sessionCommands;
    std::unique_ptr<IDisplaySetHost> displays;
    std::unique_ptr<IAnchorHandlingHost> anchorHandling;
    std::unique_ptr<IManOverBoardHost> manOverBoard;
    std::unique_ptr<IDocumentPrintingHost> printing;
    std::unique_ptr<ILineCommandsHost> lines;
    std::unique_ptr<IMarineSettingsHost> marine;
    std::unique_ptr<IComputationSetupHost> computationSetup;
    std::unique_ptr<IDocumentOpenStepsHost> openSteps;
    std::unique_ptr<ISessionSetupRunnerHost> sessionSetup;
    std::unique_ptr<IBatchRunHost> batchRun;
};
} // namespace Rux::App
