// The calibration tools' view of the controller document.
#include "Core/app/CalibrationTools.h"
#include "Core/app/ControllerDoc.h"
#include "Core/app/RunState.h"
#include "Core/app/DocumentHosts.h"

namespace Rux::App
{
namespace
{
// Forwards worker requests to the document's run state, bits unchanged. It keeps only a reference,
// so the document must outlive it.
class CCalibrationToolsDocumentHost final : public ICalibrationToolsHost
{
public:
    explicit CCalibrationToolsDocumentHost(CControllerDoc& doc) : m_doc(doc) {}
    void RequestWorker(uint64_t bits) override { m_doc.RunState().RequestWorker(bits); }

private:
    CControllerDoc& m_doc;
};
} // namespace

// The caller owns the returned host and must release it before the document goes.
std::unique_ptr<ICalibrationToolsHost> MakeCalibrationToolsDocumentHost(CControllerDoc& doc)
{
    return std::make_unique<CCalibrationToolsDocumentHost>(doc);
}
} // namespace Rux::App
