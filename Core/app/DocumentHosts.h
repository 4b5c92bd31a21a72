#pragma once
// The adapters of the parts' hosts over the document: each part reaches the
// document only through its host interface, and the document hands every part
// one of these, made over itself. The document's own header does not need
// them; its construction and the adapters' sources do. The interfaces are
// only named here, so that a change to one part recompiles its own adapter
// and not every other one: an adapter includes the part it adapts and the
// parts it calls.
#include <memory>

namespace Rux::Worker
{
struct sWorkerDocument;
} // namespace Rux::Worker

namespace Rux::App
{
class CControllerDoc;
class IDocumentPort;
class IComputationListsHost;
class IComputationSetHost;
class IDriverSetupHost;
class IQualityReportsHost;
class IMenuCommandsHost;
class ISessionRecordingHost;
class ISessionCommandHost;
class IDisplaySetHost;
class IAnchorHandlingHost;
class IManOverBoardHost;
class IDocumentPrintingHost;
class ILineCommandsHost;
class IMarineSettingsHost;
class IComputationSetupHost;
class IDocumentOpenStepsHost;
class ISessionSetupRunnerHost;
class IBatchRunHost;
class IVelocityProfilesHost;
class IEchosounderListsHost;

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
    ~sPartHosts();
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
