// The parts' shared port over the document: the worker's request mask in the
// run state and the document's project folders.
#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentHosts.h"
#include "Core/app/DocumentPort.h"
#include "Core/app/RunState.h"

namespace Rux::App
{
class CDocumentPortDocumentHost final : public IDocumentPort
{
public:
    explicit CDocumentPortDocumentHost(CControllerDoc& doc) : m_doc(doc) {}
    void RequestWorker(WorkerRequest requests) override { m_doc.RunState().RequestWorker(requests); }
    void PassOnWorkerChange(WorkerRequest requests) override { m_doc.RunState().PassOnWorkerChange(requests); }
    std::shared_ptr<Rux::IProjectFolders> ProjectFolders() const override { return m_doc.ProjectFolders(); }

private:
    CControllerDoc& m_doc;
};

std::unique_ptr<IDocumentPort> MakeDocumentPort(CControllerDoc& doc)
{
    return std::make_unique<CDocumentPortDocumentHost>(doc);
}
} // namespace Rux::App
