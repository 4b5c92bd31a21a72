// Anchor handling's view of the document: the worker's request and the
// session's lines.
#include "Core/app/AnchorHandling.h"
#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentHosts.h"
#include "Core/app/RunState.h"

namespace Rux::App
{
namespace
{
class CAnchorHandlingDocumentHost final : public IAnchorHandlingHost
{
public:
    explicit CAnchorHandlingDocumentHost(CControllerDoc& doc) : m_doc(doc) {}
    // Comes last in a logged event, after model and message list have changed; a queued command
    // still holds the document mutex here.
    void AnchorSettingsChanged() override { m_doc.RunState().RequestWorker(WorkerRequest::AnchorSettings); }
    CSurveyLine* CurrentLine() override { return m_doc.Session().GetCurrentLine(); }
    // StoreAnchorEvent passes a local that dies on its return, so the session must take a copy.
    void AddSessionLine(const CSurveyLine& line) override { m_doc.Session().AddLineCopy(line, false); }

private:
    CControllerDoc& m_doc;
};
} // namespace

// The caller owns the result; CAnchorHandling keeps only a reference, so the host must outlive it,
// and the document the host.
std::unique_ptr<IAnchorHandlingHost> MakeAnchorHandlingDocumentHost(CControllerDoc& doc)
{
    return std::make_unique<CAnchorHandlingDocumentHost>(doc);
}
} // namespace Rux::App
