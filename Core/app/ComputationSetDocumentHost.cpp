// The computation set's host over the document: the registry's rules, the
// datum front end and the open step that reads the computation settings
// block.
#include "Core/app/ComputationSet.h"
#include "Core/app/ControllerDoc.h"
#include "Core/app/DatabaseFile.h"
#include "Core/app/DocumentHosts.h"
#include "Core/app/DocumentOpenSteps.h"
#include "Core/app/DocumentServices.h"
#include "Core/app/DocumentSettings.h"
#include "Core/app/RunState.h"

namespace Rux::App
{
// Serves the computation set from the document's current state. Rules() gathers the registry
// settings and the session's replay speed into a fresh value on each call, so a later change shows
// only in the next call and not in a value already taken. The other calls go through to the
// document's run state, settings, subsystems, open steps and database file, and nothing is cached
// here.
class CComputationSetDocumentHost final : public IComputationSetHost
{
public:
    explicit CComputationSetDocumentHost(CControllerDoc& doc) : m_doc(doc) {}
    int RunMode() const override { return m_doc.RunState().GetRunMode(); }
    sComputationRules Rules() const override
    {
        const sDocRegistrySettings& registry = m_doc.Settings().RegistrySettings();
        sComputationRules rules;
        rules.statusLimitOnlineSlowReplay = registry.computationStatusOnlineSlowReplay;
        rules.statusLimitFullSpeedReplay = registry.computationStatusFullSpeedReplay;
        rules.fullSpeedReplay = m_doc.Settings().FullSpeedReplay();
        // The registry keeps its switches as numbers, and a value other than 0 means on.
        rules.syncApproximatePosition = registry.syncApproximatePosition != 0;
        rules.approximatePosition.latitude = registry.latApproximatePosition;
        rules.approximatePosition.longitude = registry.lonApproximatePosition;
        rules.approximatePosition.format = registry.formatApproximatePosition;
        rules.syncTideSettings = registry.syncTideSettings != 0;
        rules.syncPressureToDepthSettings = registry.syncPressureToDepthSettings != 0;
        return rules;
    }
    void LimitDraftSensorCount(int most) override
    {
        // The reference reaches into the registry settings themselves, so the cut stays there. It
        // only lowers: with most at 10, a count of 12 becomes 10 and a count of 4 stays 4.
        int& count = m_doc.Settings().RegistrySettings().maximumDraftSensorCount;
        if (count > most)
            count = most;
    }
    bool ApproximatePositionToReference(const sApproximatePosition& position, double xyz[3]) override
    {
        return m_doc.Services().Subsystems().ApproximatePositionToReference(position, xyz);
    }
    bool ReadComputationBlock() override { return m_doc.OpenSteps().ReadComputationBlock(); }
    void SetModified() override { m_doc.Database().SetModified(); }

private:
    CControllerDoc& m_doc;
};

std::unique_ptr<IComputationSetHost> MakeComputationSetDocumentHost(CControllerDoc& doc)
{
    return std::make_unique<CComputationSetDocumentHost>(doc);
}
} // namespace Rux::App
