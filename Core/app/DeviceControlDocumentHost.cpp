// The device control's view of the document: its mutex and the request to
// the worker.
#include "Core/app/ControllerDoc.h"
#include "Core/app/RunState.h"
#include "Core/app/DocumentHosts.h"

namespace Rux::App
{
class CDeviceControlDocumentHost final : public IDeviceControlHost
{
public:
    explicit CDeviceControlDocumentHost(CControllerDoc& doc) : m_doc(doc) {}
    CDocumentMutex& Mutex() override { return m_doc.Mutex(); }
    void RequestWorker(uint64_t bits) override { m_doc.RunState().RequestWorker(bits); }

private:
    CControllerDoc& m_doc;
};

std::unique_ptr<IDeviceControlHost> MakeDeviceControlDocumentHost(CControllerDoc& doc)
{
    return std::make_unique<CDeviceControlDocumentHost>(doc);
}
} // namespace Rux::App
