// The computation lists' host over the document: the driver checks' verdicts
// and the project folders.
#include "Core/app/ComputationLists.h"
#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentHosts.h"
#include "Core/app/DriverSetup.h"

namespace Rux::App
{
namespace
{
// Passes each question straight to the document's driver setup or project folders when it is asked
// and keeps no answer, so two calls may differ if the document changed between them.
class CComputationListsDocumentHost final : public IComputationListsHost
{
public:
    explicit CComputationListsDocumentHost(CControllerDoc& doc) : m_doc(doc) {}
    bool ObservationDroppedForRun(int observationId) const override
    {
        return m_doc.DriverSetup().ObservationDroppedForRun(observationId);
    }
    bool SuppressedInController(const sSysDef& system) const override
    {
        return m_doc.DriverSetup().IsSuppressedInController(system);
    }
    std::shared_ptr<Rux::IProjectFolders> ProjectFolders() const override { return m_doc.ProjectFolders(); }

private:
    // Held by reference, so the document must outlive the host that the factory below hands out.
    CControllerDoc& m_doc;
};
} // namespace

std::unique_ptr<IComputationListsHost> MakeComputationListsDocumentHost(CControllerDoc& doc)
{
    return std::make_unique<CComputationListsDocumentHost>(doc);
}
} // namespace Rux::App
