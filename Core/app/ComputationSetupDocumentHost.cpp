// The computation setup's host over the document: the program parts the
// dialog runs through, the registry's approximate position, the settings
// other parts of the document keep and what follows an applied change.
#include "Core/app/ComputationSetup.h"
#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentHosts.h"
#include "Core/app/DocumentOpenSteps.h"
#include "Core/app/DocumentServices.h"
#include "Core/app/DocumentSettings.h"
#include "Core/app/EchosounderLists.h"
#include "Core/app/RunState.h"
#include "Core/app/SessionSetupRunner.h"

namespace Rux::App
{
class CComputationSetupDocumentHost final : public IComputationSetupHost
{
public:
    explicit CComputationSetupDocumentHost(CControllerDoc& doc) : m_doc(doc) {}
    IDocumentTools& Tools() override { return m_doc.Services().Tools(); }
    int RunMode() const override { return m_doc.RunState().GetRunMode(); }
    sApproximatePosition ApproximatePosition() const override
    {
        sApproximatePosition position;
        position.latitude = m_doc.Settings().RegistrySettings().latApproximatePosition;
        position.longitude = m_doc.Settings().RegistrySettings().lonApproximatePosition;
        position.format = m_doc.Settings().RegistrySettings().formatApproximatePosition;
        return position;
    }
    void SetApproximatePosition(const sApproximatePosition& position) override
    {
        sDocRegistrySettings& registry = m_doc.Settings().RegistrySettings();
        registry.latApproximatePosition = position.latitude;
        registry.lonApproximatePosition = position.longitude;
        registry.formatApproximatePosition = position.format;
    }
    CEsDtmDefList& EchosounderDefinitions() override { return m_doc.EchosounderLists().EchosounderDefinitions(); }
    CSnippetSettingsArray& SnippetSettings() override { return m_doc.EchosounderLists().SnippetSettings(); }
    std::vector<sDredgeHeadModel>& DredgeHeadModels() override { return m_doc.Settings().Operations().dredgeHeadPairs; }
    Rux::Dredging::CDredgeHeadPairCollection DredgeHeadPairs() const override
    {
        return m_doc.OpenSteps().DredgeHeadPairs();
    }
    void SettingsApplied(WorkerRequest bits, const std::set<int>& kinds) override
    {
        m_doc.SessionSetup().FinishSettingsApply(bits, kinds, false);
    }

private:
    CControllerDoc& m_doc;
};

std::unique_ptr<IComputationSetupHost> MakeComputationSetupDocumentHost(CControllerDoc& doc)
{
    return std::make_unique<CComputationSetupDocumentHost>(doc);
}
} // namespace Rux::App
