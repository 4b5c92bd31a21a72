// Printing's view of the document: the section chooser, the database's path
// and the echosounder definitions.
#include "Core/app/ControllerDoc.h"
#include "Core/app/DatabaseFile.h"
#include "Core/app/DocumentHosts.h"
#include "Core/app/DocumentPrinting.h"
#include "Core/app/DocumentServices.h"
#include "Core/app/EchosounderLists.h"

namespace Rux::App
{
namespace
{
class CDocumentPrintingDocumentHost final : public IDocumentPrintingHost
{
public:
    explicit CDocumentPrintingDocumentHost(CControllerDoc& doc) : m_doc(doc) {}
    // Looked up at each call, so tools installed later through SetTools are used from then on.
    IDocumentTools& Tools() override { return m_doc.Services().Tools(); }
    const std::string& DatabasePath() const override { return m_doc.Database().GetDatabasePath(); }
    // Hands out a reference to the document's own list, not a copy; the caller has to hold the
    // document mutex while copying it.
    const CEsDtmDefList& Echosounders() const override { return m_doc.EchosounderLists().EchosounderDefinitions(); }

private:
    // Not owned: the document must outlive this host.
    CControllerDoc& m_doc;
};
} // namespace

std::unique_ptr<IDocumentPrintingHost> MakeDocumentPrintingDocumentHost(CControllerDoc& doc)
{
    return std::make_unique<CDocumentPrintingDocumentHost>(doc);
}
} // namespace Rux::App
