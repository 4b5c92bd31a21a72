// The display sets' view of the document: the project folders, the worker's
// requests under the document mutex and what a new default set is named by.
#include "Core/app/ControllerDoc.h"
#include "Core/app/DisplaySets.h"
#include "Core/app/DocumentHosts.h"
#include "Core/app/RunState.h"
#include "Core/app/SurveyTemplate.h"

namespace Rux::App
{
class CDisplaySetsDocumentHost final : public IDisplaySetHost
{
public:
    explicit CDisplaySetsDocumentHost(CControllerDoc& doc) : m_doc(doc) {}
    std::shared_ptr<Rux::IProjectFolders> DisplayFolders() const override { return m_doc.ProjectFolders(); }
    void RequestDisplayWork(WorkerRequest requests) override { m_doc.RunState().RequestWorker(requests); }
    CDocumentMutex& DisplayMutex() override { return m_doc.Mutex(); }
    std::string DefaultSetTitle(const std::string& project) const override
    {
        const sObjDef* vessel = m_doc.Template().objects.FindVesselObject();
        return vessel != nullptr ? std::string(vessel->name) : project;
    }
    std::string DefaultSetDatabase() const override { return m_doc.Database().GetDatabasePath(); }

private:
    CControllerDoc& m_doc;
};

std::unique_ptr<IDisplaySetHost> MakeDisplaySetsDocumentHost(CControllerDoc& doc)
{
    return std::make_unique<CDisplaySetsDocumentHost>(doc);
}
} // namespace Rux::App
