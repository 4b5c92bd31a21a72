// The open steps' host over the document: the blocks the document's other
// lists go back into, whether this open built the computations, the run's
// crash and transfer state, the filter setting, the observations the drivers
// left out, the serial-port probe and the project's folders.
#include "Core/app/ComputationSet.h"
#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentHosts.h"
#include "Core/app/DocumentOpenSteps.h"
#include "Core/app/DocumentSettings.h"
#include "Core/app/DriverSetup.h"
#include "Core/app/EchosounderLists.h"
#include "Core/app/RunState.h"
#include "Core/app/SessionRecording.h"

namespace Rux::App
{
class CDocumentOpenStepsDocumentHost final : public IDocumentOpenStepsHost
{
public:
    explicit CDocumentOpenStepsDocumentHost(CControllerDoc& doc) : m_doc(doc) {}
    void StoreComputationLists() override { m_doc.ComputationLists().Store(); }
    void StoreSnippetSettings() override { m_doc.EchosounderLists().StoreSnippetSettings(); }
    bool ComputationsAutoBuilt() const override { return m_doc.ComputationSet().ComputationsAutoBuilt(); }
    bool CrashedProcess() const override { return m_doc.RunState().CrashedProcess(); }
    bool BackupEnabled() const override { return m_doc.Recording().BackupEnabled(); }
    double MaximumFilterPredictionTime() const override
    {
        return m_doc.Settings().RegistrySettings().maximumFilterPredictionTime;
    }
    bool HasDroppedObservations() const override { return m_doc.DriverSetup().HasDroppedObservations(); }
    bool ObservationDroppedForRun(int observationId) const override
    {
        return m_doc.DriverSetup().ObservationDroppedForRun(observationId);
    }
    // The probe a test may replace, asked at each check; without one no
    // port opens.
    bool PortOpens(int port) const override
    {
        const auto& probe = m_doc.DriverSetup().ComPortProbe();
        return probe && probe(port);
    }
    std::shared_ptr<Rux::IProjectFolders> ProjectFolders() const override { return m_doc.ProjectFolders(); }

private:
    CControllerDoc& m_doc;
};

std::unique_ptr<IDocumentOpenStepsHost> MakeDocumentOpenStepsDocumentHost(CControllerDoc& doc)
{
    return std::make_unique<CDocumentOpenStepsDocumentHost>(doc);
}
} // namespace Rux::App
