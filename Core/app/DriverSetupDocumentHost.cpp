// The driver part's view of the document: the output definitions that follow
// the output settings, the quality entry and the operator's level.
#include "Core/app/ComputationLists.h"
#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentHosts.h"
#include "Core/app/DocumentSettings.h"
#include "Core/app/DriverSetup.h"
#include "Core/app/QualityReports.h"
#include "Core/app/RunState.h"

namespace Rux::App
{
namespace
{
class CDriverSetupDocumentHost final : public IDriverSetupHost
{
public:
    explicit CDriverSetupDocumentHost(CControllerDoc& doc) : m_doc(doc) {}
    void RefreshOutputs() override
    {
        m_doc.ComputationLists().RefreshOutputDefinitions();
        m_doc.ComputationLists().RefreshNodeOutputMap();
    }
    void WriteQualityReportEntry(int entry) override { m_doc.Quality().WriteQualityReportEntry(entry); }
    int AdvancedUserSupport() const override { return m_doc.Settings().AdvancedUserSupport(); }

private:
    CControllerDoc& m_doc;
};
} // namespace

std::unique_ptr<IDriverSetupHost> MakeDriverSetupDocumentHost(CControllerDoc& doc)
{
    return std::make_unique<CDriverSetupDocumentHost>(doc);
}
} // namespace Rux::App
